// Loading a configuration file of about 20,000 rows, against the MD5 of the same bytes in the same run (the
// digest check alone is the floor of any load), and keyed lookups that hit and miss.
#include <benchmark/benchmark.h>
#include <nettle/md5.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "config/format/Config.h"
#include "config/format/FileWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each letter takes one draw from the caller's generator, so changing a length here shifts every
// value drawn after it and changes the bytes of the whole file.
std::string Word(std::mt19937& rng, int length) {
    std::string s;
    for (int i = 0; i < length; ++i)
        s.push_back(static_cast<char>('a' + rng() % 26));
    return s;
}

// A table set shaped like a shipped one: many enemies and wave rows with float lists, level rows full of
// floats, a few hundred regions and towers, one Common row.
const Bytes& File() {
    // The static is built on the first call and shared by all the benchmarks below. They call
    // File() before their timed loops, so generating the rows never counts towards a figure.
    static const Bytes file = [] {
        // The fixed seed gives each run of the same build the same rows, so figures from separate
        // runs compare like with like.
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> f(0.0f, 1000.0f);
        table::Config c;
        for (int i = 0; i < 8000; ++i) {
            auto& e = c.Enemy.emplace_back();
            // The Enemy ids run from 1 to 8000 without gaps. The two lookup benchmarks have these
            // bounds written into them, so a new row count here must be carried over there.
            e.Id = i + 1;
            e.Name = Word(rng, 8);
            e.Info = Word(rng, 40);
            e.Icon = "Icon_" + Word(rng, 6);
            // Only 50 different model names occur: rows 0 and 50 both get "Enemy0", while the
            // other strings are random.
            e.Model = "Enemy" + std::to_string(i % 50);
            e.Hp = f(rng);
            e.Atk = f(rng);
            e.MoveSpeed = f(rng) / 100;
            e.Gold = f(rng) / 10;
            // Elements of a braced list are evaluated left to right, so the order of these draws
            // is fixed, as it would not be for function arguments.
            e.ParamsFloat = {f(rng), f(rng)};
            e.Die = "Dead_" + Word(rng, 5);
        }
        for (int i = 0; i < 6000; ++i) {
            auto& g = c.EnemyGroup.emplace_back();
            g.Id = i + 1;
            for (int k = 0; k < 15; ++k)
                g.Troops.push_back(f(rng));
            for (int k = 0; k < 8; ++k)
                g.ArmGroup.push_back(f(rng));
            g.EnemyAtk = f(rng);
            g.EnemyHP = f(rng);
            g.Gold = static_cast<int>(rng() % 1000);
        }
        for (int i = 0; i < 4000; ++i) {
            auto& t = c.TowerInLevel.emplace_back();
            t.Level = i + 1;
            // The table's own field descriptions drive the filling, so each Float field gets a
            // random value without being named here. Fields of other kinds are passed over, and
            // Level is set by hand above.
            for (const table::FieldInfo& fi : table::GetTableInfo(table::TableId::TowerInLevel).fields) {
                if (fi.kind == table::ValueKind::Float) table::PutValue(&t, fi, f(rng));
            }
        }
        for (int i = 0; i < 1000; ++i) {
            auto& r = c.Region.emplace_back();
            r.Id = i + 1;
            r.L1Gold = {f(rng), f(rng), f(rng)};
            r.L2Gold = {f(rng), f(rng), f(rng)};
            r.L1Scense = Word(rng, 12);
        }
        // 999 rows here and the single Common row bring the total to 8000 + 6000 + 4000 + 1000 +
        // 999 + 1 = 20,000.
        for (int i = 0; i < 999; ++i) {
            auto& t = c.TowerIn.emplace_back();
            t.Id = i + 1;
            t.Name = Word(rng, 10);
            t.Desc = Word(rng, 60);
            t.ParamsFloat = {f(rng), f(rng), f(rng)};
            t.PvpAtkFix = f(rng);
        }
        auto& common = c.Common.emplace_back();
        common.Crit = 1.5f;
        common.IdlegGroups = {1001, 4, 1, 2, 0};
        common.EffectList = {"Effect_A", "Effect_B"};
        return table::WriteTables(c);
    }();
    return file;
}

