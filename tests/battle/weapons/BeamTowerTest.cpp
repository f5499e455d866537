// The demo beam and chain-laser towers fight from their templates; a cleared battle leaves none of the
// pooled objects that beams, chains, stages, traps and mines keep or lay out of their pools.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "battle/attributes/Attr.h"
#include "battle/pool/EzPool.h"
#include "battle/projectiles/KindKit.h"
#include "battle/units/UnitMgr.h"
#include "battle/waves/Spawner.h"
#include "battle/weapons/LaserWeapon.h"
#include "battle/weapons/RayWeapon.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

using namespace kindtest;

namespace {

// A pooled tower of one weapon on a turret ("Rotate/Pitch/muzzle"), driven by the tower-fire behaviour
// as the demo towers are (the tower-fire behaviour).
std::string TowerTemplate(const std::string& name, const std::string& weapon, const std::string& numbers,
                          const std::string& fields, const std::string& numberFields = "") {
    // Both extra strings are pasted inside a JSON object that is still open, so each must begin
    // with a comma or be empty. The gun child gets its numbers component before its weapon
    // component, the reverse of the parameter order. The refs "Rotate", "Rotate/Pitch" and
    // "Rotate/Pitch/muzzle" are paths to the children declared above them, so a renamed child
    // needs its ref renamed too.
    return R"({"name": ")" + name + R"(", "components": [
        {"type": "Battle.Unit", "unitTag": 132}, {"type": "Battle.Health", "maxHealth": 2000, "health": 2000},
        {"type": "Battle.Attr", "unitType": "Tower", "damage": 40},
        {"type": "BoxCollider", "size": [2, 3, 2], "center": [0, 1.5, 0]},
        {"type": "Battle.TowerInFireBehaviour"}],
      "children": [
        {"name": "Rotate", "position": [0, 3, 0], "children": [
            {"name": "Pitch", "children": [{"name": "muzzle", "position": [0, 0, 1]}]}]},
        {"name": "gun", "components": [
            {"type": ")" +
           numbers + R"(", "initRange": 20, "initAimRotateSpeed": 360, "initFireRate": 0.5,
             "initMaxAmmo": 6, "initReloadTime": 1, "initBulletSpeed": 6, "initDamageRate": 1,
             "initBulletMax": 3)" +
           numberFields + R"(},
            {"type": ")" +
           weapon + R"(", "targetTag": 5, "targetRule": "Nearest",
             "towerBase": {"ref": "Rotate", "component": "Transform"},
             "towerGun": {"ref": "Rotate/Pitch", "component": "Transform"},
             "outters": [{"ref": "Rotate/Pitch/muzzle", "component": "Transform"}])" +
           fields + "}]}]}";
}

// `behaviour` lands inside the component array after Battle.Attr, so it must start with a comma
// and hold whole component objects.
std::string UnitTemplate(const std::string& name, const std::string& behaviour) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Battle.Unit"}, {"type": "Battle.Attr"})" +
           behaviour + "]}";
}

// The constructor runs anew before each test: it registers the templates and preloads their pools,
// so that `Put` can spawn by name.
class BeamTowerTest : public KindFixture {
protected:
    BeamTowerTest() {
        StartFight();
        Tables(R"({"Common": {"Crit": 1, "DiLeiTime": 100}})");  // mines wait for enemies
        // File name to JSON. The same map feeds both the asset registration and the preload loop,
        // so a template added here gets its pool without further code.
        std::map<std::string, std::string> files;
        // These six are read from the project's own content, so the demo tests follow edits to
        // those prefabs; the templates below are written inline.
        for (const char* f :
             {"BeamTower", "ChainLaserTower", "laser1", "laserhit1", "chainlaser1", "chainlaser2"})
            files[std::string(f) + ".prefab"] =
                vtest::ReadFile(vtest::SourceDir() / "content/Assets/Battle" / (std::string(f) + ".prefab"));
        files["DragonTower.prefab"] = TowerTemplate("DragonTower", "Battle.Weapon120", "Battle.WeaponAttr",
                                                    R"(, "bullet": "laser1", "damageIncRate": 0.2)");
        files["TrapTower.prefab"] = TowerTemplate(
            "TrapTower", "Battle.TrapWeapon", "Battle.TrapWeaponAttr",
            R"(, "bullet": "shell", "createTrap": "trap1", "flyHeight": 2, "bulletLayerMask": 256)",
            R"(, "initTrapTime": 5, "initTrapRange": 1, "initTrapDamage": 0.1)");
        // The tower names only its shell; the mines it lays come from the pool "mine1", which
        // therefore has to be registered here as well.
        files["MineTower.prefab"] =
            TowerTemplate("MineTower", "Battle.LandmineWeapon", "Battle.WeaponAttr",
                          R"(, "bullet": "shell", "flyHeight": 2, "bulletLayerMask": 256)");  // the ground
        files["shell.prefab"] = R"({"name": "shell"})";
        files["trap1.prefab"] = UnitTemplate("trap1", R"(, {"type": "Battle.UnitTrap"})");
        files["mine1.prefab"] =
            UnitTemplate("mine1", R"(, {"type": "Battle.LandMineBehaviour", "triggerRange": 0.1})");
        // Gives "dragonlaser1_1" to "dragonlaser1_6", each with the renderer component on its
        // root.
        for (int s = 1; s <= 6; ++s)
            files["dragonlaser1_" + std::to_string(s) + ".prefab"] =
                R"({"name": "dragonlaser1_)" + std::to_string(s) +
                R"(", "components": [{"type": "ParticleSystemRenderer"}]})";
        // Only stages 2, 4, 5 and 6 get a hit template; 1 and 3 have none here.
        for (const char* hit : {"dragonlaser2hit", "dragonlaser4hit", "dragonlaser5hit", "dragonlaser6hit"})
            files[std::string(hit) + ".prefab"] = R"({"name": ")" + std::string(hit) + R"("})";
        Assets(files, 0);
        Pool();
        // Pool names are the file names without the seven characters of ".prefab": "laser1.prefab"
        // has 13, so the first 6 remain. The callback copies `file`, so its message does not
        // depend on the loop variable still being alive.
        for (const auto& [file, json] : files)
            EzPool::PreLoadPool(
                file.substr(0, file.size() - 7), [file](bool ok) { EXPECT_TRUE(ok) << file; }, true);
    }
    // A tower from its pool, registered as a friend.
    TestUnit Put(const std::string& name, engine::Vector3 at) {
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        engine::GameObject* go = EzPool::Spawn(name, at, true);
        EXPECT_NE(go, nullptr) << name;
        UnitRegistry()->AddFriend(go);
        return Collect(go);
    }
};

