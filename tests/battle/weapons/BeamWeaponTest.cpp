// The beam weapons: the beam's ray, its fire rate, beam time, ramp and reload; the boss beam; the sweeps; the
// staged dragon laser and the commander beam.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "battle/attributes/Attr.h"
#include "battle/attributes/HeroAttr.h"
#include "battle/projectiles/KindKit.h"
#include "battle/weapons/RaySweepWeapon.h"
#include "battle/weapons/RaySweepWeapon1.h"
#include "battle/weapons/RayWeapon.h"
#include "battle/weapons/RayWeaponBoss.h"
#include "battle/weapons/Weapon120.h"
#include "battle/weapons/Weapon130.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystemRenderer.h"

using namespace kindtest;

namespace {

// A beam object whose stretched renderer shows the beam's length.
constexpr const char* kBeamTemplate =
    R"({"name": "bullet1", "components": [{"type": "ParticleSystemRenderer"}]})";

// Every test here works on the kit's `damage`, `clock` and `rng`. The usual order is to build the
// tower, place its foes, let one 0.1 s frame pass, and then fetch the weapon and drive it.
class BeamTest : public KindFixture {
protected:
    BeamTest() {
        StartFight();
        Bullets({"bullet1", "impact1", "flash1"}, {{"bullet1", kBeamTemplate}});
    }

