// The ranged weapon's variants: the multi-target volley, the stun weapon's ground wave and the delayed area
// bomb; the script view of the ranged variants.
#include <gtest/gtest.h>

#include "battle/attributes/HeroAttr.h"
#include "battle/buffs/Buff.h"
#include "battle/buffs/BuffArgs.h"
#include "battle/projectiles/KindKit.h"
#include "battle/projectiles/WaveBullet.h"
#include "battle/weapons/MultiTargetRangeWeapon.h"
#include "battle/weapons/NBombWeapon.h"
#include "battle/weapons/ParabolaWeaponImpact.h"
#include "battle/weapons/StunWeapon.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/script/LuaRef.h"
#include "engine/script/ScriptState.h"

using namespace kindtest;

namespace {

// The weapon searches at two moments: CanFire picks the current target, which sets the direction
// of the whole volley, and FireTargets searches once more for each bullet to decide which unit
// that bullet carries. The tests tell the two apart by comparing a bullet's target with its
// velocity.
class MultiTargetTest : public KindFixture {
protected:
    MultiTargetTest() { Bullets({"bullet1", "impact1"}); }
    // A volley of three from three muzzles, range 10.
    TestUnit Volley() {
        return Enlist(UnitSpec("tower")
                          .Team(UnitTeam::Friend)
                          .Turret<MultiTargetRangeWeapon>(
                              "gun",
                              [](MultiTargetRangeWeapon& w, WeaponAttr& a) {
                                  // Nine shots are three volleys of three, so one volley leaves 6
                                  // and no reload gets in the way.
                                  GunNumbers{.range = 10, .maxAmmo = 9}.ApplyTo(a);
                                  Deals(w, a, 10);
                                  w.bulletCount = 3;
                                  w.fireDuration = 1;
                                  // Longer than the whole firing of 1 s, so a weapon that did wait
                                  // for the action moment would not shoot at all and the tests
                                  // would notice.
                                  w.fireActionTime = 5;  // never waited for
                              },
                              3));
    }
    static MultiTargetRangeWeapon& Gun(const TestUnit& u) { return *u.WeaponAs<MultiTargetRangeWeapon>(); }
};

// The orcs stand at x -2, 0 and 2, all within the range of 10, and "far" at 20 lies outside. All
// four are enlisted, which is why the searches draw from 0 to 4; the drawn number is the place in
// the list where a search starts.
TEST_F(MultiTargetTest, EveryBulletCarriesATargetOfItsOwnFoundAfresh) {
    TestUnit tower = Volley();
    std::vector<TestUnit> orcs;
    for (int i = 0; i < 3; ++i)
        orcs.push_back(Foe("orc", {2.f * float(i) - 2, 0, 6}));
    TestUnit far = Foe("far", {0, 0, 20});
    clock.RunFor(0.6f, 0.1f);  // past the first cooldown
    MultiTargetRangeWeapon& w = Gun(tower);
    w.target = far.unit->GetUnitId();  // kept by no other weapon, replaced by this one's search
    rng.Script({Draw::Int(0, 4, 1)});  // CanFire's search starts at the second enemy
    ASSERT_TRUE(w.CanFire());
    EXPECT_EQ(w.target, orcs[1].unit->GetUnitId());
    // One search per bullet: starting at each orc in turn.
    rng.Script({Draw::Int(0, 4, 0), Draw::Int(0, 4, 2), Draw::Int(0, 4, 1)});
    const std::vector<Projectile*> before = Flying();
    w.FireTargets();
    std::vector<Projectile*> volley = Flying();
    ASSERT_EQ(volley.size(), before.size() + 3);
    // Cuts off whatever was in flight earlier, leaving the three new bullets in the order they
    // were fired.
    volley.erase(volley.begin(), volley.begin() + static_cast<std::ptrdiff_t>(before.size()));
    EXPECT_EQ(volley[0]->target, orcs[0].unit->GetUnitId());
    EXPECT_EQ(volley[1]->target, orcs[2].unit->GetUnitId());
    EXPECT_EQ(volley[2]->target, orcs[1].unit->GetUnitId());
    for (Projectile* p : volley) {
        // Measured from the bullet's own place, since the three muzzles lie apart and the paths
        // are not quite parallel. A dot product above 0.99 allows about 8 degrees.
        const engine::Vector3 toAim = orcs[1].go->transform()->position() - p->transform()->position();
        EXPECT_GT(engine::Vector3::Dot(p->velocity.Normalized(), toAim.Normalized()), 0.99f)
            << "all toward the current target";
    }
    EXPECT_EQ(w.weaponAttr->ammo, 6);
}

// The draws are not scripted because the result cannot depend on them: wherever a search starts,
// it ends at the same unit, and bullets may share a target.
TEST_F(MultiTargetTest, AVolleyWithOneUnitInRangeGivesItEveryBullet) {
    TestUnit tower = Volley();
    TestUnit orc = Foe("orc", {0, 0, 6});
    clock.RunFor(0.6f, 0.1f);
    MultiTargetRangeWeapon& w = Gun(tower);
    ASSERT_TRUE(w.CanFire());
    const std::vector<Projectile*> before = Flying();
    w.FireTargets();
    const std::vector<Projectile*> volley = Flying();
    ASSERT_EQ(volley.size(), before.size() + 3);
    for (Projectile* p : volley)
        EXPECT_EQ(p->target, orc.unit->GetUnitId());
}

// The two units stand on opposite sides, about 8.5 away and so both in range. The sign of the
// bullets' x velocity alone then tells which of them the volley was aimed at.
TEST_F(MultiTargetTest, WithTheCurrentTargetDeadTheVolleyAimsAtTheUnitItFinds) {
    TestUnit tower = Volley();
    TestUnit orc = Foe("orc", {6, 0, 6});
    TestUnit gone = Foe("gone", {-6, 0, 6});
    clock.Step(0.1f);
    MultiTargetRangeWeapon& w = Gun(tower);
    w.target = gone.unit->GetUnitId();
    // Leaves after being made the target, so the weapon enters FireTargets holding a handle to a
    // unit that is gone.
    Leave(gone);
    const std::vector<Projectile*> before = Flying();
    w.FireTargets();
    std::vector<Projectile*> volley = Flying();
    ASSERT_EQ(volley.size(), before.size() + 3);
    for (Projectile* p : volley) {
        EXPECT_EQ(p->target, orc.unit->GetUnitId());
        EXPECT_GT(p->velocity.x, 0) << "toward the unit found, not the dead target";
    }
}

TEST_F(MultiTargetTest, AVolleyWithNobodyToShootStillTakesItsAmmunitionAndTime) {
    TestUnit tower = Volley();
    clock.Step(0.1f);
    MultiTargetRangeWeapon& w = Gun(tower);
    EXPECT_FALSE(w.CanFire());
    // Moves the clock on after the failed check, so that the time stamp compared below can only
    // come from FireTargets.
    clock.Step(0.1f);
    w.FireTargets();
    EXPECT_EQ(InUse("bullet1"), 0);
    EXPECT_EQ(w.weaponAttr->ammo, 6);
    EXPECT_EQ(w.lastFireTime, engine::Time::time());
}

// A step of the weapon does one thing at a time: the first begins the firing, the next shoots
// without any time having passed. After that the fire rate of 0.5 s holds back the following
// volley.
TEST_F(MultiTargetTest, TheFiringFollowsTheFireRateAloneAndEndsAfterTheDuration) {
    TestUnit tower = Volley();
    TestUnit orc = Foe("orc", {0, 0, 6});
    clock.Step(0.1f);
    clock.Run(5, 0.1f);  // the cooldown of 0.5 s
    MultiTargetRangeWeapon& w = Gun(tower);
    ASSERT_TRUE(WeaponStep(w));
    EXPECT_EQ(InUse("bullet1"), 0) << "the start shoots nothing";
    WeaponStep(w);
    EXPECT_EQ(InUse("bullet1"), 3) << "at once: no action moment";
    clock.Step(0.1f);
    WeaponStep(w);
    EXPECT_EQ(w.weaponAttr->ammo, 6) << "not again within the fire rate";
    // Nine more frames after the one above make 1.0 s since the start, which is the fireDuration.
    clock.Run(9, 0.1f);
    WeaponStep(w);
    EXPECT_FALSE(w.isFiring) << "after fireDuration";
}

// The weapon is mounted well above the ground and its waves move slowly, so the drop to ground
// level and the distance covered in a frame are easy to read from positions.
class WaveTest : public KindFixture {
protected:
    WaveTest() {
        // The wave needs a prefab with a trigger box of its own, because it finds the units it
        // hits by touching them as it rolls.
        Bullets({"wave1"}, {{"wave1", R"({"name": "wave1", "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [2, 1, 1]}]})"}});
    }
    // A stun weapon mounted 5 high: waves of speed 4 and the given knock-back.
    TestUnit Shaker(int hitBack) {
        return Enlist(UnitSpec("tower")
                          .Team(UnitTeam::Friend)
                          .At({0, 5, 0})
                          .Turret<StunWeapon>("gun", [hitBack](StunWeapon& w, WeaponAttr& a) {
                              GunNumbers{.bulletSpeed = 4}.ApplyTo(a);
                              Deals(w, a, 10);
                              w.bullet = "wave1";
                              w.hitBack = hitBack;
                              w.bulletLifeTime = 2;
                          }));
    }
    // The target is set before Fire, which also gets the position. Returns the last wave found in
    // the scene, or null if there is none; the tests release a single wave, so there is no doubt
    // which one it is.
    static WaveBullet* Release(StunWeapon& w, const TestUnit& at) {
        w.target = at.unit->GetUnitId();
        w.Fire(at.go->transform()->position());
        std::vector<WaveBullet*> waves;
        engine::GameObject::FindObjectsOfType(waves);
        return waves.empty() ? nullptr : waves.back();
    }
};

