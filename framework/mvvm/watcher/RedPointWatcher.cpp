/*
 * Shows or hides the badge object from a pushed flag or count, writing the label before the
 * object's active state changes.
 */
#include "framework/mvvm/watcher/RedPointWatcher.h"

#include "engine/core/GameObject.h"

namespace Vorlin::MVVM::Watcher {

void RedPointWatcher::ChangeText(const std::string& text) {
    if (engine::RichText* label = Count2.Get())
        label->SetText(text);
    else if (engine::Text* plain = Count.Get())
        plain->SetText(text);
}

void RedPointWatcher::OnValueChanged(bool v) {
    ChangeText({});
    gameObject()->SetActive(v);
}

void RedPointWatcher::OnValueChanged(int n) {
    const bool show = n > 0;
    if (show) ChangeText(n == 1 ? std::string() : std::to_string(n));
    // SetActive is skipped when the state already matches, so 3 followed by 5 only rewrites the
    // label.
    if (show != gameObject()->activeSelf()) gameObject()->SetActive(show);
}

}  // namespace Vorlin::MVVM::Watcher
