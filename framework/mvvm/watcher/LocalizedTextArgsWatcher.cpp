/*
 * The number and text forms wrap their value in a one-element list and pass it to the list form,
 * so 42 arrives as the single argument "42".
 */
#include "framework/mvvm/watcher/LocalizedTextArgsWatcher.h"

namespace Vorlin::MVVM::Watcher {

void LocalizedTextArgsWatcher::OnValueChanged(int64_t number) {
    OnValueChanged(std::vector<std::string>{std::to_string(number)});
}

void LocalizedTextArgsWatcher::OnValueChanged(const std::string& text) {
    OnValueChanged(std::vector<std::string>{text});
}

void LocalizedTextArgsWatcher::OnValueChanged(const std::vector<std::string>& elements) {
    RequireTarget("LocalizedTextArgsWatcher").SetArgs(elements);
}

}  // namespace Vorlin::MVVM::Watcher
