// The lobbed, sliding and hopping kinds: the lob's arc, landing and zero distance, the poison lob as a
// registered enemy, the sled's landing, pushes, commander damage and water test, and the hop bullet.
#include <gtest/gtest.h>

#include "battle/buffs/Buff.h"
#include "battle/buffs/BuffArgs.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/projectiles/BulletKinds.h"
#include "battle/projectiles/KindKit.h"
#include "battle/projectiles/ParabolaProjectile.h"
#include "battle/projectiles/PoisonParabolaProjectile.h"
#include "battle/projectiles/SleighsProjectile.h"
#include "battle/projectiles/SpringProjectile.h"
#include "battle/projectiles/WaveBullet.h"
#include "battle/units/UnitMgr.h"
#include "battle/weapons/ParabolaWeapon.h"
#include "battle/weapons/PoisonParabolaWeapon.h"
#include "engine/physics/BoxCollider.h"
#include "engine/script/LuaRef.h"
#include "engine/script/ScriptState.h"

using namespace kindtest;

namespace {

// Each test assembles its units, steps the clock once so the firing tower is running, launches
// through Shoot, and then advances time by hand in small fixed steps. Results are read from the
// fixture's recorders (hits, buffs, spawns, events, log), from the bullet pool's in-use counts and
// from the projectile's own fields. The recorders and the pool last for the whole test, so a test
// that loops over cases clears the recorders it counts and takes its units out of the fight
// between rounds. The poison and hop fixtures derive from this one and add their own prefabs and
// units.
class LobbedKindsTest : public KindFixture {
protected:
    LobbedKindsTest() {
        // Only the sled gets a body of its own here. Its trigger box is what makes contacts, and
        // its speed of 4 is the figure behind later expectations such as one unit of slide in 0.25
        // s.
        Bullets({"bullet1", "impact1", "miss1", "sled1"}, {{"sled1", R"({"name": "sled1", "components": [
                    {"type": "Battle.SleighsProjectile", "m_hitBack": 1, "m_horSpeedValue": 4},
                    {"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1]}]})"}});
    }
    // A lobbed weapon on the tower: bullets of `speed`, arcs of `height`.
    TestUnit Lobber(float speed, float height, const char* kind = "") {
        // This runs after Tower's defaults, so the speed given here replaces the 4 set there. The
        // lambda copies the pointer in `kind`, not the text, so callers must pass a string that
        // outlives the assembly, as a literal does. The life time of 100 keeps slow slides from
        // expiring in mid-test.
        return Tower<ParabolaWeapon>([=](ParabolaWeapon& w, WeaponAttr& a) {
            a.initBulletSpeed = speed;
            w.flyHeight = height;
            w.bulletTypeStr = kind;
            w.bulletLifeTime = 100;
            if (std::string(kind) == "Sleighs") w.bullet = "sled1";
        });
    }
    // A sled of the tower's, already sliding along +z from (0, 0.5, 0.5) toward `toward`.
    SleighsProjectile* Slide(ParabolaWeapon& w, const TestUnit& toward) {
        // The target goes in before the shot, because the sled sets its level course as it
        // launches.
        w.target = toward.unit->GetUnitId();
        auto* sled = Shoot<SleighsProjectile>(w, {0, 0, 10});
        if (!sled) return nullptr;
        // Stage 1 is the arc and stage 2 the slide. Skipping the arc and placing the sled by hand
        // gives a known start: at speed 4 its centre is at z = 0.5 + 4t from here.
        sled->m_moveStage = 2;  // as the cavalry weapon launches its sleds
        sled->transform()->SetPosition({0, 0.5f, 0.5f});
        return sled;
    }
    // Counts over the fixture's recorder, not one unit's buffs, so pushes on different units add
    // up until the recorder is cleared.
    int Pushes(BuffType type) const {
        int n = 0;
        for (const BuffRecord& r : buffs.records())
            n += r.type == static_cast<int32_t>(type);
        return n;
    }
};

// No ground is laid here, so nothing stops the lob at its end point and the last steps can watch
// it fly on. Progress along the arc grows by 5 a second, so each step of 0.02 s adds 0.1: five
// steps reach 0.5, ten reach 1 and twelve reach 1.2.
TEST_F(LobbedKindsTest, ALobLandsAfterDistanceOverSpeedSquaredWithItsPeakAtHalfway) {
    TestUnit mortar = Lobber(10, 1);
    clock.Step(0.02f);
    const engine::Vector3 end = kMuzzle + engine::Vector3{0, 0, 20};
    auto* lob = Shoot<ParabolaProjectile>(Gun<ParabolaWeapon>(mortar), end);
    ASSERT_NE(lob, nullptr);
    EXPECT_TRUE(Near(lob->endPosition, end));
    EXPECT_FLOAT_EQ(lob->targetDistance, 20);
    EXPECT_FLOAT_EQ(lob->speedToDistance, 5) << "10 × 10 / 20: the speed enters squared";
    clock.Run(5, 0.02f);
    EXPECT_TRUE(Near(lob->transform()->position(), kMuzzle + engine::Vector3{0, 4, 10}, 1e-3f))
        << "at t = 0.5, h = 20 / 5 × 1 = 4 above the line";
    clock.Run(5, 0.02f);
    EXPECT_TRUE(Near(lob->transform()->position(), end, 1e-3f)) << "landed after 20 / 10² = 0.2 s";
    clock.Run(2, 0.02f);
    EXPECT_LT(lob->transform()->position().y, end.y) << "past the end it drops below it";
    EXPECT_GT(lob->transform()->position().z, end.z) << "along the same line";
}

TEST_F(LobbedKindsTest, ALobMeetsTheGroundNearItsAimPoint) {
    Ground(60, false);
    TestUnit mortar = Lobber(10, 2);
    clock.Step(0.02f);
    Shoot(Gun<ParabolaWeapon>(mortar), {0, 0, 20});
    clock.Run(20, 0.02f);
    ASSERT_EQ(spawns.size(), 2u) << "the bullet, then the impact";
    EXPECT_EQ(spawns.records()[1].name, "impact1");
    EXPECT_NEAR(spawns.records()[1].position.z, 20, 0.5f);
    EXPECT_EQ(InUse("bullet1"), 0);
}

// Speed squared over a distance of 0 would be infinite, and the position computed from it
// unusable. A speedToDistance of 0 stands for "already there", and the next step settles the
// arrival.
TEST_F(LobbedKindsTest, ALobOfNoDistanceHasArrivedAsItLeaves) {
    TestUnit mortar = Lobber(10, 2);  // the arc's tangent points up even with the end on the muzzle
    // The orc's feet are at (0, 0, 0.5) and its box is 2 high, so the muzzle lies at the very
    // centre of the box.
    TestUnit orc = Foe("orc", kMuzzle + engine::Vector3{0, -1, 0});
    clock.Step(0.02f);
    auto* lob = Shoot<ParabolaProjectile>(Gun<ParabolaWeapon>(mortar), kMuzzle);
    ASSERT_NE(lob, nullptr);
    EXPECT_EQ(lob->speedToDistance, 0);
    clock.Step(0.02f);
    EXPECT_TRUE(Near(lob->transform()->position(), kMuzzle)) << "no inf or NaN reaches the position";
    EXPECT_EQ(HitsOn(orc), 1) << "what holds the point takes the hit";
    EXPECT_EQ(InUse("bullet1"), 0);

    // The same shot with the point empty. The recorder is not cleared, so a damage count that
    // stays at 1 means the second lob hurt nobody.
    Leave(orc);
    lob = Shoot<ParabolaProjectile>(Gun<ParabolaWeapon>(mortar), kMuzzle);
    clock.Step(0.02f);
    EXPECT_FALSE(lob->enabled()) << "nothing there: it ends";
    EXPECT_EQ(InUse("bullet1"), 0);
    EXPECT_EQ(damage.size(), 1u);
}

// Tower's default weapon is a plain RangeWeapon, which has no arc to give these kinds. The refusal
// happens inside the shot itself: Shoot finds nothing flying and the bullet is back in its pool
// before the clock moves.
TEST_F(LobbedKindsTest, ALobOrSledFromAWeaponThatDoesNotLobIsWrittenOnceAndGoesBack) {
    for (const BulletKind* kind :
         {&BulletKind::Of<ParabolaProjectile>(), &BulletKind::Of<SleighsProjectile>()}) {
        TestUnit tower = Tower();
        Gun(tower).bulletType = kind;
        clock.Step(0.02f);
        // Cleared for each kind after the tower has started, so the count covers just the two
        // shots below. Two refusals must leave one message, or a weapon that keeps firing would
        // flood the log.
        log.Clear();
        for (int shot = 0; shot < 2; ++shot)
            EXPECT_EQ(Shoot(Gun(tower), {0, 1, 10}), nullptr) << kind->typeName;
        EXPECT_EQ(InUse("bullet1"), 0) << kind->typeName;
        EXPECT_EQ(log.Count("needs a lobbed weapon"), 1) << log.Dump();
        // Both rounds put their tower at the origin, so the first is switched off before the
        // second arrives.
        tower.go->SetActive(false);
    }
}

// The aim point is at z = 10 while the target stands at z = 30, far enough that the sled lands and
// slides without touching it.
TEST_F(LobbedKindsTest, ASledLandsAtHalfAUnitOnceItsArcComesDownTo0Point3) {
    TestUnit cavalry = Lobber(6, 1, "Sleighs");
    TestUnit orc = Foe("orc", {0, 0, 30});
    clock.Step(0.02f);
    Gun<ParabolaWeapon>(cavalry).target = orc.unit->GetUnitId();
    auto* sled = Shoot<SleighsProjectile>(Gun<ParabolaWeapon>(cavalry), {0, 0, 10});
    ASSERT_NE(sled, nullptr);
    EXPECT_TRUE(Near(sled->m_horSpeed, {0, 0, 4})) << "level toward the target at m_horSpeedValue";
    // Holds the height before each step, so after the loop it is the last height in the air. It
    // must still be above 0.3, which shows that the sled did not land a step late. The loop's
    // limit of 200 steps, 4 s, stops a sled that never lands from hanging the test.
    float lastInAir = 0;
    for (int i = 0; i < 200 && sled->m_moveStage == 1; ++i) {
        lastInAir = sled->transform()->position().y;
        clock.Step(0.02f);
    }
    ASSERT_EQ(sled->m_moveStage, 2);
    EXPECT_GT(lastInAir, 0.3f);
    EXPECT_FLOAT_EQ(sled->transform()->position().y, 0.5f);
    EXPECT_TRUE(Near(sled->transform()->forward(), {0, 0, 1}));
    const float z = sled->transform()->position().z;
    clock.Step(0.25f);
    EXPECT_NEAR(sled->transform()->position().z, z + 1, 1e-4f) << "then it slides at 4 units a second";
    EXPECT_FLOAT_EQ(sled->transform()->position().y, 0.5f);
}

// The sled acts only when its m_hitBack is greater than the unit's hitBackState: 2 against 1
// pushes and damages, while 1 against 1 and 0 against 0 do neither.
TEST_F(LobbedKindsTest, ASledPushesAndDamagesOnlyUnitsNotAlreadyKnockedBackAsHard) {
    struct Case {
        // `damaged` is the expected number of hits and also of pushes, since the two come together
        // or not at all. `push` names the buff type to count, even in the rows that expect none.
        int hitBack, state;
        int damaged;
        BuffType push;
    };
    const Case cases[] = {
        {1, 0, 1, BuffType::HitBack1},
        {1, 1, 0, BuffType::HitBack1},
        {2, 1, 1, BuffType::HitBack2},
        {0, 0, 0, BuffType::HitBack1},
    };
    TestUnit cavalry = Lobber(6, 1, "Sleighs");
    clock.Step(0.02f);
    for (const Case& c : cases) {
        TestUnit orc = Foe("orc", {0, 0, 3});
        orc.buffs->hitBackState = c.state;
        // `damage` and `buffs` are the fixture's recorders, shared by all rows, whereas
        // `orc.buffs` belongs to the unit. Without clearing them, a row would count the hits and
        // pushes of the rows before it.
        damage.Clear();
        buffs.Clear();
        SleighsProjectile* sled = Slide(Gun<ParabolaWeapon>(cavalry), orc);
        ASSERT_NE(sled, nullptr);
        // Set on every round, because the pool may hand back the sled of the previous row with
        // that row's value in it.
        sled->m_hitBack = c.hitBack;
        // The sled's front starts at z = 1 and the orc's box at z = 2.5, so they touch after 1.5 /
        // 4 = 0.375 s of this 0.75 s run. A push lasts 1 s, so the buff is still on the unit when
        // it is read below.
        clock.Run(15, 0.05f);  // through the unit
        EXPECT_EQ(HitsOn(orc), c.damaged) << c.hitBack << " on " << c.state;
        EXPECT_EQ(Pushes(c.push), c.damaged) << c.hitBack << " on " << c.state;
        if (c.damaged && !orc.buffs->buffs.empty()) {
            const auto& pushed = orc.buffs->buffs.front()->args;
            EXPECT_EQ(pushed->duration, 1);
            EXPECT_TRUE(Near(pushed->valueVector, {0, 0, 4})) << "along the slide";
        }
        // Each row's orc stands at the same place, so the old sled and the old orc must both be
        // gone before the next row starts.
        sled->DespawnSelf();
        Leave(orc);
    }
}

// The times in this test run on from the launch without a reset. Damage ticks fall at 0.7, 1.4,
// 2.1 s and so on, and the step counts are chosen to stop just before or after one.
TEST_F(LobbedKindsTest, ACommandersSledDamagesTheUnitsStillInContactEvery0Point7Seconds) {
    TestUnit cavalry = Lobber(6, 1, "Sleighs");
    // Set before the launch, because the sled takes the flag over from its owner as it starts.
    cavalry.attr->activeCommander = true;
    // A long unit the sled stays inside while it slides.
    TestUnit wall = Foe("wall", {0, 0, 6}, UnitTag::Land, {1, 2, 12});
    clock.Step(0.02f);
    SleighsProjectile* sled = Slide(Gun<ParabolaWeapon>(cavalry), wall);
    // Slowed to 1 unit a second so that contact lasts. The wall reaches from z = 0 to 12, and the
    // sled is only at z = 2.05 after the first 1.55 s. Both the speed value and the current
    // velocity are changed, since the velocity was already worked out at launch.
    sled->m_hitBack = 2;
    sled->m_horSpeedValue = 1;
    sled->m_horSpeed = {0, 0, 1};
    EXPECT_TRUE(sled->m_activeSpecCommander);
    clock.Run(13, 0.05f);
    EXPECT_EQ(HitsOn(wall), 1) << "the push only, 0.65 s into the slide";
    EXPECT_EQ(sled->m_collideList.size(), 1u);
    clock.Run(2, 0.05f);
    EXPECT_EQ(HitsOn(wall), 2) << "0.7 s after it started sliding";
    clock.Run(16, 0.05f);
    EXPECT_EQ(HitsOn(wall), 3) << "every 0.7 s: 1.55 s into the slide";

    // Its unit died and came back from the pool as another: the old sled does not hurt the new life.
    GiveHandle(wall.unit);
    // HitsOn looks up the unit's current handle, so the count starts again at 0 with the new one.
    // This run goes from 1.55 to 2.25 s and passes the tick at 2.1 s, at which the old handle is
    // dropped from the list instead of being damaged.
    clock.Run(14, 0.05f);
    EXPECT_EQ(HitsOn(wall), 0);
    EXPECT_TRUE(sled->m_collideList.empty());

    // A unit whose collider goes off (as at its death) leaves the list by the trigger exit.
    TestUnit ogre = Foe("ogre", sled->transform()->position() + engine::Vector3{0, -0.5f, 0.5f});
    clock.Step(0.05f);
    ASSERT_EQ(sled->m_collideList.size(), 1u);
    ogre.go->GetComponent<engine::BoxCollider>()->SetEnabled(false);
    clock.Step(0.05f);
    EXPECT_TRUE(sled->m_collideList.empty());
    Leave(ogre);

    // A unit that leaves the contact leaves the list and is not damaged any more.
    TestUnit orc = Foe("orc", sled->transform()->position() + engine::Vector3{0, -0.5f, 0.5f});
    clock.Step(0.05f);
    ASSERT_EQ(HitsOn(orc), 1);
    // Moved aside without being killed, so only the end of contact can spare it. The 1.5 s that
    // follow pass the ticks at 2.8 and 3.5 s, and the single hit from the push must remain the
    // only one.
    orc.go->transform()->SetPosition({20, 0, 0});
    clock.Run(30, 0.05f);
    EXPECT_EQ(HitsOn(orc), 1);
    EXPECT_TRUE(sled->m_collideList.empty());
    // Sleds are pooled, so a flag or timer left over would give the next weapon's sled a
    // commander's damage.
    sled->SetEnabled(false);
    EXPECT_FALSE(sled->m_activeSpecCommander) << "cleared when switched off";
    EXPECT_EQ(sled->m_continueDamageTime, 0);
}

// The sled ends only if the highest surface under it is water, that water is below 0, and it is
// above the ground. Missing ground counts as 0, so water at -0.2 ends the slide over ground at -1
// but not where there is no ground at all.
TEST_F(LobbedKindsTest, ASlidingSledEndsWhereTheAllHitsRayFindsWaterBelow0AndAboveTheGround) {
    struct Case {
        const char* name;
        // NAN compares unequal even to itself, so the loop has to ask std::isnan whether to lay a
        // slab.
        float water, ground;  // top faces; NAN: none
        bool ends;
    };
    const Case cases[] = {
        {"water below 0 over the ground", -0.2f, -1, true},
        {"water below 0 without ground, which counts as 0", -0.2f, NAN, false},
        {"water at 0.1", 0.1f, -1, false},
        {"ground over the water", -0.5f, -0.1f, false},
        {"plain ground", NAN, 0, false},
    };
    for (const Case& c : cases) {
        TestUnit cavalry = Lobber(6, 1, "Sleighs");
        TestUnit orc = Foe("orc", {0, 0, 30});
        if (!std::isnan(c.water)) Slab("Water", c.water);
        if (!std::isnan(c.ground)) Slab("Ground", c.ground);
        clock.Step(0.02f);
        SleighsProjectile* sled = Slide(Gun<ParabolaWeapon>(cavalry), orc);
        ASSERT_NE(sled, nullptr) << c.name;
        // One step is enough, since the sled is already sliding above the slabs, which reach from
        // z = -10 to 30.
        clock.Step(0.02f);
        EXPECT_EQ(!sled->enabled(), c.ends) << c.name;
        EXPECT_EQ(InUse("sled1"), c.ends ? 0 : 1) << c.name;
        sled->DespawnSelf();
        cavalry.go->SetActive(false);
        Leave(orc);
        // Slabs are named after their layer, which is how they are found here. They are destroyed
        // at once, because a slab left standing would be met by the next case's ray. The boxes are
        // collected first, so destroying objects does not disturb the search.
        std::vector<engine::BoxCollider*> boxes;
        engine::GameObject::FindObjectsOfType(boxes);
        for (engine::BoxCollider* b : boxes)
            if (b->gameObject()->GetName() == "Water" || b->gameObject()->GetName() == "Ground")
                engine::Object::DestroyImmediate(b->gameObject());
    }
}

// The hop and wave components sit on a loose object that no weapon launched, so whatever they hold
// afterwards came from the script's Init and SetTarget calls.
TEST_F(LobbedKindsTest, ScriptsReachTheKindsByTheirOwnNames) {
    TestUnit cavalry = Lobber(6, 1, "Sleighs");
    TestUnit orc = Foe("orc", {0, 0, 6});
    clock.Step(0.02f);
    SleighsProjectile* sled = Slide(Gun<ParabolaWeapon>(cavalry), orc);
    engine::GameObject* loose = engine::GameObject::Create("loose");
    auto* hop = loose->AddComponent<SpringProjectile>();
    auto* wave = loose->AddComponent<WaveBullet>();
    Lua().SetGlobal("sled", sled);
    Lua().SetGlobal("hop", hop);
    Lua().SetGlobal("wave", wave);
    Lua().SetGlobal("gun", &Gun<ParabolaWeapon>(cavalry));
    Lua().SetGlobal("orc", orc.unit);
    Lua().DoString(
        "sled.m_hitBack = 2 sled.m_damageInterval = 0.5 hop:Init(gun, orc.UnitId, 3) "
        "wave.stun = 1 wave:SetTarget(gun, Vector3(1, 0, 0))",
        "test");
    EXPECT_EQ(sled->m_hitBack, 2);
    EXPECT_EQ(sled->m_damageInterval, 0.5f);
    // Lua prints integers and floats differently, so "2" here and "1.0" below also check that each
    // field crosses over with its proper number type.
    EXPECT_EQ(Lua().DoString("return sled.m_moveStage", "test").ToString(), "2");
    EXPECT_EQ(Lua().DoString("return sled.flyHeight", "test").ToString(), "1.0");
    EXPECT_EQ(hop->jumpCount, 3);
    EXPECT_EQ(Lua().DoString("return #hop.targets", "test").ToString(), "1");
    EXPECT_EQ(wave->stun, 1);
    EXPECT_EQ(wave->weapon.Get(), &Gun<ParabolaWeapon>(cavalry));
    // Taken from the weapon, whose bulletLifeTime Lobber sets to 100.
    EXPECT_EQ(wave->lifeTime, 100);
    EXPECT_EQ(log.Errors(), 0) << log.Dump();
}

// Here the projectile is itself a unit, so the table row and the prefab must agree: the row's
// Model, "poison", is the name under which the prefab is registered and its pool is counted.
class PoisonTest : public LobbedKindsTest {
protected:
    // Enemy 1030 is the poison lob: a unit with hit points that the thrower's spawner brings.
    PoisonTest() {
        Tables(R"({"Common": {"Crit": 1}, "Enemy": [{"Id": 1030, "Model": "poison", "Hp": 5, "Atk": 1,
                   "MoveSpeed": 0, "Gold": 0, "Quality": 1}]})");
        Bullets({"poison"}, {{"poison", R"({"name": "poison", "components": [
            {"type": "Battle.Unit", "unitTag": 4}, {"type": "Battle.Health"}, {"type": "Battle.Attr"},
            {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})"}});
        Ground(60, false);
    }
    // An enemy thrower at (0, 0, 20) lobbing toward the friendly tower at the origin.
    TestUnit Thrower() {
        // Built by hand because Tower makes friendly units only. GunNumbers fills in the weapon's
        // numbers first, and the speed of 6 must follow it or it could be overwritten.
        return Enlist(UnitSpec("thrower")
                          .Team(UnitTeam::Enemy)
                          .Tags(UnitTag::Land)
                          .At({0, 0, 20})
                          .Turret<PoisonParabolaWeapon>("gun", [](PoisonParabolaWeapon& w, WeaponAttr& a) {
                              GunNumbers{}.ApplyTo(a);
                              a.initBulletSpeed = 6;
                              Deals(w, a, 10, UnitTag::Tower);
                              w.flyHeight = 2;
                              w.bulletTypeStr = "Poison";
                          }));
    }
};

// The lob counts as an enemy from launch to landing, which is what holds back the victory. The
// test removes the thrower first, so that for a while the lob is the only enemy left.
TEST_F(PoisonTest, ThePoisonLobIsASpawnedEnemyThatKeepsTheBattleOnUntilItLands) {
    TestUnit home =
        Enlist(UnitSpec("home").Team(UnitTeam::Friend).Tags(UnitTag::Tower).Box({2, 2, 2}, {0, 1, 0}));
    TestUnit thrower = Thrower();
    clock.Step(0.05f);
    events.Clear();
    log.Clear();
    auto* lob = Shoot<PoisonParabolaProjectile>(Gun<PoisonParabolaWeapon>(thrower), {0, 1, 0});
    ASSERT_NE(lob, nullptr);
    UnitMgr* mgr = UnitRegistry();
    EXPECT_EQ(mgr->enemies.size(), 2u) << "the thrower and its lob, registered once";
    EXPECT_EQ(events.Starting("SpawnEnemy"), (std::vector<std::string>{"SpawnEnemy(1030)"}));
    EXPECT_EQ(log.Count("already"), 0) << log.Dump();
    // Compared again at the end: spawning the lob must not add a group to the spawner's waves.
    const size_t groups = spawner->groups.size();

    // The thrower falls; its lob still flies, and the battle is not won while it does.
    mgr->StartCheckGameWin();
    mgr->RemoveEnemy(thrower.go, true);
    clock.Step(0.05f);
    EXPECT_TRUE(events.Starting("GameOver").empty());
    EXPECT_TRUE(lob->isActiveAndEnabled());
    for (int i = 0; i < 200 && lob->isActiveAndEnabled(); ++i)
        clock.Step(0.05f);
    // One more step lets the win check run with the registry empty, in case the lob left it late
    // in the last step.
    clock.Step(0.05f);
    EXPECT_EQ(mgr->enemies.size(), 0u);
    EXPECT_EQ(events.Starting("UnitDead").size(), 2u) << "the thrower's death, then the lob's";
    EXPECT_EQ(events.Starting("GameOver"), (std::vector<std::string>{"GameOver(true)"}));
    EXPECT_EQ(HitsOn(home), 0) << "the thrower was gone when it landed";
    EXPECT_EQ(spawner->groups.size(), groups) << "a lob is no wave entry";
    EXPECT_EQ(InUse("poison"), 0);
}

// Removal through the registry already announces the death and returns the lob to its pool. The
// later DespawnSelf must notice that it is no longer registered, or the death would be counted
// twice.
TEST_F(PoisonTest, APoisonLobShotDownInFlightIsGoneFromTheRegistryAndNothingMoreHappens) {
    TestUnit home =
        Enlist(UnitSpec("home").Team(UnitTeam::Friend).Tags(UnitTag::Tower).Box({2, 2, 2}, {0, 1, 0}));
    TestUnit thrower = Thrower();
    clock.Step(0.05f);
    auto* lob = Shoot<PoisonParabolaProjectile>(Gun<PoisonParabolaWeapon>(thrower), {0, 1, 0});
    ASSERT_NE(lob, nullptr);
    clock.Step(0.05f);
    events.Clear();
    UnitRegistry()->RemoveEnemy(lob->gameObject(), true);  // what a defender's killing blow does
    EXPECT_EQ(events.Starting("UnitDead").size(), 1u);
    EXPECT_EQ(InUse("poison"), 0);
    lob->DespawnSelf();
    EXPECT_EQ(events.Starting("UnitDead").size(), 1u) << "no longer registered: nothing happens";
    EXPECT_EQ(UnitRegistry()->enemies.size(), 1u);
}

// The ring is two rows of three at x = -2, 0 and 2, with z = 5 for units 0 to 2 and z = 7 for
// units 3 to 5. They share a name and are told apart by their handles.
class HopTest : public LobbedKindsTest {
protected:
    // A tower of hop bullets (speed 8) and a ring of six units around (0, 0, 6).
    HopTest() {
        tower = Tower([](RangeWeapon& w, WeaponAttr& a) {
            a.initBulletSpeed = 8;
            w.missImpact = "miss1";
        });
        // The kind of the hero's follow-up weapon, which names no registry entry.
        tower.WeaponAs<RangeWeapon>()->bulletType = &BulletKind::Of<SpringProjectile>();
        for (int i = 0; i < 6; ++i)
            ring.push_back(Foe("orc", {2.f * float(i % 3) - 2, 0, 5.f + 2.f * float(i / 3)}));
    }
    SpringProjectile* Hop(const TestUnit& first, int count) {
        RangeWeapon& w = Gun(tower);
        w.target = first.unit->GetUnitId();
        auto* p = Shoot<SpringProjectile>(w, first.go->transform()->position());
        // Init comes after the launch and before any step, so the hop count and the target history
        // are in place when the bullet first moves.
        if (p) p->Init(&w, w.target, count);
        return p;
    }
    TestUnit tower;
    std::vector<TestUnit> ring;
};

// The first target counts toward the total, so a count of 4 means the launch target and three
// hops, leaving two of the six untouched.
TEST_F(HopTest, AHopBulletFliesAtNoMoreThanItsCountOfUnitsNeverTwiceAtOne) {
    clock.Step(0.05f);
    SpringProjectile* p = Hop(ring[0], 4);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->targets.size(), 1u);
    clock.Run(100, 0.05f);
    int struck = 0;
    for (const TestUnit& u : ring) {
        EXPECT_LE(HitsOn(u), 1);
        struck += HitsOn(u);
    }
    EXPECT_EQ(struck, 4);
    EXPECT_EQ(Spawned("impact1"), 4) << "a hop's impact each";
    EXPECT_FALSE(p->enabled());
    EXPECT_EQ(InUse("bullet1"), 0);