// Returns the mean over 20 passes in seconds, the same unit as perLoad in BM_LoadTheFile, which
// divides by it.
double Md5SecondsPerPass(const Bytes& bytes) {
    std::uint8_t digest[MD5_DIGEST_SIZE];
    const auto start = std::chrono::steady_clock::now();
    constexpr int kPasses = 20;
    for (int i = 0; i < kPasses; ++i) {
        md5_ctx ctx;
        md5_init(&ctx);
        md5_update(&ctx, bytes.size(), bytes.data());
        md5_digest(&ctx, sizeof digest, digest);
        benchmark::DoNotOptimize(digest);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kPasses;
}

// A megabyte here is 1,048,576 bytes, so 2,097,152 bytes give 2.0.
double Megabytes(std::size_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

void BM_Md5OfTheFile(benchmark::State& state) {
    const Bytes& bytes = File();
    std::uint8_t digest[MD5_DIGEST_SIZE];
    // A separate clock around the whole loop supplies the time per pass that the ms_per_MB counter
    // needs.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        md5_ctx ctx;
        md5_init(&ctx);
        md5_update(&ctx, bytes.size(), bytes.data());
        md5_digest(&ctx, sizeof digest, digest);
        benchmark::DoNotOptimize(digest);
    }
    const double perPass = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    // Seconds become milliseconds and are then divided by the size: 0.01 s per pass over 4 MB
    // gives 2.5.
    state.counters["ms_per_MB"] = perPass * 1000.0 / Megabytes(bytes.size());
}
BENCHMARK(BM_Md5OfTheFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadTheFile(benchmark::State& state) {
    const Bytes& bytes = File();
    // Declared outside the loop so that the count from the last load is still there for the rows
    // counter.
    std::size_t rows = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The result is local to the loop body, so letting go of it at the end of each iteration
        // is timed along with the load.
        auto config = table::Config::Load(bytes);
        rows = config->Enemy.size() + config->EnemyGroup.size() + config->TowerInLevel.size() +
               config->Region.size() + config->TowerIn.size() + config->Common.size();
        benchmark::DoNotOptimize(config);
    }
    const double perLoad = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["ms_per_MB"] = perLoad * 1000.0 / Megabytes(bytes.size());
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["file_MB"] = Megabytes(bytes.size());
    // The MD5 passes run only after perLoad has been taken, so they do not add to it. A load of
    // 0.03 s against a digest of 0.01 s gives 3.
    state.counters["x_md5"] = perLoad / Md5SecondsPerPass(bytes);
}
// Real time: the load works out the digest on a thread of its own beside the rows.
BENCHMARK(BM_LoadTheFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LookupHit(benchmark::State& state) {
    const auto config = table::Config::Load(File());
    int id = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(config->GetEnemyById(id));
        // After 8000 the id returns to 1, so each lookup asks for an id that File() wrote.
        id = id == 8000 ? 1 : id + 1;
    }
}
BENCHMARK(BM_LookupHit);

void BM_LookupMiss(benchmark::State& state) {
    auto config = table::Config::Load(File());
    // As the container registers it: a target that shows nothing, so the figure is the probe and the line.
    config->TableLogger.AddTarget(std::make_shared<table::LogTarget>());
    // The ids cycle through 8001 to 9000, all above the highest Enemy id of 8000, so no lookup can
    // find a row.
    int id = 8001;
    for (auto _ : state) {
        benchmark::DoNotOptimize(config->GetEnemyById(id));
        id = id == 9000 ? 8001 : id + 1;
    }
}
BENCHMARK(BM_LookupMiss);

}  // namespace
