// Fixture of the extraction and update suites: a real-time player that runs package routines, the
// notices they raise, package sets of a chosen size and version, and a loopback content server.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Routine.h"
#include "engine/net/NetworkSystem.h"
#include "framework/io/VFS.h"
#include "framework/locale/Localization.h"
#include "framework/package/PackageManifest.h"
#include "framework/package/PackageNotify.h"
#include "framework/package/PackageStore.h"
#include "framework/package/PackageTestKit.h"
#include "peers/ContentServer.h"

namespace vtest {

/// A component that only hosts routines.
class RoutineHost : public engine::Behaviour {};

class PackageStepTest : public PackageTest {
protected:
    using Files = std::map<std::string, std::string>;

    void SetUp() override {
        PackageTest::SetUp();
        Vorlin::Package::PackageNotify::ResetForTests();
        Vorlin::Locale::Localization::ResetForTests();
        Vorlin::Package::PackageStore::SetFaultHookForTests(nullptr);
        const auto start = std::chrono::steady_clock::now();
        player.SetRealClock([start] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        // A client made while an earlier test's player lived plugged its polling into that player only.
        if (!player.FindSystem<engine::NetworkSystem>())
            player.AdoptSystem(std::make_unique<engine::NetworkSystem>());
        host = engine::GameObject::Create("host")->AddComponent<RoutineHost>();
        using Vorlin::Package::PackageNotify;
        PackageNotify::OnProgressChanged().Add([this](float p) { progress.push_back(p); });
        PackageNotify::OnTipsChanged().Add(
            [this](std::string t, bool e) { tips.emplace_back(std::move(t), e); });
        PackageNotify::OnVersionChanged().Add([this](std::string v) { versions.push_back(std::move(v)); });
    }

    void TearDown() override {
        Vorlin::Package::PackageStore::SetFaultHookForTests(nullptr);
        Vorlin::Package::PackageNotify::ResetForTests();
        Vorlin::Locale::Localization::ResetForTests();
        PackageTest::TearDown();
    }

    /// Runs a routine on the host until it ends (bounded by real time); false when it did not end.
    bool Run(engine::Routine routine, double limitSeconds = 20) {
        engine::RoutineHandle handle = host->StartRoutine(std::move(routine));
        return StepUntil([&] { return !handle.IsRunning(); }, limitSeconds);
    }
    bool StepUntil(const std::function<bool()>& done, double limitSeconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            player.Step(0.01f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    /// Logical files spread over `count` different packages (one file each), holding `tag` in their text.
    /// The same `first` and `count` give the same paths, so two versions of a set share package names.
    Files Spread(int count, const std::string& tag, int first = 0) const {
        Files files;
        std::set<char> digits;
        for (int i = 0; static_cast<int>(files.size()) < count && i < 10000; ++i) {
            const std::string path = "Data/f" + std::to_string(i) + ".txt";
            const char digit = Vorlin::Package::PackageConfig::HashPath(path, true)[0];
            if (!digits.insert(digit).second) continue;
            if (static_cast<int>(digits.size()) <= first) continue;
            files[path] = tag + ":" + path;
        }
        return files;
    }

    /// Packs `files` into `folder` (Packages/, Packages.manifest, Packages.manifest.hash) as content
    /// version `version` of the app version of the fixture.
    Vorlin::Package::PackageManifest PackAs(const std::filesystem::path& folder, const Files& files,
                                            const std::string& version,
                                            const std::string& appVersion = kAppVersion) {
        Vorlin::Package::PackageWriter writer;
        for (const auto& [path, content] : files)
            writer.AddFile(path, Bytes(content));
        return writer.Write(folder.string(), appVersion, version);
    }

    /// Loads `json` as the locale dictionary (through the packages, which are then taken away again), so
    /// tips show texts instead of their keys.
    void LoadLocale(const std::string& json) {
        Install({{"Locales/zh-hans.json", json}});
        Vorlin::Locale::Localization::SetLocaleCode("zh-hans");
        ASSERT_TRUE(Vorlin::Locale::Localization::Ready());
        for (const char* f : {"Packages", "Packages.manifest", "Packages.manifest.hash"})
            std::filesystem::remove_all(m_persistent.Path() / f);
        FreshConfig();
    }

    /// The package file name that holds `logicalPath`.
    static std::string NameOf(const std::string& logicalPath) {
        return Vorlin::Package::PackageLoader::ResolvePackage(logicalPath);
    }

    std::filesystem::path StoreFile(const std::string& name) const {
        return m_persistent.Path() / "Packages" / name;
    }

    static std::string Slurp(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    int Tips(const std::string& text, bool isError) const {
        int n = 0;
        for (const auto& [t, e] : tips)
            n += (t == text && e == isError);
        return n;
    }

    engine::Player player;
    RoutineHost* host = nullptr;
    std::vector<float> progress;
    std::vector<std::pair<std::string, bool>> tips;
    std::vector<std::string> versions;
};

}  // namespace vtest
