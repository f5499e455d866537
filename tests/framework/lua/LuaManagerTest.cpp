// The environment's life: creation at registration, reset, loaders in the module search, SearchFile and the
// housekeeping tick on real time.
#include "framework/lua/LuaManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "LuaTestKit.h"
#include "engine/core/Time.h"
#include "framework/lua/LuaExtLibs.h"
#include "framework/package/PackageConfig.h"
#include "support/Bytes.h"

using engine::script::ScriptError;
using Vorlin::LuaLoader;
using Vorlin::LuaManager;

namespace {

/// A loader over the search path "Mem" answering one text for every file but `absent`, counting its reads.
/// Reading "Mem/boom.lua" fails.
class CountingLoader : public LuaLoader {
public:
    explicit CountingLoader(std::string text, std::string absent = "")
        : m_text(std::move(text)), m_absent(std::move(absent)) {
        AddSearchPath("Mem");
    }
    Bytes ReadFile(const std::string& filePath) override {
        ++reads;
        lastPath = filePath;
        if (filePath == "Mem/boom.lua") throw std::runtime_error("disk on fire");
        if (m_text.empty() || filePath == m_absent) return {};
        return Bytes(m_text.begin(), m_text.end());
    }
    int reads = 0;
    std::string lastPath;

private:
    std::string m_text;
    std::string m_absent;
};

class LuaManagerTest : public luatest::LuaTest {};

using vtest::Text;

}  // namespace

TEST_F(LuaManagerTest, FirstEnvironmentHasTheStandardLibrariesAndTheRegisteredTypes) {
    ASSERT_NE(Manager().LuaEnv(), nullptr);
    EXPECT_FALSE(Manager().Ready);
    EXPECT_FLOAT_EQ(Manager().CollectInterval, 5.f);
    EXPECT_EQ(Eval("return string.format('%d', 7) .. type(table.insert) .. type(require)"),
              "7functionfunction");
    EXPECT_EQ(Eval("return type(Vorlin.LuaManager) .. type(GameObject) .. type(Vorlin.LuaPakLoader)"),
              "tabletabletable");
    // The client's searcher follows the preload searcher, ahead of Lua's own file searchers.
    EXPECT_EQ(Eval("return #package.searchers"), "5");
    EXPECT_TRUE(Manager().Require().IsFunction());
    EXPECT_EQ(Eval("return Vorlin.LuaManager.Instance.Require == require"), "true");
    EXPECT_EQ(Eval("return Vorlin.LuaManager.Instance.LuaEnv ~= nil"), "true");

    // The native library entry point opens nothing more: no new globals, no loaded modules.
    const std::string before = Eval("local n = 0 for _ in pairs(_G) do n = n + 1 end return n");
    luaopen_extlibs(Env().L());
    EXPECT_EQ(Eval("local n = 0 for _ in pairs(_G) do n = n + 1 end return n"), before);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LuaManagerTest, RequireReadsMainFromScriptsBeforeShared) {
    Write("Scripts/Shared/main.lua", "return 'shared'");
    Manager().AddLoader(ScriptLoader());
    EXPECT_EQ(Manager().Require().Call({"main"}, 1)[0].ToString(), "shared");

    Write("Scripts/main.lua", "return 'scripts'");
    Manager().Reset();
    Manager().AddLoader(ScriptLoader());
    EXPECT_EQ(Eval("return require('main')"), "scripts");
    // The chunk carries the path the loader found.
    Write("Scripts/ui/bad.lua", "local x = nil\nreturn x.y");
    try {
        Env().DoString("return require('ui.bad')");
        ADD_FAILURE() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_NE(e.message().find((Scripts() / "ui/bad.lua").string() + ":2:"), std::string::npos)
            << e.message();
    }
}

TEST_F(LuaManagerTest, ModuleErrorsReachRequire) {
    Write("Scripts/broken.lua", "return {");
    Manager().AddLoader(ScriptLoader());
    Manager().AddLoader(std::make_shared<CountingLoader>(""));
    struct Case {
        const char* module;
        const char* text;
    };
    const Case cases[] = {
        {"nowhere.to.be.found", "module 'nowhere.to.be.found' not found"},
        {"broken", "error loading module 'broken'"},
        {"boom", "disk on fire"},  // an error of a reader is an error of the module search
    };
    for (const Case& c : cases) {
        try {
            Manager().Require().Call({c.module});
            ADD_FAILURE() << c.module;
        } catch (const ScriptError& e) {
            EXPECT_NE(e.message().find(c.text), std::string::npos) << e.message();
        }
    }
}

