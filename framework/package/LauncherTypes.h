// Script-registry entries of the launcher and the start-up's full type list.
#pragma once

#include <memory>
#include <string>

namespace engine {
class GameObject;
}
namespace engine::script {
class LuaRef;
class TypeRegistry;
}  // namespace engine::script

namespace Vorlin {
class StaticFileLogger;
}

namespace Vorlin::Package {

/// Vorlin.GameLauncher for the scene loader (template fields only: the scripts do not see the launcher).
/// Needs the engine, widget and locale types.
void RegisterLauncherTypes(engine::script::TypeRegistry& reg);

/// What the client registers at start-up: the framework's list (Vorlin::RegisterFrameworkTypes), every
/// framework module that list does not hold yet, and the launcher. Safe to combine with a list that
/// already names some of them: a module whose types are registered is skipped.
void RegisterStartupTypes(engine::script::TypeRegistry& reg);

/// Calls the entry script's Start(fileLogger, launcher, versionData); a script error throws
/// engine::script::ScriptError.
void CallEntryStart(const engine::script::LuaRef& start, const std::shared_ptr<StaticFileLogger>& fileLogger,
                    engine::GameObject* launcher, const std::string& versionData);

}  // namespace Vorlin::Package