// The target lies 5 away in the direction (0.6, 0, 0.8), and a speed of 4 makes that (2.4, 0,
// 3.2). The height of 5 between weapon and target does not enter the direction.
TEST_F(WaveTest, AWaveRollsLevelFromTheGroundBelowItsWeaponTowardTheTarget) {
    TestUnit tower = Shaker(0);
    TestUnit orc = Foe("orc", {3, 0, 4});
    tower.WeaponAs<StunWeapon>()->weaponAttr->extraBulletLiftTime = 0.5f;
    clock.Step(0.1f);
    WaveBullet* wave = Release(*tower.WeaponAs<StunWeapon>(), orc);
    ASSERT_NE(wave, nullptr);
    EXPECT_TRUE(Near(wave->transform()->position(), {0, 0, 0})) << "at ground level below the weapon";
    EXPECT_TRUE(Near(wave->moveSpeed, {2.4f, 0, 3.2f})) << "level, at bulletSpeed";
    EXPECT_EQ(wave->lifeTime, 2.5f) << "bulletLifeTime + extraBulletLiftTime";
    clock.Step(0.25f);
    EXPECT_TRUE(Near(wave->transform()->position(), {0.6f, 0, 0.8f}));
    // After 1.5 s in all the wave has rolled 6, past the orc at 5. It overlapped the orc on the
    // way but may count it once.
    clock.Run(5, 0.25f);
    EXPECT_EQ(HitsOn(orc), 1) << "damage only, with stun 0";
    EXPECT_EQ(buffs.size(), 0u);
    // The ten frames since the release add up to the lifetime of 2.5 s.
    clock.Run(4, 0.25f);
    EXPECT_EQ(InUse("wave1"), 0) << "back at the end of its lifetime";
}

