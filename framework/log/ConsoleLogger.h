// The sink that mirrors log lines into the engine's console log.
#pragma once

#include "framework/log/Logger.h"

namespace Vorlin {

/// Writes Debug and Info as plain console entries, Notice and Warn as warnings, Error and Fatal as
/// errors; a level outside Debug..Fatal writes nothing. Log registers one with Level Info at first use.
class ConsoleLogger : public Logger {
public:
    /// The format under which a message goes to the console.
    static constexpr const char* format = "{0}";

    void WriteLog(LogLevel level, std::string_view message) override;
};

}  // namespace Vorlin
