/*
 * Passes a pushed colour on to the label that RequireTarget returns.
 */
#include "framework/mvvm/watcher/TextColorWatcher.h"

namespace Vorlin::MVVM::Watcher {

void TextColorWatcher::OnValueChanged(engine::Color c) {
    RequireTarget("TextColorWatcher").SetColor(c);
}

}  // namespace Vorlin::MVVM::Watcher