// The buff carries the wave's own velocity as its vector, so units are pushed the way the wave
// rolls: here straight along z at 4.
TEST_F(WaveTest, AStrongWaveKnocksEachUnitBackAlongItsWayForOneSecond) {
    TestUnit tower = Shaker(2);
    TestUnit orc = Foe("orc", {0, 0, 3});
    clock.Step(0.1f);
    Release(*tower.WeaponAs<StunWeapon>(), orc);
    clock.Run(6, 0.25f);
    // These checks stop the test, since the lines below read the first record and the first buff
    // and would fail on empty lists.
    ASSERT_EQ(HitsOn(orc), 1);
    ASSERT_EQ(buffs.size(), 1u);
    EXPECT_EQ(buffs.records()[0].type, static_cast<int32_t>(BuffType::HitBack2));
    EXPECT_EQ(buffs.records()[0].duration, 1);
    ASSERT_FALSE(orc.buffs->buffs.empty());
    EXPECT_TRUE(Near(orc.buffs->buffs.front()->args->valueVector, {0, 0, 4}));
}

TEST_F(WaveTest, AWaveThatReachesWaterGoesBack) {
    // Water whose surface lies below 0 and above the ground under it.
    Slab("Water", -0.2f);
    Slab("Ground", -1);
    TestUnit tower = Shaker(0);
    TestUnit orc = Foe("orc", {0, 0, 8});
    clock.Step(0.1f);
    // Makes sure that a wave was released at all; without this, finding none in use after the next
    // frame would prove nothing.
    ASSERT_NE(Release(*tower.WeaponAs<StunWeapon>(), orc), nullptr);
    clock.Step(0.1f);
    EXPECT_EQ(InUse("wave1"), 0);
}

