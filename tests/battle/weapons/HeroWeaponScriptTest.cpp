// What the scripts see of the hero and commander weapons: the bare commander blade, the commander buffs of
// the inspiration, the shield burst's members and the hand turret's operations.
#include <gtest/gtest.h>

#include "battle/attributes/XinLingQiShiWeaponAttr.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/fixture/BattleFixture.h"
#include "battle/weapons/Commander_weapon_s_5_cmd.h"
#include "battle/weapons/Hero1ShieldBreakWeapon.h"
#include "battle/weapons/Hero8AllHandWeapon.h"
#include "battle/weapons/Hero8HandWeapon.h"
#include "battle/weapons/Hero9XinLingQiShi.h"
#include "engine/core/Transform.h"
#include "engine/script/ScriptState.h"

using namespace battletest;

namespace {

// Runs short Lua snippets against weapons built in C++ and compares the text they return, which
// pins the names, fields and methods that scripts can reach. Each test enlists a unit, publishes
// the weapon as a Lua global and then calls Run, which turns the script's return value into a
// string. Number formatting is therefore part of each check, since a float prints with a decimal
// part and an integer without one. The constructor starts the fight before a test enlists its
// units.
class HeroWeaponScriptTest : public BattleFixture {
protected:
    HeroWeaponScriptTest() { StartFight(); }
    std::string Run(const std::string& code) { return Lua().DoString(code, "test").ToString(); }
};

TEST_F(HeroWeaponScriptTest, TheCommanderBladeIsABareGlobalWithItsFanAndFire) {
    TestUnit u =
        Enlist(UnitSpec("u").Team(UnitTeam::Friend).Weapon<weapons::Commander_weapon_s_5_cmd>("blade"));
    Lua().SetGlobal("blade", u.weapons[0]);
    EXPECT_EQ(Run("return tostring(Commander_weapon_s_5_cmd ~= nil) .. ' ' .. "
                  "tostring(Battle.Commander_weapon_s_5_cmd)"),
              "true nil");
    // The script assigns the integers 4 and 20 but reads back 4.0 and 20.0, because the values
    // pass through float fields.
    EXPECT_EQ(Run("blade.m_fanRadius = 4 blade.m_fanAngle = 20 blade:StartFire() blade:Fire() "
                  "return blade.m_fanRadius .. ' ' .. blade.m_fanAngle .. ' ' .. tostring(blade.fired)"),
              "4.0 20.0 true");
}

TEST_F(HeroWeaponScriptTest, ScriptsHandOutTheCommanderBuffsAndArmTheShieldBurst) {
    TestUnit hero =
        Enlist(UnitSpec("hero")
                   .Team(UnitTeam::Friend)
                   .Weapon<Hero9XinLingQiShi, XinLingQiShiWeaponAttr>(
                       "inspire", [](Hero9XinLingQiShi&, XinLingQiShiWeaponAttr& a) { a.initDuration = 5; })
                   .Weapon<Hero1ShieldBreakWeapon>("shield"));
    TestUnit crystal = Enlist(UnitSpec("crystal").Team(UnitTeam::Friend));
    Lua().SetGlobal("skill", hero.weapons[0]);
    Lua().SetGlobal("burst", hero.weapons[1]);
    Lua().SetGlobal("crystal", crystal.unit);
    // One call on the hero's weapon has to leave both buffs on the crystal, the unit passed in.
    Run("skill:AddSpecCommanderBuff(crystal)");
    EXPECT_TRUE(crystal.buffs->HasBuff(BuffType::XinLingQiShi));
    EXPECT_TRUE(crystal.buffs->HasBuff(BuffType::AttackSpeed));
    // The range prints as 5 and not 5.0, so it must reach Lua as an integer, while the rate stays
    // a float.
    EXPECT_EQ(
        Run("burst.brokenDamageRate = 0.5 return burst.brokenDamageRate .. ' ' .. burst.shieldBrokenRange "
            ".. ' ' .. tostring(burst:CheckTarget()) .. ' ' .. tostring(burst:Aim(Vector3(1, 2, 3)))"),
        "0.5 5 true true");
}

TEST_F(HeroWeaponScriptTest, TheHandTurretsOperationsAreTheScriptsToo) {
    TestUnit hero = Enlist(UnitSpec("hero").Team(UnitTeam::Friend).Weapon<Hero8AllHandWeapon>("hands"));
    engine::GameObject* hand = engine::GameObject::Create("hand", hero.go->transform());
    engine::GameObject* gun = engine::GameObject::Create("gun", hand->transform());
    // The component is added directly and not through a UnitSpec, so its links to the owning
    // weapon and the gun are set by hand before a script calls it.
    auto* h = hand->AddComponent<weapons::Hero8HandWeapon>();
    h->hero8AllHandWeapon = hero.WeaponAs<Hero8AllHandWeapon>();
    h->towerGun = gun->transform();
    // The global is handed over as a Behaviour pointer, yet the script must still find the members
    // of Hero8HandWeapon on it.
    Lua().SetGlobal("hand", static_cast<engine::Behaviour*>(h));
    EXPECT_EQ(Run("return tostring(Hero8HandWeapon ~= nil) .. ' ' .. hand.limitAngle"), "true 100.0");
    // The point at z -5 lies straight behind, hence 180 degrees. Adding 0.5 before the floor
    // rounds the angle, so a small float error cannot change the text.
    EXPECT_EQ(Run("hand:RealStartFire() hand:StartFire() hand:StopFire() hand:Fire() hand:RealStopFire() "
                  "return math.floor(hand:Aim(Vector3(0, 0, -5)) + 0.5)"),
              "180");
}

}  // namespace
