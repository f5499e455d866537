// A package update of 16 packages of 1 MB from the loopback content server (routines, retries, the .tmp
// writes, the MD5 checks and the all-or-nothing replacement), against fetching the same 16 files with
// curl's multi interface alone, the two taking turns in one run. The reference writes nothing to the disk,
// so the ratio includes the update's durable work (every download flushed, the manifest's commit, the
// moves and the folder flushes). And the start-up's comparison of 16 installed packages (the update with
// nothing to fetch), against the MD5 of the same 16 files read in a loop.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Routine.h"
#include "engine/net/NetworkSystem.h"
#include "engine/platform/Application.h"
#include "framework/io/Hash.h"
#include "framework/package/BuildSettings.h"
#include "framework/package/PackageConfig.h"
#include "framework/package/PackageConfigBuilder.h"
#include "framework/package/PackageLoader.h"
#include "framework/package/PackageUpdater.h"
#include "framework/package/PackageWriter.h"
#include "peers/ContentServer.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace Vorlin::Package;

namespace {

constexpr int kPackages = 16;
constexpr std::size_t kPackageBytes = 1u << 20;
constexpr int kSettleMs = 20;

class Host : public engine::Behaviour {};

void Flush(const fs::path& path, bool folder) {
    const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

struct Fixture {
    vtest::TempDir tmp;
    fs::path root = tmp.Path(), persistent, server, installed;
    PackageManifest oldManifest, newManifest;
    vtest::ContentServer content;
    std::vector<std::string> urls;

    Fixture() {
        // The update's Info lines would otherwise flood the benchmark's output; they are still formatted.
        engine::Debug::SetHandler([](engine::LogType, std::string_view) {});
        persistent = root / "persistent";
        server = root / "server";
        installed = root / "installed";
        for (const auto& d : {persistent, server, installed})
            fs::create_directories(d);
        std::ofstream(root / BuildSettings::kFileName)
            << R"({"AppVersion": "1.0.0", "HashSaltPrefix": "benchsalt"})";
        BuildSettings::SetPath((root / BuildSettings::kFileName).string());
        engine::Application::SetPersistentDataPath(persistent);
        PackageConfigBuilder::RefreshHashSalt();

        // One random (incompressible) file per package digit, so each stored package is about 1 MB.
        std::mt19937 rng(11);
        PackageWriter oldSet, newSet;
        std::set<char> digits;
        for (int i = 0; static_cast<int>(digits.size()) < kPackages; ++i) {
            const std::string path = "Data/p" + std::to_string(i) + ".bin";
            if (!digits.insert(PackageConfig::HashPath(path, true)[0]).second) continue;
            std::vector<std::uint8_t> a(kPackageBytes), b(kPackageBytes);
            for (auto& x : a)
                x = static_cast<std::uint8_t>(rng());
            for (auto& x : b)
                x = static_cast<std::uint8_t>(rng());
            oldSet.AddFile(path, std::move(a));
            newSet.AddFile(path, std::move(b));
        }
        oldManifest = oldSet.Write(installed.string(), "1.0.0", "1.0.0.1");
        newManifest = newSet.Write(server.string(), "1.0.0", "1.0.0.2");
        content.Mount("/c", server);
        for (const auto& [name, hash] : newManifest.PackageHash)
            urls.push_back(content.BaseUrl("/c/Packages/" + name));
    }
    ~Fixture() { PackageLoader::ResetForTests(); }

    /// Puts the old set back into the persistent store, as extraction leaves it, and on the disk, as a store
    /// is long before an update: the copy's write-back would otherwise fall into the update's time, and its
    /// packages would have no blocks for the replacement to free.
    void InstallOld() {
        fs::remove_all(persistent / "Packages");
        fs::copy(installed, persistent, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        for (const auto& entry : fs::recursive_directory_iterator(persistent))
            Flush(entry.path(), entry.is_directory());
        Flush(persistent, true);
        PackageLoader::Reset();
        PackageLoader::PackageManifest = std::make_shared<PackageManifest>(oldManifest);
        PackageConfig::UpdateUrl = {content.BaseUrl("/c")};
    }
};

Fixture& F() {
    static Fixture f;
    return f;
}

// Runs one whole update in a player, stepping without pause as a busy frame loop would.
bool RunUpdate(engine::Player& player, Host* host) {
    bool result = false, done = false;
    host->StartRoutine(PackageUpdater::UpdatePackage([&](bool ok) {
        result = ok;
        done = true;
    }));
    for (int i = 0; !done && i < 10'000'000; ++i)
        player.Step(0.001f);
    return done && result;
}

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// The reference: the same 16 files fetched side by side with curl multi alone into memory (a fresh buffer
// per file, as a program that keeps the bodies would have), with the client's receive buffer.
bool CurlMultiSixteenFiles(CURLM* multi, const std::vector<std::string>& urls) {
    std::vector<std::string> bodies(urls.size());
    std::vector<CURL*> easies;
    for (std::size_t i = 0; i < urls.size(); ++i) {
        CURL* e = curl_easy_init();
        bodies[i].reserve(kPackageBytes + 4096);
        curl_easy_setopt(e, CURLOPT_URL, urls[i].c_str());
        curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 256L * 1024);  // the client's receive buffer
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &bodies[i]);
        curl_multi_add_handle(multi, e);
        easies.push_back(e);
    }
    int running = 1;
    while (running > 0) {
        curl_multi_perform(multi, &running);
        if (running > 0) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    for (CURL* e : easies) {
        curl_multi_remove_handle(multi, e);
        curl_easy_cleanup(e);
    }
    benchmark::DoNotOptimize(bodies);
    return bodies.front().size() >= kPackageBytes;
}

// The measured figure: the update and the reference take turns (one of each per iteration, the order swapped
// every iteration), so the disk's and the processors' moment of a shared machine falls on both alike. The
// time is the update's; `curl_ns` is the reference's in the same run, per iteration.
void BM_UpdateSixteenPackages(benchmark::State& state) {
    Fixture& f = F();
    engine::Player player;
    if (!player.FindSystem<engine::NetworkSystem>())
        player.AdoptSystem(std::make_unique<engine::NetworkSystem>());
    Host* host = engine::GameObject::Create("host")->AddComponent<Host>();
    CURLM* multi = curl_multi_init();
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    double curlSeconds = 0;
    bool updateFirst = true;
    for (auto _ : state) {
        double updateSeconds = 0;
        bool updated = false, fetched = false;
        for (int turn = 0; turn < 2; ++turn) {
            // The update leaves work on other threads (old packages freed, writer threads ending) that must
            // not fall into the reference's turn; each turn starts on a settled machine alike.
            std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
            if ((turn == 0) == updateFirst) {
                f.InstallOld();
                const auto start = Clock::now();
                updated = RunUpdate(player, host);
                updateSeconds = seconds(start);
            } else {
                const auto start = Clock::now();
                fetched = CurlMultiSixteenFiles(multi, f.urls);
                curlSeconds += seconds(start);
            }
        }
        if (!updated || !fetched) {
            state.SkipWithError(updated ? "short body" : "update failed");
            break;
        }
        updateFirst = !updateFirst;
        state.SetIterationTime(updateSeconds);
    }
    curl_multi_cleanup(multi);
    state.SetBytesProcessed(state.iterations() * kPackages * static_cast<std::int64_t>(kPackageBytes));
    state.counters["curl_ns"] = benchmark::Counter(curlSeconds * 1e9, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UpdateSixteenPackages)->Unit(benchmark::kMillisecond)->UseManualTime();

// The reference alone, without an update beside it: its own floor, and what to profile.
void BM_CurlMultiSixteenFiles(benchmark::State& state) {
    Fixture& f = F();
    CURLM* multi = curl_multi_init();
    for (auto _ : state) {
        if (!CurlMultiSixteenFiles(multi, f.urls)) {
            state.SkipWithError("short body");
            break;
        }
    }
    curl_multi_cleanup(multi);
    state.SetBytesProcessed(state.iterations() * kPackages * static_cast<std::int64_t>(kPackageBytes));
}
BENCHMARK(BM_CurlMultiSixteenFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The installed set equals the server's: one small hash download, then every package hashed on disk.
void BM_CompareSixteenInstalledPackages(benchmark::State& state) {
    Fixture& f = F();
    engine::Player player;
    if (!player.FindSystem<engine::NetworkSystem>())
        player.AdoptSystem(std::make_unique<engine::NetworkSystem>());
    Host* host = engine::GameObject::Create("host")->AddComponent<Host>();
    f.InstallOld();
    if (!RunUpdate(player, host)) state.SkipWithError("update failed");  // now the store holds the new set
    for (auto _ : state) {
        if (!RunUpdate(player, host)) {
            state.SkipWithError("update failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kPackages * static_cast<std::int64_t>(kPackageBytes));
}
BENCHMARK(BM_CompareSixteenInstalledPackages)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MD5OfSixteenFiles(benchmark::State& state) {
    Fixture& f = F();
    for (auto _ : state)
        for (const auto& [name, hash] : f.newManifest.PackageHash)
            benchmark::DoNotOptimize(Vorlin::Hash::FileMD5((f.server / "Packages" / name).string()));
    state.SetBytesProcessed(state.iterations() * kPackages * static_cast<std::int64_t>(kPackageBytes));
}
BENCHMARK(BM_MD5OfSixteenFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