// A bomb is tied to the spot where its target stood at StartFire. The marker appears there at
// once, the explosion follows from the timer, and neither depends on the firing, which is over
// after 1 s.
class NBombTest : public KindFixture {
protected:
    NBombTest() { Bullets({"bullet1", "seedbomb"}); }
    // A bomb weapon: reload 6 s (3 shortened by the scripts), firing 1 s, explosions of radius 2.
    TestUnit Bomber() {
        return Tower<NBombWeapon>([](NBombWeapon& w, WeaponAttr& a) {
            a.initReloadTime = 6;
            a.initMaxAmmo = 1;
            a.initExploseRange = 2;
            w.fireDuration = 1;
            w.decReloadTime = 3;
        });
    }
};

// The orc is moved 12 away after the start, while the bystander stays 1 from the marked spot and
// inside the radius of 2. The damage therefore shows whether the bomb kept to the place or
// followed the unit.
TEST_F(NBombTest, TheSpotExplodes77TicksAfterTheStartWhereverTheTargetWent) {
    TestUnit tower = Bomber();
    TestUnit orc = Foe("orc", {0, 0, 8});
    TestUnit bystander = Foe("bystander", {1, 0, 8});
    clock.Step(1.f / 15);
    NBombWeapon& w = *tower.WeaponAs<NBombWeapon>();
    w.target = orc.unit->GetUnitId();
    w.StartFire();
    EXPECT_EQ(Spawned("seedbomb"), 1);
    EXPECT_TRUE(Near(spawns.records().back().position, {0, 0, 8}));
    EXPECT_EQ(w.GetCurReloadTime(), 0);
    EXPECT_EQ(w.GetOriginReloadTime(), 6) << "the full reload";
    orc.go->transform()->SetPosition({0, 0, 20});
    const uint32_t start = timer->index();
    // The limit of 100 ticks ends the loop even if no explosion comes; the tick check after it
    // then fails.
    while (damage.size() == 0 && timer->index() < start + 100)
        clock.Step(1.f / 15);
    EXPECT_EQ(timer->index() - start, 77u) << "5.2 s in ticks of 1/15 s";
    EXPECT_EQ(HitsOn(bystander), 1);
    EXPECT_EQ(HitsOn(orc), 0) << "it moved away";
}

// The host falls 3 s after the start, with the bomb already on its way. The 4 s that follow carry
// the clock well past the 5.2 s at which it would have gone off.
TEST_F(NBombTest, NoExplosionOnceTheHostHasFallen) {
    TestUnit tower = Bomber();
    TestUnit orc = Foe("orc", {0, 0, 8});
    clock.Step(1.f / 15);
    NBombWeapon& w = *tower.WeaponAs<NBombWeapon>();
    w.target = orc.unit->GetUnitId();
    w.StartFire();
    clock.RunFor(3, 1.f / 15);
    Kill(tower);
    clock.RunFor(4, 1.f / 15);
    EXPECT_EQ(damage.size(), 0u);
}

