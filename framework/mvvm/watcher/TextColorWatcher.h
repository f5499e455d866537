// Model to view: the pushed colour becomes the text label's colour.
#pragma once

#include "framework/mvvm/watcher/ValueWatchers.h"

namespace Vorlin::MVVM::Watcher {

/// Label colour = c (red, green, blue, alpha). The battle's enemy labels push their name colour here.
class TextColorWatcher
    : public SetterWatcher<TextColorWatcher, engine::Text, engine::Color, &engine::Graphic::SetColor>,
      public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.TextColorWatcher";
};

}  // namespace Vorlin::MVVM::Watcher