TEST_F(LuaManagerTest, LoadersAreAskedInOrderOfInstallationAndSearchFileUsesTheLast) {
    auto first = std::make_shared<CountingLoader>("return 'first'", "Mem/absent.lua");
    auto second = std::make_shared<CountingLoader>("return 'second'");
    Manager().AddLoader(first);
    Manager().AddLoader(second);
    EXPECT_EQ(Eval("return require('m')"), "first");
    EXPECT_EQ(second->reads, 0);
    EXPECT_EQ(Eval("return require('absent')"), "second");  // the first passes on, the second answers

    const int firstReads = first->reads;
    EXPECT_EQ(Text(Manager().SearchFile("Data/Config.bin")), "return 'second'");
    EXPECT_EQ(second->lastPath, "Mem/Data/Config.bin");  // as given: no extension, dots kept
    EXPECT_EQ(first->reads, firstReads);
    EXPECT_EQ(Eval("return Vorlin.LuaManager.Instance:SearchFile('x.txt')"), "return 'second'");
}

TEST_F(LuaManagerTest, ResetGivesAFreshEnvironmentWithoutLoaderOrReady) {
    auto loader = std::make_shared<CountingLoader>("counter = (counter or 0) + 1 return counter");
    Manager().AddLoader(loader);
    Manager().Ready = true;
    EXPECT_EQ(Eval("return require('m')"), "1");
    EXPECT_EQ(Eval("return require('m')"), "1");  // loaded once
    EXPECT_EQ(loader->reads, 1);
    engine::script::LuaRef old = Manager().Require();
    const auto* oldEnv = Manager().LuaEnv();

    Manager().Reset();
    EXPECT_FALSE(Manager().Ready);
    EXPECT_NE(Manager().LuaEnv(), oldEnv);
    EXPECT_TRUE(old.IsNil());  // references into the old environment read as nil
    EXPECT_THROW(Manager().SearchFile("m.lua"), std::logic_error);
    EXPECT_THROW(Env().DoString("return require('m')"), ScriptError);  // its loader went with it
    EXPECT_THROW(Env().DoString("return Vorlin.LuaManager.Instance:SearchFile('m.lua')"), ScriptError);

    Manager().AddLoader(loader);
    EXPECT_EQ(Eval("return require('m')"), "1");  // loaded afresh, in fresh globals
    EXPECT_EQ(loader->reads, 2);
    EXPECT_THROW(Manager().AddLoader(nullptr), std::invalid_argument);
}

TEST_F(LuaManagerTest, ResetFromAScriptClosesTheOldEnvironmentAfterTheCall) {
    Manager().AddLoader(ScriptLoader());
    // The running chunk keeps working after the reset it asked for; the old interpreter goes next frame.
    EXPECT_EQ(
        Eval("local m = Vorlin.LuaManager.Instance m:Reset() local t = {} for i = 1, 100 do t[i] = i end "
             "return #t .. tostring(m.Ready)"),
        "100false");
    EXPECT_EQ(Eval("return tostring(Vorlin.LuaManager.Instance.Ready)"), "false");
    player->Step(0.02f);
    EXPECT_EQ(Eval("return 1 + 1"), "2");
    EXPECT_EQ(Env().LiveRefs(), 0);
}

TEST_F(LuaManagerTest, TicksOnRealTimeAlsoWhileTheGameIsPaused) {
    engine::Time::SetTimeScale(0.f);
    Manager().Reset();  // starts the tick at the current interval (5 s)
    for (int i = 0; i < 4; ++i)
        player->Step(1.f);
    EXPECT_EQ(Manager().TickCount(), 0);
    player->Step(1.f);
    EXPECT_EQ(Manager().TickCount(), 1);
    for (int i = 0; i < 5; ++i)
        player->Step(1.f);
    EXPECT_EQ(Manager().TickCount(), 2);

    // A new interval counts from the next reset; the reset restarts the wait.
    Manager().CollectInterval = 2.f;
    for (int i = 0; i < 4; ++i)
        player->Step(1.f);
    EXPECT_EQ(Manager().TickCount(), 2);
    Manager().Reset();
    player->Step(1.f);
    EXPECT_EQ(Manager().TickCount(), 2);
    player->Step(1.f);
    EXPECT_EQ(Manager().TickCount(), 3);
    engine::Time::SetTimeScale(1.f);
}

TEST_F(LuaManagerTest, PackageModeLeavesLuaFileSearchersNothingToFind) {
    const bool saved = Vorlin::Package::PackageConfig::EnablePackageMode;
    Vorlin::Package::PackageConfig::EnablePackageMode = true;
    Manager().Reset();
    EXPECT_EQ(Eval("return package.path .. '|' .. package.cpath"), "|");
    Vorlin::Package::PackageConfig::EnablePackageMode = false;
    Manager().Reset();
    EXPECT_NE(Eval("return package.path"), "");
    Vorlin::Package::PackageConfig::EnablePackageMode = saved;
}
