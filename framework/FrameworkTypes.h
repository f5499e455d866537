// The start-up list of the script-visible types of the engine and the framework.
#pragma once

#include <string_view>

namespace engine::script {
class TypeRegistry;
}

namespace Vorlin {

/// Every engine type, then every framework module's types, bases before derived types. Start-up calls it
/// once, before the script state is made; a test that needs only some modules calls theirs instead.
void RegisterFrameworkTypes(engine::script::TypeRegistry& reg);

/// framework/log/log_bind.cpp: Vorlin.LogLevel, Vorlin.Logger, Vorlin.ConsoleLogger, Vorlin.StaticFileLogger
/// and Vorlin.Log (its operations take any Lua values; a malformed format is a script error).
void RegisterLogTypes(engine::script::TypeRegistry& reg);

/// framework/core/core_bind.cpp: Vorlin.SingletonBehaviour, Vorlin.GameApp, Vorlin.UpdateManager,
/// Vorlin.RoutineRunner, Vorlin.RunOnce, Vorlin.WaitForFrame and EngineExtension, whose operations also
/// appear as methods of game objects and components (go:GetFullPath(), c:RequireComponent(T)). Needs the
/// engine's core and asset types.
void RegisterFrameworkCoreTypes(engine::script::TypeRegistry& reg);

/// framework/io/io_bind.cpp: Vorlin.VFS, Vorlin.Hash and Vorlin.Util. Byte arrays are Lua strings. Paths from
/// scripts must lie in the persistent data folder (the read-only data folder too, for reading).
void RegisterIoTypes(engine::script::TypeRegistry& reg);

/// The rule for file paths that scripts pass: throws std::invalid_argument unless `path` (made absolute, its
/// links followed) lies in the persistent data folder, or, when `forWriting` is false, in the read-only data
/// folder. An empty path passes, for the file operation to report.
void CheckScriptPath(std::string_view path, bool forWriting);

namespace Crypto {
/// framework/crypto/crypto_bind.cpp: Vorlin.Crypto.DH64 and Vorlin.Crypto.RC4. Unsigned 64-bit values are Lua
/// integers with the same 64 bits (p reads as -59; math.ult compares them); byte arrays are Lua strings.
void RegisterCryptoTypes(engine::script::TypeRegistry& reg);
}  // namespace Crypto

}  // namespace Vorlin
