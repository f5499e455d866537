// The engine's console log. Framework code logs through its own levelled log; the configuration, battle,
// world, brick and SDK code write here directly.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Log = 0, Warning = 1, Error = 2, Exception = 3 };

class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogException(std::string_view message);
    static void Write(LogType type, std::string_view message);

    /// Replaces where console lines go (default: stderr, prefixed by the type). Pass nullptr to restore.
    /// The handler is called under a lock, from whichever thread logged.
    using Handler = std::function<void(LogType, std::string_view)>;
    static void SetHandler(Handler handler);

    /// Listeners see every line after the handler, from any thread (the SDK test panel collects them).
    static int AddListener(Handler listener);
    static void RemoveListener(int id);
};

}  // namespace engine
