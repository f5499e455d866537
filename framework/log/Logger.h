// Base of the log's sinks.
#pragma once

#include <string_view>

#include "framework/log/LogLevel.h"

namespace Vorlin {

/// A destination of log lines. Log calls WriteLog under its process-wide lock, one whole line at a time,
/// for each line whose level is at least `Level`.
class Logger {
public:
    virtual ~Logger() = default;

    /// The least level this sink receives; Debug by default.
    LogLevel Level = LogLevel::Debug;

    /// `message` is the whole line: the UTC stamp, a blank and the text.
    virtual void WriteLog(LogLevel level, std::string_view message) = 0;
};

}  // namespace Vorlin
