// The framework's levelled log: every line is stamped with the UTC time and fanned out to the sinks.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "framework/core/Format.h"
#include "framework/log/LogLevel.h"
#include "framework/log/Logger.h"

namespace Vorlin {

/// Static fan-out of log lines "yyyy-MM-ddTHH:mm:ss.fff text" (UTC) to the registered sinks, in
/// registration order, to each sink whose Level the line reaches. A console sink with Level Info is always
/// first. Safe from any thread: one process-wide lock keeps lines whole and in order across the sinks.
///
///   Log::Info("loaded", count, "files");            // "loaded 3 files"
///   Log::Warnf("{0} took {1:F2} s", name, seconds);  // composite format, see Format
class Log {
public:
    /// One line whose text is the arguments' text forms joined by single blanks.
    template <typename... Args>
    static void Debug(const Args&... args) {
        Join(LogLevel::Debug, args...);
    }
    template <typename... Args>
    static void Info(const Args&... args) {
        Join(LogLevel::Info, args...);
    }
    template <typename... Args>
    static void Notice(const Args&... args) {
        Join(LogLevel::Notice, args...);
    }
    template <typename... Args>
    static void Warn(const Args&... args) {
        Join(LogLevel::Warn, args...);
    }
    template <typename... Args>
    static void Error(const Args&... args) {
        Join(LogLevel::Error, args...);
    }
    template <typename... Args>
    static void Fatal(const Args&... args) {
        Join(LogLevel::Fatal, args...);
    }

    /// One line whose text is `format` filled with `args`. A malformed format throws FormatError before
    /// any sink sees the line.
    template <typename... Args>
    static void Debugf(std::string_view format, const Args&... args) {
        Formatted(LogLevel::Debug, format, args...);
    }
    template <typename... Args>
    static void Infof(std::string_view format, const Args&... args) {
        Formatted(LogLevel::Info, format, args...);
    }
    template <typename... Args>
    static void Noticef(std::string_view format, const Args&... args) {
        Formatted(LogLevel::Notice, format, args...);
    }
    template <typename... Args>
    static void Warnf(std::string_view format, const Args&... args) {
        Formatted(LogLevel::Warn, format, args...);
    }
    template <typename... Args>
    static void Errorf(std::string_view format, const Args&... args) {
        Formatted(LogLevel::Error, format, args...);
    }
    template <typename... Args>
    static void Fatalf(std::string_view format, const Args&... args) {
        Formatted(LogLevel::Fatal, format, args...);
    }

    /// The argument-list forms behind the operations above, for callers with a runtime list (scripts).
    static void Write(LogLevel level, std::span<const FormatArg> args);
    static void Writef(LogLevel level, std::string_view format, std::span<const FormatArg> args);

    /// Appends a sink. No removal and no duplicate test: a sink added twice gets each line twice.
    static void AddLogger(std::shared_ptr<Logger> logger);

    /// The stamp of a line: `unixMillis` (milliseconds since 1970 UTC) as "yyyy-MM-ddTHH:mm:ss.fff".
    static std::string FormatStamp(long long unixMillis);

private:
    template <typename... Args>
    static void Join(LogLevel level, const Args&... args) {
        if constexpr (sizeof...(Args) == 0) {
            Write(level, {});
        } else {
            const FormatArg list[] = {FormatArg(args)...};
            Write(level, list);
        }
    }
    template <typename... Args>
    static void Formatted(LogLevel level, std::string_view format, const Args&... args) {
        WriteLog(level, Format(format, args...));
    }
    static void WriteLog(LogLevel level, std::string_view text);
};

}  // namespace Vorlin
