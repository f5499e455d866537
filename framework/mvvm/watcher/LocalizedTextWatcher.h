// Model to view: pushes the localisation key (and format arguments) into a localised text, which looks the
// key up in the current locale and follows locale changes by itself.
#pragma once

#include <string>
#include <vector>

#include "framework/locale/LocalizedText.h"
#include "framework/mvvm/ComponentWatcher.h"

namespace Vorlin::MVVM::Watcher {

class LocalizedTextWatcher : public ComponentWatcher<Locale::LocalizedText>, public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.LocalizedTextWatcher";

    /// Target.Key = key (an equal key renders nothing again).
    void OnValueChanged(const std::string& key);
    /// The array part of a script table, as texts: none does nothing; one element sets the key and keeps
    /// the arguments already set; more set the key (the first) and the rest as arguments together.
    void OnValueChanged(const std::vector<std::string>& elements);
};

}  // namespace Vorlin::MVVM::Watcher
