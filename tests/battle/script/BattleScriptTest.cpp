// What the scripts see of the battle foundations, names and misspellings as the scripts call them.
#include <gtest/gtest.h>

#include "battle/attributes/Hero8AllHandWeaponAttr.h"
#include "battle/fixture/BattleFixture.h"
#include "engine/core/Transform.h"
#include "engine/script/ScriptState.h"

using namespace battletest;
using engine::script::LuaRef;

namespace {

class BattleScriptTest : public BattleFixture {
protected:
    std::string Run(const std::string& code) { return Lua().DoString(code, "test").ToString(); }
};

}  // namespace

TEST_F(BattleScriptTest, EnumerationsAndTagOperations) {
    EXPECT_EQ(Run("return Battle.UnitTag.Boss | Battle.UnitTag.Land"), "516");
    EXPECT_EQ(Run("return Battle.UnitTeam.Friend"), "2");
    EXPECT_EQ(Run("return Battle.TargetRule.CorpsFirst"), "32");
    EXPECT_EQ(Run("return Battle.WeaponTriggerType.NormalAttack"), "1");
    EXPECT_EQ(Run("return Battle.UnitTag.Hero9Crystal"), "65536");
    EXPECT_EQ(Run("return tostring(Battle.Util.HasTag(516, 0))"), "false");
    EXPECT_EQ(Run("return Battle.Util.SetUnitTag(516, 512, false)"), "4") << "the ref comes back as a result";
    EXPECT_EQ(Run("local v = Battle.Util.CalalateLaunchVector(Vector3(0,0,0), Vector3(0,0,5), 0, 2, false) "
                  "return v.z"),
              "2.0");
    EXPECT_EQ(Run("return tostring(Battle.Util.CheckIsInRect(Vector3(0,0,1), Vector3(1,0,1), Vector3(1,0,0), "
                  "Vector3(0,0,0), Vector3(0.5,0,0.5)))"),
              "true");
}

TEST_F(BattleScriptTest, RaycastGivesAHitRecord) {
    TestUnit wall = Make(UnitSpec("wall").Team(UnitTeam::Enemy).At({0, 0, 5}).Box({4, 4, 1}));
    clock.Step(0.02f);
    EXPECT_EQ(Run("local hit = Battle.Util.Raycast(Ray(Vector3(0, 0, 0), Vector3(0, 0, 1)), 100, "
                  "1 << 9) return hit.gameObject.name .. ' ' .. hit.distance"),
              "wall 4.5");
    EXPECT_EQ(Run("local hit = Battle.Util.Raycast(Ray(Vector3(0, 0, 0), Vector3(0, 0, -1)), 100, -1) "
                  "return tostring(hit.gameObject) .. ' ' .. hit.distance"),
              "nil 0.0");
}

TEST_F(BattleScriptTest, UnitsHandlesAndHitPoints) {
    TestUnit u = Make(UnitSpec("orc").Team(UnitTeam::Enemy).Hp(100, 3).Weapon<RangeWeapon>("gun"));
    GiveHandle(u.unit);
    Lua().SetGlobal("u", u.unit);
    Lua().SetGlobal("h", u.health);
    EXPECT_EQ(Run("return u.UnitId.uid"), "1");
    EXPECT_EQ(Run("return tostring(u.UnitId.IsDead)"), "false");
    EXPECT_EQ(Run("return u.OppositionTeam"), "2");
    EXPECT_EQ(Run("local lethal, real = h:ChangeHealth(-5) return tostring(lethal) .. ' ' .. real"),
              "true -3.0");
    EXPECT_EQ(events.lines(), (std::vector<std::string>{"EnemyHpChange(-3)"}));
    EXPECT_EQ(Run("return #u.weapons"), "1");
    EXPECT_EQ(Run("return u.weapons[1]:GetSeed() >= 0 and u.cachedAttr.attack"), "1.0");
    EXPECT_EQ(Run("u:SetNormalMeterial() u:SetSpecialMeterial() return tostring(u:IsFormationFlag())"),
              "false");
    EXPECT_EQ(Run("local n = 0 u.OnDeadEvent:Add(function(x) n = n + 1 end) u:DispatchDead() return n"), "1");
    EXPECT_EQ(Run("u.cachedAttr.ceateTrapRate = 0.5 return u.cachedAttr.ceateTrapRate"), "0.5");
}

TEST_F(BattleScriptTest, SpawnerStateAndAgentSwitches) {
    EXPECT_EQ(Run("return Battle.Spawner.Instance.BattleMode"), "1");
    EXPECT_EQ(Run("Battle.Spawner.Instance.BattleMode = 13 return tostring(Battle.Spawner.Instance.IsPvP)"),
              "true");
    EXPECT_EQ(spawner->battleMode, BattleMode::GuildBattle);
    EXPECT_EQ(
        Run("local a = Battle.BattleAgent.Instance local won "
            "a.GameOverEvent:Add(function(w) won = w end) a:DispathGameOver(false) return tostring(won)"),
        "false");
    EXPECT_EQ(Run("local i = Battle.BattleInfo() i.healRate = 0.5 "
                  "Battle.BattleAgent.Instance:SetBattleInfo(i, nil) "
                  "local infos = Battle.BattleAgent.Instance.battleInfos "
                  "return infos[Battle.UnitTeam.Friend].healRate + infos[Battle.UnitTeam.Enemy].healRate"),
              "0.5");
}

