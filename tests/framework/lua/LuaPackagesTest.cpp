// The demo packages as the build packs them (content/scripts as "Scripts/"): modules required through the
// package loader over the start-up's search paths, with the manifest in force, driving a script component.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "LuaTestKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "framework/lua/LuaBehaviour.h"
#include "framework/lua/LuaPakLoader.h"
#include "framework/package/BuildSettings.h"
#include "framework/package/PackageConfig.h"
#include "framework/package/PackageConfigBuilder.h"
#include "framework/package/PackageLoader.h"
#include "framework/package/PackageManifest.h"

namespace fs = std::filesystem;
using namespace Vorlin::Package;

namespace {

// Points the engine's data paths and the package system's static state at the built data folder,
// then runs a script component whose modules come out of the packages. SetUp finds the folder,
// saves the global paths and loads the manifest; the test body builds a loader from the configured
// search paths and hands it to the Lua manager. TearDown undoes the global changes, but just when
// SetUp got as far as making them.
class LuaPackagesTest : public luatest::LuaTest {
protected:
    void SetUp() override {
        // The read-only data folder of the build (the default VORLIN_DATA_DIR), filled by the packing step;
        // the build folder is the one CTest names, else the one holding this test program's folder.
        std::error_code ec;
        // The first folder holding a manifest wins. With none, m_data stays at the last candidate,
        // which the check below then names in the skip message.
        for (const fs::path& build :
             {vtest::BinaryDir(), fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path()}) {
            m_data = build / "app" / "vorlin" / "data";
            if (fs::exists(m_data / "Packages.manifest")) break;
        }
        if (!fs::exists(m_data / "Packages.manifest"))
            GTEST_SKIP() << "the demo packages are not built: " << m_data;
        m_savedPersistent = engine::Application::PersistentDataPath();
        m_savedReadOnly = engine::Application::ReadOnlyDataPath();
        m_savedVersion = engine::Application::version();
        // Set before the first global is changed. TearDown also runs after a skipped SetUp, and
        // the false flag then keeps it from writing back empty paths.
        m_restore = true;
        // As after extraction: the packages in the persistent folder, their manifest in force.
        engine::Application::SetReadOnlyDataPath(m_data);
        engine::Application::SetPersistentDataPath(m_data);
        BuildSettings::SetPath((m_data / BuildSettings::kFileName).string());
        // The resets come before the manifest is assigned, so the one loaded here is in force when
        // the test starts.
        PackageLoader::ResetForTests();
        PackageConfigBuilder::ResetForTests();
        PackageConfig::ResetForTests();
        PackageConfigBuilder::RefreshHashSalt();
        PackageLoader::PackageManifest =
            std::make_shared<PackageManifest>(PackageManifest::Load((m_data / "Packages.manifest").string()));
    }
    void TearDown() override {
        if (!m_restore) return;
        PackageLoader::ResetForTests();
        PackageConfigBuilder::ResetForTests();
        PackageConfig::ResetForTests();
        BuildSettings::SetPath("");
        engine::Application::SetPersistentDataPath(m_savedPersistent);
        engine::Application::SetReadOnlyDataPath(m_savedReadOnly);
        engine::Application::SetVersion(m_savedVersion);
    }

    fs::path m_data;
    bool m_restore = false;
    std::string m_savedPersistent, m_savedReadOnly, m_savedVersion;
};

}  // namespace

TEST_F(LuaPackagesTest, ComponentRunsAModuleRequiredFromThePackages) {
    ASSERT_TRUE(PackageConfig::EnablePackageMode);
    auto loader = std::make_shared<Vorlin::LuaPakLoader>();
    for (const std::string& path : PackageConfig::SearchPathList)
        loader->AddSearchPath(path);
    Manager().Reset();
    Manager().AddLoader(loader);

    // SearchScript rewrites its argument: the dotted module name goes in and the packed path comes
    // out, so path is assigned afresh before the second lookup.
    std::string path = "demo.Rotator";
    EXPECT_FALSE(loader->SearchScript(path).empty());
    EXPECT_EQ(path, "Scripts/demo/Rotator.lua");
    path = "common.class";
    EXPECT_FALSE(loader->SearchScript(path).empty());
    EXPECT_EQ(path, "Scripts/Shared/common/class.lua");

    Manager().Ready = true;
    engine::GameObject* go = engine::GameObject::Create("Spinner");
    // Kept inactive until Script and Args are set, so that activation finds both.
    go->SetActive(false);
    auto* b = go->AddComponent<Vorlin::LuaBehaviour>();
    b->Script = "demo.Rotator";
    b->Args = "{ speed = 180 }";
    go->SetActive(true);
    ASSERT_TRUE(Exceptions().empty()) << Exceptions().front();
    // The two type names are joined: "table" for the component's module and "function" for
    // common.class, which the test itself never requires.
    EXPECT_EQ(Eval("return type(package.loaded['demo.Rotator']) .. type(package.loaded['common.class'])"),
              "tablefunction");

    // Five steps of 0.1 s at a speed of 180 make 0.5 * 180 = 90 degrees.
    for (int i = 0; i < 5; ++i)
        player->Step(0.1f);
    EXPECT_NEAR(go->transform()->eulerAngles().y, 90.f, 0.01f);

    EXPECT_THROW(Env().DoString("require('demo.Missing')"), engine::script::ScriptError);
    // The step gives the destruction its frame; after it the environment may hold no live
    // reference.
    engine::Object::Destroy(go);
    player->Step(0.1f);
    EXPECT_EQ(Env().LiveRefs(), 0);
}
