// Script registration of the Lua host: the manager, the loaders and the script component.
#pragma once

namespace engine::script {
class TypeRegistry;
}

namespace Vorlin {

/// Declares LuaEnv (the environment, opaque to scripts), Vorlin.LuaLoader, Vorlin.LuaRawLoader,
/// Vorlin.LuaPakLoader, Vorlin.LuaManager, Vorlin.LuaBehaviour and Vorlin.LuaBehaviour.ComponentBindField.
/// Needs the engine's core types. Byte arrays reach the scripts as Lua strings (nil when empty).
void RegisterLuaTypes(engine::script::TypeRegistry& reg);

}  // namespace Vorlin