TEST_F(BattleScriptTest, ScriptTimers) {
    EXPECT_EQ(Run("return Battle.Timer.TimeNearShift + Battle.Timer.TimeLevelMask"), "71");
    Run("hits = {} local t = Battle.Timer.Instance "
        "t:TimeOut(0.1, function() hits[#hits + 1] = 'a' end) "
        "t:TimeOut(0.1, function(data) hits[#hits + 1] = data.word end, {word = 'b'}) "
        "local c = t:NextFrame(function() hits[#hits + 1] = 'c' end) "
        "t:NextFrame(function() error('bad timer') end) "
        "t:RemoveTimer(c)");
    Run("Battle.Timer.Instance:InnerUpdate()");
    EXPECT_EQ(Run("return table.concat(hits, ',')"), "a,b");
    EXPECT_TRUE(log.Has("bad timer")) << log.Dump();
    EXPECT_EQ(Lua().DoString("return Battle.Timer.Instance.frameLen", "test").ToNumber(), double(1.f / 15.f));
}

TEST_F(BattleScriptTest, AttributeNamesAreTheScriptsOwn) {
    TestUnit u = Make(UnitSpec("hero").Weapon<RangeWeapon, Hero8AllHandWeaponAttr>("hands"));
    Lua().SetGlobal("wa", u.weapons[0]->weaponAttr.Get());
    EXPECT_EQ(Run("wa.initWeaaponCount = 3 wa:Reset() return wa.weaponCount"), "3");
    EXPECT_EQ(Run("wa.extraPoisionDamage = 2 wa:Reset() return wa.extraPoisionDamage"), "0.0");
    EXPECT_EQ(Run("wa.initMaxAmmo = 4 wa.clearAmmo = true wa:Reset() wa:ResetAmmo() return wa.ammo"), "4.0");
}

TEST_F(BattleScriptTest, WeaponsAndProjectilesAsTemplatesAndScriptsNameThem) {
    // A turret from a template: the muzzles, the gun and the bullet kind by name; a blade beside it.
    TestUnit tower =
        FromTemplate(R"({"name": "tower", "components": [{"type": "Battle.Unit"}, {"type": "Battle.Attr"}],
        "children": [
          {"name": "gun", "components": [
            {"type": "Battle.WeaponAttr", "initRange": 12, "initMaxAmmo": 3},
            {"type": "Battle.RangeWeapon", "bulletTypeStr": "Line", "bulletCount": 2, "addBuffs": "16;3;0.5",
             "towerGun": {"ref": "Pitch", "component": "Transform"},
             "outters": [{"ref": "Pitch/muzzle", "component": "Transform"}]}]},
          {"name": "blade", "components": [{"type": "Battle.WeaponAttr"},
            {"type": "Battle.MeleeWeapon", "searchRange": 7, "m_hitLimit": true, "hitBack": 2}]},
          {"name": "Pitch", "children": [{"name": "muzzle"}]}]})");
    ASSERT_EQ(tower.weapons.size(), 2u);
    auto* gun = tower.WeaponAs<RangeWeapon>();
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->outters.size(), 1u);
    EXPECT_NE(gun->towerGun.Get(), nullptr);
    Lua().SetGlobal("gun", static_cast<Weapon*>(gun));
    Lua().SetGlobal("blade", tower.weapons[1]);
    EXPECT_EQ(Run("return gun.bulletType .. ' ' .. gun.DefaultBulletType .. ' ' .. gun.Bullet .. ' ' .. "
                  "#gun.outters"),
              "Battle.LineProjectile Battle.LineProjectile bullet1 1");
    EXPECT_EQ(Run("gun.weaponAttr.extraPoisionDamage = 0.5 return gun.weaponAttr.extraPoisionDamage .. ' ' "
                  ".. gun.weaponAttr.exploseRange .. ' ' .. gun.aimDir"),
              "0.5 0.0 0.94999998807907");
    EXPECT_EQ(Run("gun:Fire(Vector3(0, 0, 0)) return gun.weaponAttr.ammo"), "1.0")
        << "the muzzle is at the origin";
    EXPECT_EQ(Run("return tostring(gun:IsStateValid()) .. ' ' .. tostring(gun:Aim())"), "true false");
    EXPECT_EQ(Run("return tostring(blade.hostRaduis) .. ' ' .. tostring(blade:SerachEnemy()) .. ' ' .. "
                  "tostring(blade:MeeleCanFire()) .. ' ' .. blade.searchRange"),
              "nil false false 7.0");
    EXPECT_EQ(Run("return tostring(blade.hostRaduis)"), "0.0") << "taken at the first reach test";
    EXPECT_EQ(
        Run("return Battle.Projectile ~= nil and SmokeProjectile ~= nil and Battle.LineProjectile ~= nil"),
        "true");
}