// The single shot is taken when the firing ends, not when it begins, so the reload cannot start
// before then. The first reload is 6 - 3 = 3 s, while the ones that follow a firing take the full
// 6 s.
TEST_F(NBombTest, TheReloadRunsOnlyWithAnEmptyMagazineWhileTheBattleIsReady) {
    TestUnit tower = Bomber();
    TestUnit orc = Foe("orc", {0, 0, 8});
    NBombWeapon& w = *tower.WeaponAs<NBombWeapon>();
    EXPECT_EQ(w.GetOriginReloadTime(), 3) << "the first reload, shortened by decReloadTime";
    clock.Step(0.25f);
    w.target = orc.unit->GetUnitId();
    w.StartFire();
    clock.Step(0.25f);
    w.Fire();
    EXPECT_TRUE(w.isFiring);
    EXPECT_EQ(w.GetCurReloadTime(), 0) << "the magazine is not empty yet";
    // One more second puts the clock past the firing duration of 1 s, so this call to Fire ends
    // the firing and empties the magazine.
    clock.Run(4, 0.25f);
    w.Fire();
    EXPECT_FALSE(w.isFiring);
    EXPECT_EQ(w.weaponAttr->ammo, 0);
    // Holding stops the progress without losing it: this second adds nothing, the next one adds 1
    // s, and the 20 frames at the end supply the other 5 of the 6 s.
    agent->SetBattleReady(false);
    clock.Run(4, 0.25f);
    EXPECT_EQ(w.GetCurReloadTime(), 0) << "held while the battle is not ready";
    agent->SetBattleReady(true);
    clock.Run(4, 0.25f);
    EXPECT_FLOAT_EQ(w.GetCurReloadTime(), 1);
    clock.Run(20, 0.25f);
    EXPECT_EQ(w.weaponAttr->ammo, 1) << "loaded after 6 s";
}

// Started twice to show that the message is written once and not for each attempt.
TEST_F(NBombTest, AStartWithoutATargetDoesNothingAndSaysSo) {
    TestUnit tower = Bomber();
    clock.Step(0.25f);
    NBombWeapon& w = *tower.WeaponAs<NBombWeapon>();
    w.StartFire();
    w.StartFire();
    EXPECT_FALSE(w.isFiring);
    EXPECT_EQ(Spawned("seedbomb"), 0);
    EXPECT_EQ(log.Count("without a live target"), 1) << log.Dump();
}

// Values written by the script are read back from the C++ objects, and the other way round, which
// shows that the script works on the weapons themselves and not on copies.
TEST_F(NBombTest, ScriptsReachTheVariantsByTheirOwnNames) {
    TestUnit tower = Bomber();
    TestUnit orc = Foe("orc", {0, 0, 8});
    TestUnit hero =
        Tower<ParabolaWeaponImpact>({}, [](engine::GameObject& go) { go.AddComponent<HeroAttr>(); });
    clock.Step(0.25f);
    NBombWeapon& w = *tower.WeaponAs<NBombWeapon>();
    w.target = orc.unit->GetUnitId();
    // The script gets a plain pointer to a weapon that the unit owns, so the tower has to outlive
    // the calls below.
    Lua().SetGlobal("bomb", &w);
    Lua().SetGlobal("shell", hero.WeaponAs<ParabolaWeaponImpact>());
    Lua().DoString(
        "bomb.decReloadTime = 1 bomb:StartFire() "
        "shell.flyHeight = 3 shell.m_offsetDis = -2 shell.damageRate = 0.5 "
        "shell:SetTarget(Battle.UnitTeam.Enemy) shell.targetPosition = Vector3(1, 2, 3)",
        "test");
    EXPECT_EQ(w.decReloadTime, 1);
    EXPECT_TRUE(w.isFiring);
    // Lua writes a float with its decimal part, so the text is "6.0" and not "6". It is 6 because
    // the script's own StartFire has already switched to the full reload.
    EXPECT_EQ(Lua().DoString("return bomb:GetOriginReloadTime()", "test").ToString(), "6.0");
    EXPECT_EQ(Lua().DoString("return bomb:GetCurReloadTime()", "test").ToString(), "0.0");
    ParabolaWeaponImpact& s = *hero.WeaponAs<ParabolaWeaponImpact>();
    EXPECT_EQ(s.flyHeight, 3);
    EXPECT_EQ(s.m_offsetDis, -2);
    EXPECT_EQ(s.damageRate, 0.5f);
    EXPECT_EQ(s.targetTeam, UnitTeam::Enemy);
    EXPECT_TRUE(Near(s.targetPosition, {1, 2, 3}));
}

}  // namespace
