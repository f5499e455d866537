// The framework log's lines while a capture lives (the text after the time stamp), from any thread. For the
// suites of the framework and above; the engine's suite uses ConsoleCapture.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/log/Log.h"

namespace vtest {

class LogCapture {
public:
    using Line = std::pair<Vorlin::LogLevel, std::string>;

    LogCapture() : m_sink(std::make_shared<Sink>()) { Vorlin::Log::AddLogger(m_sink); }
    // Sinks cannot be removed from the log, so a capture that goes is switched off instead.
    ~LogCapture() { m_sink->Level = static_cast<Vorlin::LogLevel>(1000); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// A copy: other threads may still be writing.
    std::vector<Line> Lines() const {
        std::lock_guard lock(m_sink->mutex);
        return m_sink->lines;
    }
    int Count(Vorlin::LogLevel level, std::string_view text) const {
        return CountIf([&](const Line& l) { return l.first == level && l.second == text; });
    }
    int Count(std::string_view text) const {
        return CountIf([&](const Line& l) { return l.second == text; });
    }
    int CountContaining(std::string_view part) const {
        return CountIf([&](const Line& l) { return l.second.find(part) != std::string::npos; });
    }

private:
    struct Sink : Vorlin::Logger {
        std::mutex mutex;
        std::vector<Line> lines;
        void WriteLog(Vorlin::LogLevel level, std::string_view message) override {
            std::lock_guard lock(mutex);
            lines.emplace_back(level,
                               std::string(message.size() > 24 ? message.substr(24) : std::string_view{}));
        }
    };
    template <class Pred>
    int CountIf(Pred pred) const {
        std::lock_guard lock(m_sink->mutex);
        int n = 0;
        for (const Line& l : m_sink->lines)
            n += pred(l);
        return n;
    }
    std::shared_ptr<Sink> m_sink;
};

}  // namespace vtest
