/*
 * Drives the package API from Lua: Run evaluates a snippet and returns its result as text, which
 * the tests compare with literals or with the values the C++ side holds. Both sides work on the
 * same static package state, so an install done in C++ is visible to a script and a setting
 * written by a script is visible to C++. The package types have to be registered before the script
 * state is built from the registry.
 */
#include <gtest/gtest.h>

#include "PackageTestKit.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "framework/io/Hash.h"
#include "framework/io/VFS.h"
#include "framework/package/PackageTypes.h"

using namespace Vorlin::Package;

namespace {

class PackageBindTest : public vtest::PackageTest {
protected:
    void SetUp() override {
        // The base fixture goes first, because it points the data folders at temporary directories
        // and applies the build settings that the package code relies on.
        PackageTest::SetUp();
        RegisterPackageTypes(reg);
        lua = std::make_unique<engine::script::ScriptState>(reg);
    }
    void TearDown() override {
        // The counter belongs to the script state, so it has to be read before the reset. The
        // state is then destroyed while the package configuration is still in place, ahead of the
        // base clean-up.
        EXPECT_EQ(lua->life()->stackViolations, 0);
        lua.reset();
        PackageTest::TearDown();
    }
    std::string Run(const std::string& code) { return lua->DoString(code, "test").ToString(); }

    engine::script::TypeRegistry reg;
    std::unique_ptr<engine::script::ScriptState> lua;
};

TEST_F(PackageBindTest, ScriptsReadPackagesAndTheConfiguration) {
    // The explicit length 2 keeps the leading zero byte; built from the bare literal, the string
    // would stop there and be empty.
    Install({{"Locales/en.json", "{}"}, {"Data/a.txt", "one\r\ntwo"}, {"Data/bin", std::string("\0\1", 2)}});
    const std::string name = PackageLoader::ResolvePackage("Locales/en.json");

    EXPECT_EQ(Run("return Vorlin.Package.PackageLoader.ReadAllText('Locales/en.json')"), "{}");
    EXPECT_EQ(Run("return tostring(Vorlin.Package.PackageLoader.ReadAllText('Locales/none.json'))"), "nil");
    EXPECT_EQ(Run("return #Vorlin.Package.PackageLoader.ReadAllBytes('Data/bin')"), "2");
    EXPECT_EQ(
        Run("local l = Vorlin.Package.PackageLoader.ReadAllLines('Data/a.txt') return l[1] .. '|' .. l[2]"),
        "one|two");
    EXPECT_EQ(Run("return tostring(Vorlin.Package.PackageLoader.HasFile('Data/a.txt'))"), "true");
    EXPECT_EQ(Run("return Vorlin.Package.PackageLoader.ResolvePackage('Locales/en.json')"), name);
    EXPECT_EQ(
        Run("local m = Vorlin.Package.PackageLoader.PackageManifest return m.Version .. ' ' .. "
            "m.PackageHash['" +
            name + "']"),
        PackageLoader::PackageManifest->Version + " " + PackageLoader::PackageManifest->PackageHash.at(name));
    Run("Vorlin.Package.PackageLoader.Reset('" + name + "') Vorlin.Package.PackageLoader.Reset()");

    EXPECT_EQ(Run("return Vorlin.Package.PackageConfig.HashPath('Data/Config.bin', false)"),
              "2b69990d1173dff9b3f9e2e751f7a1f676a994fc");
    EXPECT_EQ(Run("return Vorlin.Package.PackageConfig.PackageManifest"), "Packages.manifest");
    Run("Vorlin.Package.PackageConfig.DownloadRetryCount = 5 "
        "Vorlin.Package.PackageConfigBuilder.SetUpdateUrl(true)");
    EXPECT_EQ(PackageConfig::DownloadRetryCount, 5);
    // Lua counts from 1, so this is the first entry. The argument true selected the Preview folder
    // in place of the app version.
    EXPECT_EQ(Run("return Vorlin.Package.PackageConfig.UpdateUrl[1]"), "http://cdn.test/Preview/TapTap");
    // Build-only members stay out of the scripts' reach.
    EXPECT_EQ(Run("return tostring(Vorlin.Package.PackageConfigBuilder.RefreshHashSalt)"), "nil");
}

TEST_F(PackageBindTest, PackageErrorsBecomeScriptErrors) {
    Install({{"Data/x", "x"}});
    const auto file = PackageFile("Data/x", m_persistent.Path());
    Vorlin::VFS::WriteAllBytes(file.string(), vtest::Bytes("junk"));
    // The hash is brought in line with the junk so that the file passes the manifest check. With
    // the old hash the read would yield nil and raise no error.
    PackageLoader::PackageManifest->PackageHash[file.filename().string()] =
        Vorlin::Hash::MD5Sum(vtest::Bytes("junk"));
    EXPECT_EQ(Run("local ok, err = pcall(Vorlin.Package.PackageLoader.ReadAllBytes, 'Data/x') "
                  "return tostring(ok) .. ' ' .. tostring(err):match('not a zip archive')"),
              "false not a zip archive");
}

}  // namespace
