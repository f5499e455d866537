// A package update of 16 packages of 1 MB from the loopback content server (routines, retries, the .tmp
// writes, the MD5 checks and the all-or-nothing replacement), against fetching the same 16 files with
// curl's multi interface alone in the same run. And the start-up's comparison of 16 installed packages
// (the update with nothing to fetch), against the MD5 of the same 16 files read in a loop.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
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

class Host : public engine::Behaviour {};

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

    /// Puts the old set back into the persistent store, as extraction leaves it.
    void InstallOld() {
        fs::remove_all(persistent / "Packages");
        fs::copy(installed, persistent, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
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

void BM_UpdateSixteenPackages(benchmark::State& state) {
    Fixture& f = F();
    engine::Player player;
    if (!player.FindSystem<engine::NetworkSystem>())
        player.AdoptSystem(std::make_unique<engine::NetworkSystem>());
    Host* host = engine::GameObject::Create("host")->AddComponent<Host>();
    for (auto _ : state) {
        state.PauseTiming();
        f.InstallOld();
        state.ResumeTiming();
        if (!RunUpdate(player, host)) {
            state.SkipWithError("update failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kPackages * static_cast<std::int64_t>(kPackageBytes));
}
BENCHMARK(BM_UpdateSixteenPackages)->Unit(benchmark::kMillisecond)->UseRealTime();

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

void BM_CurlMultiSixteenFiles(benchmark::State& state) {
    Fixture& f = F();
    CURLM* multi = curl_multi_init();
    for (auto _ : state) {
        std::vector<std::string> bodies(f.urls.size());
        std::vector<CURL*> easies;
        for (std::size_t i = 0; i < f.urls.size(); ++i) {
            CURL* e = curl_easy_init();
            bodies[i].reserve(kPackageBytes + 4096);
            curl_easy_setopt(e, CURLOPT_URL, f.urls[i].c_str());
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
        if (bodies.front().size() < kPackageBytes) {
            state.SkipWithError("short body");
            break;
        }
        benchmark::DoNotOptimize(bodies);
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
