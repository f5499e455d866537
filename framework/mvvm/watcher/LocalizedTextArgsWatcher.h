// Model to view: the format arguments of a localised text, whose key stays as the template set it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/locale/LocalizedText.h"
#include "framework/mvvm/ComponentWatcher.h"

namespace Vorlin::MVVM::Watcher {

/// Every push replaces Target's arguments and re-renders it, even with the arguments it already has.
class LocalizedTextArgsWatcher : public ComponentWatcher<Locale::LocalizedText>, public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.LocalizedTextArgsWatcher";

    /// One argument: the number in plain decimal digits (1000 stays "1000": no grouping).
    void OnValueChanged(int64_t number);
    /// One argument.
    void OnValueChanged(const std::string& text);
    /// The elements of a script table's array part, in order; none clears the arguments.
    void OnValueChanged(const std::vector<std::string>& elements);
};

}  // namespace Vorlin::MVVM::Watcher