TEST_F(BeamTowerTest, TheDemoBeamTowerBurnsTheNearestEnemyWithARisingBonus) {
    TestUnit tower = Put("BeamTower", {0, 0, 0});
    TestUnit orc = Foe("orc", {0, 0, 8});
    clock.RunFor(1.5f, 0.1f);
    auto* w = tower.WeaponAs<RayWeapon>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isFiring);
    EXPECT_GE(HitsOn(orc), 3);
    // The records are in order of time, so a last hit stronger than the first shows the damage
    // growing while the beam stays on.
    EXPECT_GT(damage.records().back().amount, damage.records().front().amount) << "the bonus";
    ASSERT_NE(w->bulletPsr.Get(), nullptr);
    EXPECT_NEAR(w->bulletPsr.Get()->lengthScale(), 6.76f, 0.1f) << "from the muzzle down to the orc's box";
}

TEST_F(BeamTowerTest, TheDemoChainTowerStrikesAlongARow) {
    TestUnit tower = Put("ChainLaserTower", {0, 0, 0});
    std::vector<TestUnit> row;
    // The orcs stand at x = 0, 4, 8, 12 and 16. The first is nearest at distance 8, the second
    // about 8.9 away. Five of them for four expected hits leaves one to spare, so the chain ends
    // at its bounce limit and not for lack of targets.
    for (int i = 0; i < 5; ++i)
        row.push_back(Foe("orc", {4.f * float(i), 0, 8}));
    clock.RunFor(2, 0.1f);  // one firing: the first comes after the 1.5 s cooldown
    auto* w = tower.WeaponAs<LaserWeapon>();
    ASSERT_NE(w, nullptr);
    // ASSERT, since the lines below index the records up to 3.
    ASSERT_EQ(damage.size(), 4u) << "the target and three bounces";
    EXPECT_FLOAT_EQ(damage.records()[0].amount, 40);
    // Each bounce deals half of the first hit's 40; the halving does not compound to 10 and 5.
    for (size_t i = 1; i < 4; ++i)
        EXPECT_FLOAT_EQ(damage.records()[i].amount, 20);
}

