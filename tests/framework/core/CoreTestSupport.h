// Small fixtures for the core service tests: a log recorder and a behaviour with settable hooks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "framework/log/Log.h"

namespace coretest {

/// Records the text (after the stamp) of every log line at or above Debug while it lives. Sinks cannot be
/// removed, so the destructor switches it off.
class LogRecorder {
public:
    LogRecorder() : m_sink(std::make_shared<Sink>()) { Vorlin::Log::AddLogger(m_sink); }
    ~LogRecorder() { m_sink->Level = static_cast<Vorlin::LogLevel>(1000); }

    const std::vector<std::pair<Vorlin::LogLevel, std::string>>& Lines() const { return m_sink->lines; }
    int Count(Vorlin::LogLevel level, const std::string& text) const {
        int n = 0;
        for (const auto& [l, t] : m_sink->lines)
            n += (l == level && t == text);
        return n;
    }

private:
    struct Sink : Vorlin::Logger {
        std::vector<std::pair<Vorlin::LogLevel, std::string>> lines;
        void WriteLog(Vorlin::LogLevel level, std::string_view message) override {
            lines.emplace_back(level,
                               std::string(message.size() > 24 ? message.substr(24) : std::string_view{}));
        }
    };
    std::shared_ptr<Sink> m_sink;
};

/// A behaviour whose frame hooks are set by the test.
class Hooks : public engine::Behaviour {
public:
    std::function<void()> onUpdate, onLateUpdate, onFixedUpdate;

protected:
    void Update() override {
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override {
        if (onLateUpdate) onLateUpdate();
    }
    void FixedUpdate() override {
        if (onFixedUpdate) onFixedUpdate();
    }
};

}  // namespace coretest
