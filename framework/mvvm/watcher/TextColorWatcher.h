// Model to view: the pushed colour becomes the text label's colour.
#pragma once

#include "engine/math/Color.h"
#include "engine/ui/Text.h"
#include "framework/mvvm/ComponentWatcher.h"

namespace Vorlin::MVVM::Watcher {

class TextColorWatcher : public ComponentWatcher<engine::Text>, public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.TextColorWatcher";

    /// Label colour = c (red, green, blue, alpha).
    void OnValueChanged(engine::Color c);
};

}  // namespace Vorlin::MVVM::Watcher
