// The battle's log lines. They go through the framework's log, so they reach the log file as well as the
// engine console (where the tests read them); the texts are written as given.
#pragma once

#include <string_view>

namespace Battle {

class BattleLog {
public:
    static void Info(std::string_view text);
    static void Warn(std::string_view text);
    /// Errors of content, configuration and script arguments, and failed callbacks.
    static void Error(std::string_view text);
};

}  // namespace Battle