TEST_F(BeamTowerTest, AClearedBattleLeavesNoPooledObjectOut) {
    Ground();
    engine::GameObject* portal = engine::GameObject::Create("portal");
    portal->transform()->SetPosition({0, 0, 12});
    spawner->portals.emplace_back(portal);
    // A braced list is evaluated from left to right, so index 2 below is the DragonTower; a tower
    // inserted before it would shift that index.
    std::vector<TestUnit> towers = {Put("BeamTower", {-6, 0, 0}), Put("ChainLaserTower", {-3, 0, 0}),
                                    Put("DragonTower", {0, 0, 0}), Put("TrapTower", {3, 0, 0}),
                                    Put("MineTower", {6, 0, 0})};
    towers[2].attr->activeCommander = true;
    // Orcs at x = -5 to 5, z = 9. The longest distance, from the tower at x = -6 to the orc at x =
    // 5, is about 14.2, within the inline templates' range of 20.
    for (int i = 0; i < 6; ++i)
        Foe("orc", {-5.f + 2.f * float(i), 0, 9});
    // Run until every kind has something out: a beam, a chain, the stages, a trap, a mine and a shell.
    bool busy = false;
    // At most 200 frames of 0.05 s, or 10 s. All six pools must have something out in the same
    // frame, and the loop stops right there, so the battle is cleared while every kind is still in
    // use.
    for (int frame = 0; frame < 200 && !busy; ++frame) {
        clock.Step(0.05f);
        busy = InUse("laser1") > 0 && InUse("chainlaser2") > 0 && InUse("dragonlaser1_1") > 0 &&
               InUse("trap1") > 0 && InUse("mine1") > 0 && InUse("shell") > 0;
    }
    // Without this the zero counts at the end could pass merely because nothing had ever been
    // spawned.
    ASSERT_TRUE(busy) << "laser1 " << InUse("laser1") << ", chainlaser2 " << InUse("chainlaser2")
                      << ", stages " << InUse("dragonlaser1_1") << ", trap1 " << InUse("trap1") << ", mine1 "
                      << InUse("mine1") << ", shell " << InUse("shell");
    UnitRegistry()->KillAllFriends();
    UnitRegistry()->KillAllEnemies();
    clock.RunFor(6, 0.1f);  // shells in flight land (or time out) for weapons that are gone
    // The tower pools are checked too, as `Put` took the towers from them. The stages are sampled
    // by the first and the last, their hits by 2 and 6.
    for (const char* pool :
         {"BeamTower", "ChainLaserTower", "DragonTower", "TrapTower", "MineTower", "laser1", "laserhit1",
          "chainlaser1", "chainlaser2", "dragonlaser1_1", "dragonlaser1_6", "dragonlaser2hit",
          "dragonlaser6hit", "shell", "trap1", "mine1"})
        EXPECT_EQ(InUse(pool), 0) << pool;
}

}  // namespace
