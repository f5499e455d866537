#include "framework/log/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <vector>

#include "framework/log/ConsoleLogger.h"

namespace Vorlin {

namespace {

struct Sinks {
    // Recursive so that a sink which itself logs cannot deadlock the process; the walk is by index, so
    // a sink added meanwhile is simply reached too.
    std::recursive_mutex mutex;
    std::vector<std::shared_ptr<Logger>> list;
    // The stamp's date and time down to the second, redone only when the second changes.
    long long stampSecond = -1;
    std::string stampPrefix;

    Sinks() {
        auto console = std::make_shared<ConsoleLogger>();
        console->Level = LogLevel::Info;
        list.push_back(std::move(console));
    }
};

Sinks& S() {
    static Sinks s;
    return s;
}

}  // namespace

std::string Log::FormatStamp(long long unixMillis) {
    long long seconds = unixMillis / 1000;
    long long millis = unixMillis % 1000;
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis));
    return buf;
}

void Log::Write(LogLevel level, std::span<const FormatArg> args) {
    std::string text;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) text += ' ';
        text += args[i].ToString();
    }
    WriteLog(level, text);
}

void Log::Writef(LogLevel level, std::string_view format, std::span<const FormatArg> args) {
    WriteLog(level, Format(format, args));
}

void Log::AddLogger(std::shared_ptr<Logger> logger) {
    if (!logger) return;
    Sinks& s = S();
    std::lock_guard lock(s.mutex);
    s.list.push_back(std::move(logger));
}

void Log::WriteLog(LogLevel level, std::string_view text) {
    Sinks& s = S();
    std::lock_guard lock(s.mutex);
    bool wanted = false;
    for (const auto& sink : s.list)
        wanted = wanted || static_cast<int>(level) >= static_cast<int>(sink->Level);
    if (!wanted) return;
    // The stamp is taken under the lock so that stamps in a file never run backwards.
    const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    const long long second = now / 1000;
    if (second != s.stampSecond) {
        s.stampPrefix = FormatStamp(second * 1000).substr(0, 20);  // "yyyy-MM-ddTHH:mm:ss."
        s.stampSecond = second;
    }
    std::string message;
    message.reserve(25 + text.size());
    message += s.stampPrefix;
    const int millis = static_cast<int>(now % 1000);
    message += static_cast<char>('0' + millis / 100);
    message += static_cast<char>('0' + millis / 10 % 10);
    message += static_cast<char>('0' + millis % 10);
    message += ' ';
    message += text;
    for (std::size_t i = 0; i < s.list.size(); ++i) {
        Logger* sink = s.list[i].get();
        if (static_cast<int>(level) >= static_cast<int>(sink->Level)) sink->WriteLog(level, message);
    }
}

}  // namespace Vorlin
