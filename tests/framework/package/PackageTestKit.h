// Shared fixture of the package suites: temporary data folders, a build-settings file, a fresh package
// configuration, and the log lines the package code writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "framework/package/BuildSettings.h"
#include "framework/package/PackageConfig.h"
#include "framework/package/PackageConfigBuilder.h"
#include "framework/package/PackageLoader.h"
#include "framework/package/PackageWriter.h"
#include "support/Bytes.h"
#include "support/ConsoleCapture.h"
#include "support/TempDir.h"

namespace vtest {

using vtest::Bytes;

class PackageTest : public ::testing::Test {
protected:
    static constexpr const char* kPrefix = "abcdefghi";
    static constexpr const char* kAppVersion = "1.2.3";

    void SetUp() override {
        m_savedPersistent = engine::Application::PersistentDataPath();
        m_savedReadOnly = engine::Application::ReadOnlyDataPath();
        m_savedVersion = engine::Application::version();
        engine::Application::SetPersistentDataPath(m_persistent.Path());
        engine::Application::SetReadOnlyDataPath(m_readOnly.Path());
        WriteSettings(std::string(R"({"AppVersion": ")") + kAppVersion + R"(", "HashSaltPrefix": ")" +
                      kPrefix + R"(", "ApiUrl": "http://api.test", "ContentUrl": "http://cdn.test/"})");
        FreshConfig();
        m_console.Clear();  // only what the test causes
    }

    void TearDown() override {
        Vorlin::Package::PackageLoader::ResetForTests();
        Vorlin::Package::PackageConfigBuilder::ResetForTests();
        Vorlin::Package::PackageConfig::ResetForTests();
        Vorlin::Package::BuildSettings::SetPath("");
        engine::Application::SetPersistentDataPath(m_savedPersistent);
        engine::Application::SetReadOnlyDataPath(m_savedReadOnly);
        engine::Application::SetVersion(m_savedVersion);
    }

    void WriteSettings(const std::string& json) {
        std::ofstream(m_readOnly.Path() / Vorlin::Package::BuildSettings::kFileName) << json;
    }

    /// Forgets every package state and applies the build settings again, as a new process would.
    void FreshConfig() {
        Vorlin::Package::PackageLoader::ResetForTests();
        Vorlin::Package::PackageConfigBuilder::ResetForTests();
        Vorlin::Package::PackageConfig::ResetForTests();
        Vorlin::Package::PackageConfigBuilder::RefreshHashSalt();
    }

    /// Packs `files` (logical path -> content; a path ending in "/" is a folder) into `folder` and returns
    /// the manifest written there.
    Vorlin::Package::PackageManifest Pack(const std::filesystem::path& folder,
                                          const std::map<std::string, std::string>& files) {
        Vorlin::Package::PackageWriter writer;
        for (const auto& [path, content] : files) {
            if (!path.empty() && path.back() == '/')
                writer.AddFolder(path.substr(0, path.size() - 1));
            else
                writer.AddFile(path, Bytes(content));
        }
        return writer.Write(folder.string(), kAppVersion, std::string(kAppVersion) + ".1");
    }

    /// Packs into the persistent folder and puts the manifest in force, as extraction leaves it.
    void Install(const std::map<std::string, std::string>& files) {
        auto manifest = Pack(m_persistent.Path(), files);
        Vorlin::Package::PackageLoader::PackageManifest =
            std::make_shared<Vorlin::Package::PackageManifest>(std::move(manifest));
    }

    std::filesystem::path PackageFile(std::string_view logicalPath, const std::filesystem::path& root) const {
        return root / "Packages" / Vorlin::Package::PackageLoader::ResolvePackage(logicalPath);
    }

    /// How many captured log lines contain `text`.
    int CountLines(const std::string& text) { return m_console.Count(text); }
    void ClearLines() { m_console.Clear(); }

    TempDir m_persistent;
    TempDir m_readOnly;

private:
    std::string m_savedPersistent, m_savedReadOnly, m_savedVersion;
    vtest::ConsoleCapture m_console;
};

}  // namespace vtest
