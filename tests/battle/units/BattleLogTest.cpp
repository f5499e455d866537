// Battle lines reach every sink of the framework's log (the log file among them), not only the console.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/fixture/BattleFixture.h"
#include "battle/units/BattleLog.h"
#include "battle/units/TableLookup.h"
#include "framework/log/Log.h"
#include "framework/log/Logger.h"

using namespace Battle;
using battletest::BattleFixture;

namespace {

// Sinks stay registered for the whole process; this one records only while a test wants it.
struct Sink : Vorlin::Logger {
    bool recording = false;
    std::vector<std::pair<Vorlin::LogLevel, std::string>> lines;
    void WriteLog(Vorlin::LogLevel level, std::string_view message) override {
        if (recording) lines.emplace_back(level, std::string(message));
    }
};

std::shared_ptr<Sink> TheSink() {
    static const std::shared_ptr<Sink> sink = [] {
        auto s = std::make_shared<Sink>();
        Vorlin::Log::AddLogger(s);
        return s;
    }();
    return sink;
}

class BattleLogTest : public BattleFixture {};

TEST_F(BattleLogTest, LinesReachTheFrameworkLogWithTheirLevel) {
    const std::shared_ptr<Sink> sink = TheSink();
    sink->lines.clear();
    sink->recording = true;
    Tables("{}");
    TableLookup::Enemy(7);
    BattleLog::Warn("battle: a warning");
    BattleLog::Info("battle: a note");
    sink->recording = false;

    ASSERT_EQ(sink->lines.size(), 3u);
    EXPECT_EQ(sink->lines[0].first, Vorlin::LogLevel::Error);
    EXPECT_NE(sink->lines[0].second.find(" battle: table Enemy has no row 7"), std::string::npos);
    EXPECT_EQ(sink->lines[1].first, Vorlin::LogLevel::Warn);
    EXPECT_EQ(sink->lines[2].first, Vorlin::LogLevel::Info);
    EXPECT_TRUE(log.Has("battle: table Enemy has no row 7")) << "the console still shows it";
}

}  // namespace
