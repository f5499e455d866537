/*
 * Checks the path of a log line from the call, through formatting and stamping, to each registered
 * sink, and then the console and file sinks on their own. Log's sinks are shared by the whole
 * process and stay registered, so a test that adds one raises its level when it has finished. The
 * file tests work in temporary folders, and the console tests read what a capture object
 * collected. The last tests run several sinks, and then two threads, through Log at once.
 */
#include "framework/log/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "framework/log/ConsoleLogger.h"
#include "framework/log/StaticFileLogger.h"
#include "support/ConsoleCapture.h"
#include "support/TempDir.h"

using Vorlin::Log;
using Vorlin::LogLevel;

namespace {

using vtest::ConsoleCapture;

// Sinks cannot be removed, so a test sink is switched off by raising its Level past every line.
constexpr auto kNever = static_cast<LogLevel>(1000);

// Copies each message, because a string_view is only sure to be valid during the call.
struct RecordingSink : Vorlin::Logger {
    std::vector<std::pair<LogLevel, std::string>> lines;
    void WriteLog(LogLevel level, std::string_view message) override {
        lines.emplace_back(level, std::string(message));
    }
};

// Log shares ownership of the sink, so it lives on after the test. The caller has to set its Level
// to kNever at the end, or it would go on collecting the lines of later tests.
std::shared_ptr<RecordingSink> AddRecorder(LogLevel level) {
    auto sink = std::make_shared<RecordingSink>();
    sink->Level = level;
    Log::AddLogger(sink);
    return sink;
}

// The text after "yyyy-MM-ddTHH:mm:ss.fff ", after checking the stamp's shape.
std::string TextOf(const std::string& line) {
    // The stamp has 23 characters and a space follows it, so the text starts at index 24. A
    // shorter line gives an empty text instead of an exception from substr.
    static const std::regex stamp(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3} )");
    EXPECT_TRUE(std::regex_search(line, stamp)) << line;
    return line.size() >= 24 ? line.substr(24) : std::string();
}

// A file that cannot be opened gives an empty list, the same as an empty file.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

}  // namespace

TEST(LogTest, StampIsUtcWithMilliseconds) {
    // The last three digits of the input are the milliseconds: 1741338301042 ends in .042, with
    // its leading zero kept. The next case ends in .999 and must not round up into the year 2000.
    EXPECT_EQ(Log::FormatStamp(1741338301042), "2025-03-07T09:05:01.042");
    EXPECT_EQ(Log::FormatStamp(946684799999), "1999-12-31T23:59:59.999");
    EXPECT_EQ(Log::FormatStamp(0), "1970-01-01T00:00:00.000");
}

TEST(LogTest, LevelFilterAndArgumentJoining) {
    ConsoleCapture console;
    Log::Debug("hidden");  // the console sink starts at Info
    EXPECT_TRUE(console.lines().empty());

    auto sink = AddRecorder(LogLevel::Debug);
    Log::Debug("seen");
    Log::Info("a", 1, "b");
    Log::Info("a", "", "b");
    // Arguments are joined with one space each. The null pointer adds no text but keeps its place,
    // which leaves two spaces between 2.5 and x.
    Log::Notice(true, 2.5, nullptr, 'x');
    Log::Warnf("{0}-{1}", "x", 2);
    Log::Errorf("{0:F2}", 1.0 / 3);
    // A call without arguments still writes a line, with a stamp and no text.
    Log::Info();
    sink->Level = kNever;

    const std::vector<std::pair<LogLevel, std::string>> expect = {
        {LogLevel::Debug, "seen"}, {LogLevel::Info, "a 1 b"},
        {LogLevel::Info, "a  b"},  {LogLevel::Notice, "True 2.5  x"},
        {LogLevel::Warn, "x-2"},   {LogLevel::Error, "0.33"},
        {LogLevel::Info, ""},
    };
    ASSERT_EQ(sink->lines.size(), expect.size());
    for (std::size_t i = 0; i < expect.size(); ++i) {
        EXPECT_EQ(sink->lines[i].first, expect[i].first);
        EXPECT_EQ(TextOf(sink->lines[i].second), expect[i].second);
    }
    // The console got the same lines from Info up, with the same stamp and text.
    ASSERT_EQ(console.lines().size(), expect.size() - 1);
    EXPECT_EQ(console.lines()[0].text, sink->lines[1].second);
}

