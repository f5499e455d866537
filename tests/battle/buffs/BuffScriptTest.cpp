// What the scripts see of buffs, shields and the unit effect objects.
#include <gtest/gtest.h>

#include "battle/buffs/BuffTestKit.h"
#include "battle/shields/Shield.h"
#include "battle/shields/TowerForceField.h"
#include "engine/script/ScriptState.h"

namespace {

using namespace battletest;

// Drives the buff manager, the shield components and the unit view from script chunks, then
// compares what the chunks return with fixed strings. A test stores its objects as script globals
// once, and its later chunks find them there because they share one script state. Each chunk joins
// its results into one string, and the clock is moved on from C++ between chunks.
class BuffScriptTest : public BuffTest {
protected:
    std::string Run(const std::string& code) { return Lua().DoString(code, "test").ToString(); }
};

TEST_F(BuffScriptTest, ScriptsRequestBuffsAndReadThemBack) {
    TestUnit u = Make(UnitSpec("enemy_orc").Team(UnitTeam::Enemy).Hp(100).Child("dizzy", false));
    Lua().SetGlobal("mgr", u.buffs);
    EXPECT_EQ(Run(R"(
        local a = Battle.BuffArgs()
        a.type = Battle.BuffType.Stun
        a.duration = 2
        local params = {3, 4}
        a.args = params
        local b = mgr:AddBuff(a, nil, false)
        local slow = Battle.BuffArgs()
        slow.type = Battle.BuffType.DownMoveSpeed
        slow.value = 0.5
        slow.duration = 5
        mgr:AddBuff(slow, nil, false)
        return table.concat({mgr.stun, tostring(mgr:CheckIsInDiff()), tostring(mgr:HasBuff(Battle.BuffType.Stun)),
                             tostring(mgr:CheckHaveThisBuff(2)), tostring(mgr:GetBuff(2).buffArgs.args == params),
                             mgr:GetMaxBuffValue(Battle.BuffType.DownMoveSpeed), tostring(mgr.dizzyGo.activeSelf),
                             tostring(b.isDead)}, " ")
    )"),
              "1 true true true true 0.5 true false");
    // The timed form ends the buff after its time; the plain form at once, once.
    EXPECT_EQ(Run(R"(
        local b = mgr:GetBuff(Battle.BuffType.DownMoveSpeed)
        mgr:RemoveBuff(0.25, b)
        return tostring(b.isDead)
    )"),
              "false");
    // The slow was asked for 5 seconds, so half a second cannot run it out; its end comes from the
    // 0.25 second delay given to RemoveBuff.
    clock.RunFor(0.5f, 0.125f);
    EXPECT_FALSE(u.buffs->HasBuff(BuffType::DownMoveSpeed));
    // Stun still has about 1.5 of its 2 seconds left, so the removal is what ends it. A second
    // removal that counted down again would leave mgr.stun at -1. With no buff left,
    // GetMaxBuffValue gives a hugely negative number, not 0.
    EXPECT_EQ(Run("local b = mgr:GetBuff(2) mgr:RemoveBuff(b) mgr:RemoveBuff(b) return mgr.stun .. ' ' .. "
                  "mgr:GetPoisonTowerEffectCount(7) .. ' ' .. tostring(mgr:GetMaxBuffValue(5) < -3e38)"),
              "0 0 true");
}

TEST_F(BuffScriptTest, ShieldsAndEffectObjects) {
    TestUnit u =
        Make(UnitSpec("enemy_orc").Team(UnitTeam::Enemy).Child("shield", false).Child("onfire", false));
    u.go->AddComponent<Shield>();
    // The 9 shows what Reset leaves alone: the regeneration speed falls from 3 to 0, forceField
    // stays. AddShield(10) lifts the shield's maximum from 50 to 60, and SetShield(20) changes the
    // current value alone.
    u.go->AddComponent<TowerForceField>()->forceField = 9;
    Lua().SetGlobal("go", u.go);
    EXPECT_EQ(Run(R"(
        local s = go:GetComponent(Battle.Shield)
        s:Init(50, 2)
        s:AddShield(10)
        s:SetShield(20)
        local f = go:GetComponent(Battle.TowerForceField)
        f.forceFieldRegenSpeed = 3
        f:Reset()
        local view = go:GetComponent(Battle.UnitView)
        view:ShowBurning()
        return table.concat({s.value, s.maxValue, f.forceFieldRegenSpeed, f.forceField,
                             tostring(view.fireGo.activeSelf), tostring(go:GetComponent(Battle.BuffMgr).unitView == view)},
                            " ")
    )"),
              "20.0 60.0 0.0 9.0 true true");
}

}  // namespace
