/*
 * Handles two pushes that need a read before the write: one keeps the current x, the other looks
 * up a transform by path.
 */
#include "framework/mvvm/watcher/ValueWatchers.h"

namespace Vorlin {

void AnchoredPositionYWatcher::OnValueChanged(float y) {
    engine::RectTransform& rect = RequireTarget("AnchoredPositionYWatcher");
    rect.SetAnchoredPosition({rect.anchoredPosition().x, y});
}

void SyncPositionWatcher::OnValueChanged(const std::string& path) {
    engine::Transform* under = root.Get();
    // This call never returns, so `under` is non-null below.
    if (!under) MVVM::Watcher::ThrowTemplateError("SyncPositionWatcher", *this, "has no root");
    if (engine::Transform* found = under->Find(path)) transform()->SetPosition(found->position());
}

}  // namespace Vorlin