TEST(LogTest, MalformedFormatReachesCallerBeforeAnySink) {
    ConsoleCapture console;
    auto sink = AddRecorder(LogLevel::Debug);
    // The text is formatted once, before any sink is called. A wrong format therefore throws to
    // the caller and leaves no partial line in one sink that another lacks.
    EXPECT_THROW(Log::Infof("{0} {1}", "only one"), Vorlin::FormatError);
    EXPECT_THROW(Log::Errorf("{0", 1), Vorlin::FormatError);
    sink->Level = kNever;
    EXPECT_TRUE(sink->lines.empty());
    EXPECT_TRUE(console.lines().empty());
}

TEST(LogTest, ConsoleEntryKinds) {
    ConsoleCapture console;
    Vorlin::ConsoleLogger logger;
    const std::pair<LogLevel, engine::LogType> cases[] = {
        {LogLevel::Debug, engine::LogType::Log},      {LogLevel::Info, engine::LogType::Log},
        {LogLevel::Notice, engine::LogType::Warning}, {LogLevel::Warn, engine::LogType::Warning},
        {LogLevel::Error, engine::LogType::Error},    {LogLevel::Fatal, engine::LogType::Error},
    };
    for (const auto& [level, kind] : cases)
        logger.WriteLog(level, "m {0}");
    // Values beyond the known levels write nothing, neither as a plain entry nor as an error; the
    // size check below counts only the six named cases.
    logger.WriteLog(static_cast<LogLevel>(6), "out of range");
    logger.WriteLog(static_cast<LogLevel>(-1), "out of range");
    ASSERT_EQ(console.lines().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(console.lines()[i].type, cases[i].second) << i;
        EXPECT_EQ(console.lines()[i].text, "m {0}");  // the message is not formatted again
    }
}

TEST(StaticFileLoggerTest, OpenCreatesFoldersAppendsAndReopens) {
    vtest::TempDir dir;
    const auto first = dir.Str() + "/Log/deep/Runtime-1.log";
    const auto second = dir.Str() + "/Other/Runtime-2.log";
    Vorlin::StaticFileLogger sink;
    EXPECT_EQ(sink.LogFile(), "");
    sink.Open(first);
    EXPECT_EQ(sink.LogFile(), first);
    sink.WriteLog("one");
    // The two escaped bytes are one UTF-8 letter, which has to come back from the file unchanged.
    sink.WriteLog(LogLevel::Fatal, "two \xC3\xA9");
    sink.Close();

    Vorlin::StaticFileLogger again;
    again.Open(first);  // appends to what is there
    again.WriteLog("three");
    again.Open(second);  // closes the first file, continues in the second
    again.WriteLog("four");
    again.Dispose();
    // A second Dispose has to do nothing, since the file is already closed.
    again.Dispose();

    EXPECT_EQ(ReadLines(first), (std::vector<std::string>{"one", "two \xC3\xA9", "three"}));
    EXPECT_EQ(ReadLines(second), (std::vector<std::string>{"four"}));
    std::ifstream raw(first, std::ios::binary);
    EXPECT_EQ(raw.get(), 'o');  // no byte-order mark
}

TEST(StaticFileLoggerTest, OpenFailureReachesCaller) {
    vtest::TempDir dir;
    const auto blocker = dir.Str() + "/file";
    // The temporary stream closes at the end of this statement, so the file exists before the next
    // lines use it as if it were a folder.
    std::ofstream(blocker) << "x";
    Vorlin::StaticFileLogger sink;
    EXPECT_THROW(sink.Open(blocker + "/sub/a.log"), std::filesystem::filesystem_error);
    EXPECT_THROW(sink.Open(dir.Str()), std::filesystem::filesystem_error);  // a folder
    // After both failures the sink still reports no file, so LogFile never names one that was not
    // opened.
    EXPECT_EQ(sink.LogFile(), "");
}

