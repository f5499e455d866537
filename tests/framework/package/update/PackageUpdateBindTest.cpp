// What the scripts see of the package notices, extraction and update.
#include <gtest/gtest.h>

#include "UpdateTestKit.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "framework/package/PackageTypes.h"

using namespace Vorlin::Package;

namespace {

// Gives each test a script state with the core and package types bound, on top of the fixture that
// steps the player and records the notices.
class PackageUpdateBindTest : public vtest::PackageStepTest {
protected:
    void SetUp() override {
        PackageStepTest::SetUp();
        engine::RegisterCoreTypes(reg);
        RegisterPackageTypes(reg);
        lua = std::make_unique<engine::script::ScriptState>(reg);
    }
    void TearDown() override {
        // The violation count is read while the state still exists, and the state goes before the
        // base teardown resets the notices its scripts subscribed to.
        EXPECT_EQ(lua->life()->stackViolations, 0);
        lua.reset();
        PackageStepTest::TearDown();
    }
    std::string Lua(const std::string& code) { return lua->DoString(code, "test").ToString(); }

    engine::script::TypeRegistry reg;
    std::unique_ptr<engine::script::ScriptState> lua;
};

TEST_F(PackageUpdateBindTest, ScriptsListenToNoticesAndRunThePackageRoutines) {
    // Both handlers append to one table, so the joined text shows which notices arrived, with
    // which arguments and in which order.
    EXPECT_EQ(Lua(R"(
        local N = Vorlin.Package.PackageNotify
        seen = {}
        N.OnTipsChanged:Add(function(t, e) seen[#seen + 1] = t .. ':' .. tostring(e) end)
        N.OnPackageCorrupted:Add(function(p, h) seen[#seen + 1] = p .. '#' .. h end)
        N.ChangeTips('hello', true)
        N.CorruptedPackage('Packages/x', 'abc')
        N.Progress = 0.25
        return table.concat(seen, ' ') .. ' ' .. N.Progress)"),
              "hello:true Packages/x#abc 0.25");
    EXPECT_EQ(progress.back(), 0.25f);

    PackAs(m_readOnly.Path(), Spread(2, "shipped"), "1.2.3.1");
    // The work goes on while the player steps below, so the callback leaves its answer in the
    // global `copied` for a later script to read.
    Lua("Vorlin.Package.PackageExtractor.ExtractFile('Packages.manifest', function(ok) copied = ok end) "
        "Vorlin.Package.PackageExtractor.ExtractPackage()");
    ASSERT_TRUE(
        StepUntil([&] { return PackageLoader::PackageManifest && PackageNotify::Progress() == 1.0f; }, 10));
    EXPECT_EQ(Lua("return tostring(copied)"), "true");
    EXPECT_EQ(Lua("return Vorlin.Package.PackageUpdater.kTempExtension"), ".tmp");

    // Without a content server the update reports failure to its script callback.
    Lua("Vorlin.Package.PackageUpdater.UpdatePackage(function(ok) updated = ok end)");
    // An unset Lua global prints as "nil", so the wait ends at the first answer, be it true or
    // false.
    ASSERT_TRUE(StepUntil([&] { return Lua("return tostring(updated)") != "nil"; }, 10));
    EXPECT_EQ(Lua("return tostring(updated)"), "false");
}

}  // namespace
