/*
 * Sends the localised text either a plain key or a list, whose size decides between setting the
 * key alone and formatting.
 */
#include "framework/mvvm/watcher/LocalizedTextWatcher.h"

namespace Vorlin::MVVM::Watcher {

void LocalizedTextWatcher::OnValueChanged(const std::string& key) {
    RequireTarget("LocalizedTextWatcher").SetKey(key);
}

void LocalizedTextWatcher::OnValueChanged(const std::vector<std::string>& elements) {
    Locale::LocalizedText& target = RequireTarget("LocalizedTextWatcher");
    if (elements.empty()) return;
    if (elements.size() == 1) {
        target.SetKey(elements.front());
        return;
    }
    // For "k", "a", "b" the key is "k" and the arguments are "a" and "b".
    target.Format(elements.front(), std::vector<std::string>(elements.begin() + 1, elements.end()));
}

}  // namespace Vorlin::MVVM::Watcher
