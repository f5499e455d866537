#include "framework/mvvm/watcher/LuaBehaviourWatcher.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "framework/core/EngineExtension.h"
#include "framework/log/Log.h"
#include "framework/lua/LuaBehaviour.h"

namespace Vorlin::MVVM::Watcher {

void LuaBehaviourWatcher::Forward(const engine::script::CallArg& value) {
    auto* behaviour = gameObject()->GetComponent<LuaBehaviour>();
    if (!behaviour)
        throw std::logic_error("LuaBehaviourWatcher on " + EngineExtension::GetFullPath(this) +
                               " has no LuaBehaviour");
    engine::script::LuaRef instance = behaviour->ScriptInstance();
    if (instance.IsNil()) {
        Log::Error("LuaBehaviour on " + EngineExtension::GetFullPath(gameObject()) +
                   " has no scriptInstance");
        return;
    }
    // A member of that name that is not a function is as good as none: the script did not implement it.
    engine::script::LuaRef handler = instance.Get("OnValueChanged");
    if (!handler.IsFunction()) {
        Log::Error("LuaBehaviour on " + EngineExtension::GetFullPath(gameObject()) +
                   " not implement OnValueChanged");
        return;
    }
    handler.Call({instance, value}, 0);
}

}  // namespace Vorlin::MVVM::Watcher
