// Model to view: hands the pushed value to the script instance of the script component on the watcher's own
// object, so that script code there receives the view-model value.
#pragma once

#include <cstdint>
#include <string>

#include "engine/script/LuaRef.h"
#include "framework/mvvm/ViewWatcher.h"

namespace Vorlin::MVVM::Watcher {

/// Every push calls `instance:OnValueChanged(value)` on the own object's `Vorlin.LuaBehaviour` instance (made
/// on first use by the component), the value as a script boolean, integer, string or the very table pushed.
/// No instance, or no function of that name: an Error line "LuaBehaviour on <path> has no scriptInstance" /
/// "... not implement OnValueChanged", and the push is dropped. No script component on the object throws
/// std::logic_error; errors of the script function reach the caller.
class LuaBehaviourWatcher : public ViewWatcher, public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.LuaBehaviourWatcher";

    void OnValueChanged(bool value) { Forward(value); }
    void OnValueChanged(int64_t value) { Forward(value); }
    void OnValueChanged(const std::string& value) { Forward(value); }
    /// A script table (passed on as the same table, not a copy).
    void OnValueChanged(const engine::script::LuaRef& table) { Forward(table); }

private:
    void Forward(const engine::script::CallArg& value);
};

}  // namespace Vorlin::MVVM::Watcher
