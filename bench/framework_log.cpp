// Log lines per second into a file sink, against bare write(2) calls of lines of the same length.
#include "framework/log/Log.h"
#include "framework/log/StaticFileLogger.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

std::string TempLog(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

// Registered once: sinks stay for the process. The console sink (Info) does not see Debug lines.
Vorlin::StaticFileLogger& FileSink() {
    static std::shared_ptr<Vorlin::StaticFileLogger> sink = [] {
        auto s = std::make_shared<Vorlin::StaticFileLogger>();
        std::filesystem::remove(TempLog("vorlin-bench-log.log"));
        s->Open(TempLog("vorlin-bench-log.log"));
        std::atexit([] { std::filesystem::remove(TempLog("vorlin-bench-log.log")); });
        Vorlin::Log::AddLogger(s);
        return s;
    }();
    return *sink;
}

void BM_Log_DebugfToFile(benchmark::State& state) {
    FileSink();
    int i = 0;
    for (auto _ : state)
        Vorlin::Log::Debugf("PackageLoader open {0} ({1} bytes) in {2:F2} ms", "Lua/main.lua", ++i, 1.25);
    state.SetItemsProcessed(state.iterations());
}

void BM_Log_DebugJoinToFile(benchmark::State& state) {
    FileSink();
    int i = 0;
    for (auto _ : state)
        Vorlin::Log::Debug("PackageLoader open", "Lua/main.lua", ++i, "bytes");
    state.SetItemsProcessed(state.iterations());
}

// The reference: a line of the same length (stamp included) written straight to an O_APPEND file.
void BM_RawWriteLine(benchmark::State& state) {
    const auto path = TempLog("vorlin-bench-raw.log");
    std::filesystem::remove(path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    const std::string line =
        "2025-03-07T09:05:01.042 PackageLoader open Lua/main.lua (123456 bytes) in 1.25 ms\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(::write(fd, line.data(), line.size()));
    ::close(fd);
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations());
}

// A line below every sink's level: the cost of a filtered Debug call.
void BM_Log_FilteredDebug(benchmark::State& state) {
    FileSink().Level = Vorlin::LogLevel::Info;
    int i = 0;
    for (auto _ : state)
        Vorlin::Log::Debugf("PackageLoader open {0} ({1} bytes)", "Lua/main.lua", ++i);
    FileSink().Level = Vorlin::LogLevel::Debug;
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

// Fixed counts keep the files at a few tens of megabytes.
BENCHMARK(BM_Log_DebugfToFile)->Iterations(300000);
BENCHMARK(BM_Log_DebugJoinToFile)->Iterations(300000);
BENCHMARK(BM_RawWriteLine)->Iterations(300000);
BENCHMARK(BM_Log_FilteredDebug);
