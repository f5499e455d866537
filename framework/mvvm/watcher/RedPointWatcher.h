// The notification badge: a red point on its own object with an optional count label.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "framework/mvvm/ViewWatcher.h"

namespace Vorlin::MVVM::Watcher {

class RedPointWatcher : public ViewWatcher, public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.RedPointWatcher";

    /// The count labels, both optional (set on the template). Only one is ever written: `Count2` when set.
    engine::Ref<engine::Text> Count;
    engine::Ref<engine::RichText> Count2;

    /// Writes the text into `Count2`, else into `Count`, else nowhere. An empty text empties the label.
    void ChangeText(const std::string& text);
    /// Empties the label, then shows the badge when v.
    void OnValueChanged(bool v);
    /// n > 0 shows the badge, with an empty label for 1 and n's plain digits (no grouping) above; n <= 0
    /// hides it and leaves the label as it was.
    void OnValueChanged(int n);
};

}  // namespace Vorlin::MVVM::Watcher
