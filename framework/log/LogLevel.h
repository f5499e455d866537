#pragma once

namespace Vorlin {

/// Severity of a log line, in rising order; a sink receives the lines at or above its Level.
enum class LogLevel : int { Debug = 0, Info = 1, Notice = 2, Warn = 3, Error = 4, Fatal = 5 };

}  // namespace Vorlin