    // A beam tower: 10 a hit every 0.25 s, `beamTime` seconds of beam, a 1 s reload.
    template <class W = RayWeapon>
    TestUnit Beam(std::type_identity_t<std::function<void(W&, WeaponAttr&)>> more = {}, float beamTime = 2) {
        // GunNumbers goes in first and `more` after it, so a test can override single numbers such
        // as the fire rate and keep the rest.
        return Tower<W>([more, beamTime](W& w, WeaponAttr& a) {
            GunNumbers{.fireRate = 0.25f, .maxAmmo = beamTime, .reloadTime = 1}.ApplyTo(a);
            if (more) more(w, a);
        });
    }
    // Steps the beam until it fires, then `frames` frames of `dt`; the times of its hits on `u`.
    std::vector<float> Hits(Weapon& w, const TestUnit& u, int frames, float dt) {
        // The time is read after WeaponStep and before the clock moves, so hits of one step share
        // one time stamp. Records for other units are skipped by uid, which lets a test watch one
        // unit among several.
        std::vector<float> at;
        for (int i = 0; i < frames; ++i) {
            // The damage log keeps growing over the test, so the new entries are those from this
            // size onwards.
            const size_t before = damage.size();
            WeaponStep(w);
            for (size_t k = before; k < damage.size(); ++k)
                if (damage.records()[k].targetUid == u.unit->GetUnitId()->uid)
                    at.push_back(engine::Time::time());
            clock.Step(dt);
        }
        return at;
    }
    // A beam without a renderer gives -1, which no length check here can mistake for a real
    // length.
    static float Length(const RayWeapon& w) {
        const engine::ParticleSystemRenderer* r = w.bulletPsr.Get();
        return r ? r->lengthScale() : -1;
    }
    // An object that is gone counts as hidden, just as one that is switched off.
    static bool Shown(const engine::Ref<engine::GameObject>& go) {
        return go.Get() && go.Get()->activeSelf();
    }
};

// With frames of 0.1 s the 0.25 s interval is first exceeded on the third frame, so hits come at
// the closest 0.3 s apart. Twelve frames leave room for about four of them, and three are asked
// for.
TEST_F(BeamTest, TheBeamHitsAtItsFireRateWhileItsTimeDrainsEveryFrame) {
    TestUnit tower = Beam();
    TestUnit orc = Foe("orc", {0, 0, 6});
    clock.Step(0.1f);
    auto& w = Gun<RayWeapon>(tower);
    const std::vector<float> at = Hits(w, orc, 12, 0.1f);
    ASSERT_GE(at.size(), 3u);
    // The small allowance covers the rounding of the summed frame times.
    for (size_t i = 1; i < at.size(); ++i)
        EXPECT_GE(at[i] - at[i - 1], 0.25f - 1e-4f) << "at most one hit per fire-rate interval";
    EXPECT_TRUE(w.isFiring);
    // Twelve steps cost 1.1 s of beam, not 1.2 s: one of them spends nothing.
    EXPECT_NEAR(w.weaponAttr->ammo, 2 - 1.1f, 1e-3f) << "every firing frame spends its time";
    EXPECT_TRUE(Shown(w.bulletGo));
    // The beam ends on the orc's box, which faces the muzzle 5 ahead of it.
    EXPECT_NEAR(Length(w), 5, 0.05f);
}

// The orc stands at z 8, straight behind the wall, so a beam that ignored the wall would reach it
// and leave records.
TEST_F(BeamTest, AnObstacleOnTheMaskStopsTheBeamThereAndTakesNoDamage) {
    TestUnit tower = Beam();
    TestUnit orc = Foe("orc", {0, 0, 8});
    engine::GameObject* wall = engine::GameObject::Create("wall");
    // The layer is what puts the wall on the beam's mask. Without it the wall would not be the
    // obstacle this test is about.
    wall->SetLayer(engine::LayerMask::NameToLayer("Ground"));
    wall->transform()->SetPosition({0, 1, 3});
    wall->AddComponent<engine::BoxCollider>()->SetSize({4, 4, 1});
    clock.Step(0.1f);
    auto& w = Gun<RayWeapon>(tower);
    EXPECT_TRUE(Hits(w, orc, 8, 0.1f).empty());
    // The log as a whole must be empty, which covers the wall as well as the orc.
    EXPECT_EQ(damage.size(), 0u);
    EXPECT_NEAR(Length(w), 2.0f, 0.05f) << "from the muzzle at z 0.5 to the wall's face at z 2.5";
    // A blocked beam still burns its time: after eight frames more than 0.5 of the 2 s must be
    // gone, although nothing was hurt.
    EXPECT_LT(w.weaponAttr->ammo, 2 - 0.5f);
}

// With host damage 50, a growth of 0.1 adds 5 per 0.2 s and the limit of 0.3 caps the sum at 15.
// That gives 5, 10, 15 and then no more.
TEST_F(BeamTest, TheBonusGrowsEachFifthOfASecondUpToTheTemplatesLimit) {
    TestUnit tower = Beam([](RayWeapon&, WeaponAttr& a) {
        a.initRayExtraDamage = 0.1f;
        a.initRayExtraDamageLimit = 0.3f;
    });
    tower.attr->damage = 50;
    // Were this current number the cap, it would allow 5 × 50 = 250 and the bonus would go on to
    // 20 and 25. The cap of 15 shows that the init number is the one used.
    tower.weapons[0]->weaponAttr.Get()->extraRayDamageLimit = 5;  // upgrades do not move the cap
    TestUnit orc = Foe("orc", {0, 0, 6});
    clock.Step(0.1f);
    auto& w = Gun<RayWeapon>(tower);
    ASSERT_TRUE(WeaponStep(w));
    std::vector<float> bonus;
    for (int i = 0; i < 5; ++i) {
        clock.Step(0.2f);
        // The bonus is read once the clock has moved and before the weapon steps again, so each
        // entry belongs to one more 0.2 s of beam.
        bonus.push_back(w.extraDamage);
        WeaponStep(w);
    }
    const float expected[] = {5, 10, 15, 15, 15};
    for (size_t i = 0; i < bonus.size(); ++i)
        EXPECT_NEAR(bonus[i], expected[i], 1e-4f) << "after step " << i + 1;
    w.StopFire();
    // Stopping throws the bonus away, so the next firing has to build it up from zero.
    EXPECT_EQ(w.extraDamage, 0);
    EXPECT_FALSE(Shown(w.bulletGo));
}

// The limited turning speed is what makes the aim fail here: at 90 degrees a second, one 0.1 s
// frame covers a tenth of the quarter turn.
TEST_F(BeamTest, ABeamThatLosesItsAimStopsAtOnce) {
    TestUnit tower = Beam([](RayWeapon&, WeaponAttr& a) { a.initAimRotateSpeed = 90; });
    TestUnit orc = Foe("orc", {0, 0, 6});
    clock.Step(0.1f);
    auto& w = Gun<RayWeapon>(tower);
    Drive(w, 3, 0.1f);
    ASSERT_TRUE(w.isFiring);
    orc.go->transform()->SetPosition({6, 0, 0});  // a quarter turn away: 9 degrees a frame is not enough
    // A single step separates the move from the checks, so the beam may not linger for even one
    // more step.
    WeaponStep(w);
    EXPECT_FALSE(w.isFiring);
    EXPECT_FALSE(Shown(w.bulletGo));
}

// The reload of 1 s is divided by the host's speed of 2, giving 0.5 s or five frames. With a combo
// rate of 1 the beam is full again after one frame.
TEST_F(BeamTest, AnEmptyBeamReloadsAtTheHostsSpeedOrOnTheNextFrameOnACombo) {
    struct Case {
        float comboRate;
        int reloadFrames;  // frames of 0.1 s after the beam ran dry until it is full again
    };
    for (const Case c : {Case{0, 5}, Case{1, 1}}) {
        // 0.35 s is no whole number of frames: the fourth frame would take the beam time to -0.05.
        // That is why the check for exactly 0 below matters, as it shows that the time is cut off
        // at zero.
        TestUnit tower = Beam({}, 0.35f);
        tower.attr->speed = 2;  // a 1 s reload in 0.5 s
        tower.attr->comboRate = c.comboRate;
        TestUnit orc = Foe("orc", {0, 0, 6});
        clock.Step(0.1f);
        auto& w = Gun<RayWeapon>(tower);
        Drive(w, 1, 0.1f);
        ASSERT_TRUE(w.isFiring);
        for (int i = 0; i < 10 && w.isFiring; ++i) {
            WeaponStep(w);
            // The clock stands still once the beam has stopped, so the reload frames below are
            // counted from the very moment it ran dry. The limit of ten rounds keeps a beam that
            // won't stop from hanging the test.
            if (w.isFiring) clock.Step(0.1f);
        }
        EXPECT_FALSE(w.isFiring) << "the beam stops when its time is spent";
        EXPECT_EQ(w.weaponAttr->ammo, 0);
        EXPECT_FALSE(w.IsStateValid());
        int reload = 0;
        // The limit of 20 frames ends the wait if the reload never comes, and the count then fails
        // the check below.
        while (!(w.weaponAttr->ammo > 0) && reload < 20) {
            clock.Step(0.1f);
            ++reload;
        }
        // An ordinary reload may be one frame off, since 0.5 s is summed up from 0.1 s frames. The
        // combo reload has to come on exactly the first frame.
        EXPECT_NEAR(reload, c.reloadFrames, c.comboRate > 0 ? 0 : 1) << c.comboRate;
        EXPECT_NEAR(w.weaponAttr->ammo, 0.35f, 1e-6f);
        // Both go before the next round, which puts a new tower and a new orc in the same places.
        Leave(orc);
        Leave(tower);
    }
}

// The bat and the ally stand about 1 from the orc, well inside the range of 2, so distance can't
// be what spares either of them. The bat carries another tag and the ally another layer.
TEST_F(BeamTest, AnAreaBeamHitsEveryUnitTheMaskLetsThroughWhateverItsTags) {
    TestUnit tower = Beam([](RayWeapon&, WeaponAttr& a) { a.initExploseRange = 2; });
    TestUnit orc = Foe("orc", {0, 0, 6});
    TestUnit bat = Foe("bat", {1, 0, 6.5f}, UnitTag::Air);
    TestUnit ally = Enlist(UnitSpec("ally").Team(UnitTeam::Friend).At({-1, 0, 6}).Box({1, 2, 1}, {0, 1, 0}));
    clock.Step(0.1f);
    auto& w = Gun<RayWeapon>(tower);
    Drive(w, 4, 0.1f);
    EXPECT_GT(HitsOn(orc), 0);
    EXPECT_EQ(HitsOn(bat), HitsOn(orc)) << "no tag test";
    EXPECT_EQ(HitsOn(ally), 0) << "the friend layer is not on the mask";
    // The friend layer is added to the bits already there, so the enemies stay on the mask.
    // Nothing else changes between the two drives, so the ally's hits can come from the mask
    // alone.
    w.bulletLayerMask = w.bulletLayerMask.value | engine::LayerMask::GetMask({"Friend"});
    Drive(w, 4, 0.1f);
    EXPECT_GT(HitsOn(ally), 0);
}

// One step is enough to start the beam, and the flash has to be spawned exactly once by then.
TEST_F(BeamTest, TheBossBeamFlashesAtItsStartAndKeepsNoTargetWhenItStops) {
    TestUnit boss = Beam<RayWeaponBoss>([](RayWeaponBoss& w, WeaponAttr&) { w.fireEffect = "flash1"; });
    TestUnit orc = Foe("orc", {0, 0, 6});
    clock.Step(0.1f);
    auto& w = Gun<RayWeaponBoss>(boss);
    ASSERT_TRUE(WeaponStep(w));
    EXPECT_EQ(Spawned("flash1"), 1);
    w.StopFire();
    EXPECT_EQ(w.target, nullptr);
}

class RaySweepTest : public BeamTest {};

// The end point is (5 + extra) away from the origin at the drawn angle, measured from x towards z:
// angle 0 with extra 2 gives (7, 0, 0), and π/2 with extra 4 gives (0, 0, 9). The sweep starts at
// the target and heads for that point.
TEST_F(RaySweepTest, WithoutASecondUnitTheSweepHeadsForARandomPointFiveToNineFromTheOrigin) {
    TestUnit tower = Beam<RaySweepWeapon>();
    TestUnit orc = Foe("orc", {0, 0, 6});
    auto& w = Gun<RaySweepWeapon>(tower);
    w.target = orc.unit->GetUnitId();
    struct Case {
        float angle;
        // The extra distance runs from 0 to 4, which with the fixed 5 gives the range of five to
        // nine.
        int extra;
        engine::Vector3 end;
    };
    const float pi = std::numbers::pi_v<float>;
    for (const Case& c : {Case{0, 2, {7, 0, 0}}, Case{pi / 2, 4, {0, 0, 9}}, Case{pi, 0, {-5, 0, 0}}}) {
        // The search finds only the target (excluded), then the angle and the distance.
        rng.Script({Draw::Int(0, 1, 0), Draw::Float(0, 2 * pi, c.angle), Draw::Int(0, 5, c.extra)});
        w.StartSweep();
        // The expected direction runs from the orc at (0, 0, 6) to the end point. For (0, 0, 9)
        // that is (0, 0, 3), or (0, 0, 1) once normalized.
        engine::Vector3 d = c.end - engine::Vector3{0, 0, 6};
        d.y = 0;
        EXPECT_TRUE(Near(w.targetPos, {0, 0, 6}));
        EXPECT_TRUE(Near(w.dir, d.Normalized())) << c.angle;
    }
}

// The other foe stands 4 to the right of the target at the same depth, so the direction is a plain
// (1, 0, 0), and no draws are scripted for it.
TEST_F(RaySweepTest, ASecondUnitInRangeIsWhereTheSweepHeads) {
    TestUnit tower = Beam<RaySweepWeapon>();
    TestUnit orc = Foe("orc", {0, 0, 6});
    TestUnit other = Foe("other", {4, 0, 6});
    auto& w = Gun<RaySweepWeapon>(tower);
    w.target = orc.unit->GetUnitId();
    w.StartSweep();
    EXPECT_TRUE(Near(w.dir, {1, 0, 0}));
}

// Fifteen frames at a fire rate of 0.1 s would allow many hits on a unit that stays under the
// beam. `targets` remembers who was struck, and stopping opens the way for a second hit. The beam
// time of 5 s outlasts the 1.5 s drive, so the beam doesn't end by itself.
TEST_F(RaySweepTest, AnAreaSweepHitsAUnitUnderItOncePerSweep) {
    TestUnit tower = Beam<RaySweepWeapon>(
        [](RaySweepWeapon& w, WeaponAttr& a) {
            a.initExploseRange = 2;
            a.initFireRate = 0.1f;
            w.sweepSpeed = 0;  // the beam stays on the unit
        },
        5);
    TestUnit orc = Foe("orc", {0, 0, 6});
    clock.Step(0.1f);
    auto& w = Gun<RaySweepWeapon>(tower);
    Drive(w, 15, 0.1f);
    ASSERT_TRUE(w.isFiring);
    EXPECT_EQ(HitsOn(orc), 1);
    EXPECT_EQ(w.targets.size(), 1u);
    w.StopFire();
    Drive(w, 5, 0.1f);
    EXPECT_EQ(HitsOn(orc), 2) << "a new sweep hits it again";
}

// The beam time is 4 / 2 = 2 s. Half of it, 1 s at a speed of 2, puts the start 2 to the left of
// the orc, so the orc is crossed at half time.
TEST_F(RaySweepTest, TheHerosSweepCrossesItsTargetAtRightAnglesAndDealsItsSkillValue) {
    TestUnit hero = Tower<RaySweepWeapon1>(
        [](RaySweepWeapon1& w, WeaponAttr& a) {
            GunNumbers{.fireRate = 0.1f, .maxAmmo = 4}.ApplyTo(a);
            w.sweepSpeed = 2;
        },
        [](engine::GameObject& go) { go.AddComponent<HeroAttr>()->skill1Args = {70}; });
    TestUnit orc = Foe("orc", {0, 0, 6});
    auto& w = Gun<RaySweepWeapon1>(hero);
    w.target = orc.unit->GetUnitId();
    w.StartSweep();
    // (0, 0, 6) × up is (−6, 0, 0): from 2 to the left of the orc (half the beam time) across to the right.
    EXPECT_TRUE(Near(w.targetPos, {-2, 0, 6}));
    EXPECT_TRUE(Near(w.dir, {1, 0, 0}));
    EXPECT_FLOAT_EQ(w.weaponAttr->ammo, 2) << "maxAmmo / sweepSpeed";
    // The hit is dealt by a direct call, so the amount is tested apart from the sweep's path. The
    // 70 comes from skill1Args on the HeroAttr added above.
    w.DamageTarget(orc.unit->GetUnitId());
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_FLOAT_EQ(damage.records()[0].amount, 70);
}

class DragonLaserTest : public BeamTest {
protected:
    // The base constructor has run by now, so the fight is already started when the staged beams
    // and their hit effects are registered.
    DragonLaserTest() {
        Bullets({"dragonlaser1_1", "dragonlaser1_2", "dragonlaser1_3", "dragonlaser1_4", "dragonlaser1_5",
                 "dragonlaser1_6", "dragonlaser2hit", "dragonlaser4hit", "dragonlaser5hit",
                 "dragonlaser6hit"});
    }
    TestUnit Dragon(bool commander) {
        // The beam time of 100 s is far longer than any drive below, so no reload breaks into the
        // count of stages. `commander` decides between the staged laser and the plain beam.
        TestUnit u = Beam<Weapon120>(
            [](Weapon120& w, WeaponAttr& a) {
                a.initDamageRate = 1;
                w.damageIncRate = 0.2f;
            },
            100);
        u.attr->damage = 10;
        u.attr->activeCommander = commander;
        return u;
    }
    // The last record counts whoever it struck, so this suits tests with a single foe. Without a
    // record it gives 0.
    float LastAmount() const { return damage.records().empty() ? 0 : damage.records().back().amount; }
};

TEST_F(DragonLaserTest, OnOneTargetTheStageRisesEveryThreeSecondsUpToFiveAndDoublesTheDamage) {
    TestUnit dragon = Dragon(true);
    TestUnit orc = Foe("orc", {0, 0, 6});
    clock.Step(0.1f);
    auto& w = Gun<Weapon120>(dragon);
    Drive(w, 5, 0.1f);
    EXPECT_EQ(w.incIndex, 0);
    EXPECT_FLOAT_EQ(LastAmount(), 10);
    EXPECT_EQ(w.newBulletGo.Get(), w.bullets[0].Get());
    // Together with the five frames before, this makes 16.5 s of beam, past the 15 s that five
    // rises of 3 s each take.
    Drive(w, 160, 0.1f);
    EXPECT_EQ(w.incIndex, 5);
    EXPECT_FLOAT_EQ(LastAmount(), 20) << "(1 + 0.2 × 5) × 10, without the beam's bonus";
    // The current beam and the current impact are taken from the same index, so the two change
    // stage together.
    EXPECT_EQ(w.newBulletGo.Get(), w.bullets[5].Get());
    EXPECT_EQ(w.newImpactGo.Get(), w.bulletImpacts[5].Get());
    EXPECT_FALSE(Shown(w.bullets[4])) << "the earlier stage's beam is hidden";
    EXPECT_EQ(Spawned("dragonlaser1_1"), 1) << "the stage objects are asked for once";
}

// Seventy frames are 7 s: the rises at 3 s and 6 s have passed and the one at 9 s has not, hence
// stage 2.
TEST_F(DragonLaserTest, ANewTargetStartsAtStageZeroAndGoingBackDoesNotRestoreTheStage) {
    TestUnit dragon = Dragon(true);
    TestUnit orc = Foe("orc", {0, 0, 6});
    TestUnit ogre = Foe("ogre", {1, 0, 6});
    clock.Step(0.1f);
    auto& w = Gun<Weapon120>(dragon);
    // Two foes stand in reach, so the target is set by hand before each start instead of being
    // left to the weapon's choice.
    w.target = orc.unit->GetUnitId();
    w.StartFire();
    Drive(w, 70, 0.1f);
    ASSERT_EQ(w.incIndex, 2);
    w.StopFire();
    w.StartFire();
    EXPECT_EQ(w.incIndex, 2) << "the same target goes on at its stage";
    w.StopFire();
    w.target = ogre.unit->GetUnitId();
    w.StartFire();
    EXPECT_EQ(w.incIndex, 0);
    w.StopFire();
    // The stage belongs to the target fired at last. The ogre in between wiped the orc's stage 2,
    // so the orc starts from zero again.
    w.target = orc.unit->GetUnitId();
    w.StartFire();
    EXPECT_EQ(w.incIndex, 0);
}

// The growth is set on the current number and the limit on the init number, the same one that caps
// the bonus in the ramp test above.
TEST_F(DragonLaserTest, WithoutTheSkillItIsThePlainBeamWithItsBonusAndTwoSecondSeed) {
    TestUnit dragon = Dragon(false);
    dragon.weapons[0]->weaponAttr.Get()->extraRayDamage = 0.1f;
    dragon.weapons[0]->weaponAttr.Get()->initRayExtraDamageLimit = 1;
    TestUnit orc = Foe("orc", {0, 0, 6});
    clock.Step(0.1f);
    auto& w = Gun<Weapon120>(dragon);
    Drive(w, 40, 0.1f);
    EXPECT_TRUE(w.bullets.empty());
    // With no staged objects, the object in use has to be the plain beam's own.
    EXPECT_EQ(w.newBulletGo.Get(), w.bulletGo.Get());
    EXPECT_EQ(w.incIndex, 0);
    EXPECT_GT(LastAmount(), 10) << "the beam's bonus";
    const float drawn = w.lastSetSeed;
    // The 4 s drive crosses the 2 s mark, and the 0.1 below it allows for one frame.
    EXPECT_GT(drawn, 1.9f) << "a new seed after 2 s";
}

class CommanderBeamTest : public BeamTest {};

TEST_F(CommanderBeamTest, DealsItsRateOfTheFirstWeaponsDamageAndNeedsTheSkill) {
    TestUnit tower =
        Enlist(UnitSpec("tower")
                   .Team(UnitTeam::Friend)
                   .Weapon<RangeWeapon>("main", [](RangeWeapon& w, WeaponAttr& a) { Deals(w, a, 20); })
                   .Turret<Weapon130>("skill", [](Weapon130& w, WeaponAttr& a) {
                       GunNumbers{.fireRate = 0.25f, .maxAmmo = 5}.ApplyTo(a);
                       a.initDamageRate = 0.5f;
                       w.targetTag = UnitTag::Land;
                   }));
    TestUnit orc = Foe("orc", {0, 0, 6});
    clock.Step(0.1f);
    // This must stop the test on failure, since the next line dereferences the same pointer.
    ASSERT_NE(tower.WeaponAs<Weapon130>(1), nullptr) << "the skill beam is the second weapon";
    auto& w = *tower.WeaponAs<Weapon130>(1);
    // The commander flag is the one thing that changes between the two CanFire checks, so it alone
    // decides the answer.
    EXPECT_FALSE(w.CanFire());
    tower.attr->activeCommander = true;
    ASSERT_TRUE(w.CanFire());
    w.DamageTarget(orc.unit->GetUnitId());
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_FLOAT_EQ(damage.records()[0].amount, 10);
}

}  // namespace