TEST(StaticFileLoggerTest, FailedWriteStopsForGoodWithOneWarning) {
    vtest::TempDir dir;
    ConsoleCapture console;
    {
        Vorlin::StaticFileLogger full;
        // On Linux this device opens normally but refuses every write for lack of space, which
        // makes a failed write easy to repeat.
        full.Open("/dev/full");
        full.WriteLog("lost");
        full.WriteLog("lost too");
        full.Open(dir.Str() + "/after.log");  // a new file does not restart a stopped sink
        full.WriteLog("never");
        // The file was created by Open but holds nothing: once stopped, a sink accepts a new file
        // and still writes no line to it.
        EXPECT_EQ(ReadLines(dir.Str() + "/after.log").size(), 0u);
    }
    {
        Vorlin::StaticFileLogger early;  // writing before Open stops it as well
        early.WriteLog("before open");
        early.Open(dir.Str() + "/early.log");
        early.WriteLog("never");
        EXPECT_EQ(ReadLines(dir.Str() + "/early.log").size(), 0u);
    }
    {
        Vorlin::StaticFileLogger closed;
        closed.Open(dir.Str() + "/closed.log");
        closed.WriteLog("kept");
        closed.Close();
        // Writing after Close stops the sink in the same way as a failed write, and the warning
        // still names the file that was closed.
        closed.WriteLog("after close");
        EXPECT_EQ(ReadLines(dir.Str() + "/closed.log"), (std::vector<std::string>{"kept"}));
    }
    // One warning from each of the three blocks. The later writes to a stopped sink add none, so a
    // full disk does not flood the console.
    ASSERT_EQ(console.lines().size(), 3u);
    for (const auto& [kind, text] : console.lines())
        EXPECT_EQ(kind, engine::LogType::Warning) << text;
    EXPECT_NE(console.lines()[0].text.find("/dev/full"), std::string::npos) << console.lines()[0].text;
    EXPECT_NE(console.lines()[2].text.find("closed.log"), std::string::npos) << console.lines()[2].text;
}

TEST(StaticFileLoggerTest, FailingSinkLeavesOtherSinksGoing) {
    ConsoleCapture console;
    auto full = std::make_shared<Vorlin::StaticFileLogger>();
    full->Open("/dev/full");
    Log::AddLogger(full);
    // Added after the failing sink on purpose: it would miss lines if a failure ended the round of
    // sinks early.
    auto after = AddRecorder(LogLevel::Debug);
    Log::Warn("first");
    Log::Warn("second");
    full->Level = kNever;
    after->Level = kNever;
    EXPECT_EQ(after->lines.size(), 2u);
    // Two console lines for the log lines, one warning from the file sink, nothing more.
    ASSERT_EQ(console.lines().size(), 3u);
    // The order shows how the sinks take turns: the console writes "first", then the file sink
    // fails and warns, then "second" arrives with no further warning.
    EXPECT_EQ(TextOf(console.lines()[0].text), "first");
    EXPECT_NE(console.lines()[1].text.find("StaticFileLogger"), std::string::npos);
    EXPECT_EQ(TextOf(console.lines()[2].text), "second");
}

TEST(StaticFileLoggerTest, LinesFromTwoThreadsArriveWhole) {
    vtest::TempDir dir;
    const auto path = dir.Str() + "/threads.log";
    auto sink = std::make_shared<Vorlin::StaticFileLogger>();
    sink->Open(path);
    Log::AddLogger(sink);
    constexpr int kLines = 2000;
    // Long lines make it easier to notice when text from one thread is cut into a line of the
    // other.
    const std::string padding(300, 'p');
    auto writer = [&](const char* who) {
        for (int i = 0; i < kLines; ++i)
            Log::Debugf("{0} {1} {2}", who, i, padding);
    };
    std::thread worker(writer, "worker");
    writer("main");
    // The worker has to be finished before the sink is closed, or its remaining lines would be
    // missing from the file.
    worker.join();
    sink->Level = kNever;
    sink->Close();

    const auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 2u * kLines);
    int next[2] = {0, 0};
    std::string lastStamp;
    for (const auto& line : lines) {
        std::istringstream words(TextOf(line));
        std::string who, pad;
        int n = -1;
        words >> who >> n >> pad;
        ASSERT_TRUE(who == "main" || who == "worker") << line;
        ASSERT_EQ(pad, padding) << line;
        // Index 0 counts the lines of main and index 1 those of worker. How the two threads mix is
        // left open.
        EXPECT_EQ(n, next[who == "worker"]++);  // each thread's lines in its order
        // The stamps have a fixed width with the largest unit first, so comparing them as text
        // compares the times. They may not go backwards across threads either, so lines have to be
        // stamped and written in the same order.
        EXPECT_GE(line.substr(0, 23), lastStamp);
        lastStamp = line.substr(0, 23);
    }
}