    // The same object again: its history holds only its new first target.
    SpringProjectile* again = Hop(ring[5], 2);
    ASSERT_EQ(again, p);
    ASSERT_EQ(again->targets.size(), 1u);
    EXPECT_EQ(again->targets[0], ring[5].unit->GetUnitId());
    EXPECT_EQ(again->jumpCount, 2);
}

TEST_F(HopTest, AHopAtADeadTargetScoresAMissAtItsLastPointAndHopsOnFromThere) {
    clock.Step(0.05f);
    SpringProjectile* p = Hop(ring[0], 2);
    clock.Step(0.05f);
    // Read while the target is still alive. Once its handle is dead the bullet no longer follows
    // it and keeps flying to this point.
    const engine::Vector3 last = p->targetPosition;
    Kill(ring[0]);
    clock.Run(100, 0.05f);
    ASSERT_EQ(Spawned("miss1"), 1);
    for (const SpawnRecord& r : spawns.records())
        if (r.name == "miss1") EXPECT_TRUE(Near(r.position, last)) << "the miss at the last aim point";
    EXPECT_EQ(HitsOn(ring[0]), 0);
    // The miss uses up one of the two allowed targets, so just one living unit may be struck after
    // it.
    int struck = 0;
    for (const TestUnit& u : ring)
        struck += HitsOn(u);
    EXPECT_EQ(struck, 1) << "then one more unit, found from that point";
}

}  // namespace
