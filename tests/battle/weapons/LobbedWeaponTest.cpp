// The lobbed weapons: the arc's launch direction and end point, the re-targeting, and the hero's impact
// shell with its pulsing stun field.
#include <gtest/gtest.h>

#include "battle/attributes/HeroAttr.h"
#include "battle/pool/AutoDespawn.h"
#include "battle/projectiles/KindKit.h"
#include "battle/shields/ForceField.h"
#include "battle/units/Util.h"
#include "battle/weapons/ParabolaWeapon.h"
#include "battle/weapons/ParabolaWeaponImpact.h"
#include "engine/physics/CollisionWorld.h"

using namespace kindtest;

namespace {

// Checks lobbed weapons by calling their launch and hit methods directly, without flying a shell.
// Hero builds a tower with the impact weapon, Strike reports a hit on a unit to it, and the clock
// is then stepped so that the stun field can pulse. Results are read from the shared damage, buff
// and spawn records, which a test clears after its setup when exact totals matter. Frames last
// 1/15 s, so pulse times are compared in whole timer ticks.
class LobbedWeaponTest : public KindFixture {
protected:
    LobbedWeaponTest() { Bullets({"bullet1", "impact1", "lightninghit1", "shield_hit1"}); }

    // The hero's impact shell: skill damage 50, a stun field of `field` seconds and radius 3.
    TestUnit Hero(float field) {
        // The first callback sets up the weapon and its attributes, the second adds the hero's own
        // values to the game object. Skill damage 50 with damageRate 0.5 gives the 25 expected of
        // the lightning.
        return Tower<ParabolaWeaponImpact>(
            [field](ParabolaWeaponImpact& w, WeaponAttr& a) {
                a.initStunDuration = field;
                a.initExploseRange = 3;
                w.hitBack = 2;  // the shell has no on-hit effects: never a push
                w.damageRate = 0.5f;
            },
            [](engine::GameObject& go) { go.AddComponent<HeroAttr>()->skill2Args = {50}; });
    }
    // The shell's hit on the unit, as its lob reports it.
    static void Strike(ParabolaWeaponImpact& w, const TestUnit& u) {
        // The hit is looked up one unit above the target's position with the weapon's own layer
        // mask and tag, so a unit the weapon may not strike fails the assertion here.
        engine::RaycastHit hit;
        ASSERT_TRUE(Projectile::HitHolding(u.go->transform()->position() + engine::Vector3{0, 1, 0},
                                           w.bulletLayerMask, w.targetTag, UnitTag::None, hit));
        w.OnBulletHit(hit, engine::Quaternion::identity(), nullptr);
    }
    // Counts recorded stuns and not active ones. A stun lasts 0.7 s but pulses come 7 frames of
    // 1/15 s apart, about 0.47 s, so stuns overlap and the active state could not tell the pulses
    // apart.
    int Stuns(const TestUnit& u) const {
        int n = 0;
        for (const BuffRecord& r : buffs.records())
            n += r.targetUid == u.unit->GetUnitId()->uid && r.type == static_cast<int32_t>(BuffType::Stun);
        return n;
    }
};

TEST_F(LobbedWeaponTest, TheArcsEndIsPushedAlongTheLineButNeverBehindTheMuzzle) {
    struct Case {
        float offset, distance;
        float end;  // distance of the arc's end from the muzzle along the line
    };
    // With offset -5 a target 8 away gives an end at 3, while one 3 away would end at -2, behind
    // the muzzle, so the end stays at 3. Offset 2 moves 10 out to 12.
    const Case cases[] = {{-5, 3, 3}, {-5, 8, 3}, {2, 10, 12}, {0, 6, 6}};
    TestUnit mortar = Tower<ParabolaWeapon>();
    auto& w = Gun<ParabolaWeapon>(mortar);
    const engine::Vector3 start{1, 1, 1};
    // The vector (3, 0, 4) has length 5, so the line runs along (0.6, 0, 0.8).
    const engine::Vector3 along = engine::Vector3{3, 0, 4}.Normalized();
    for (const Case& c : cases) {
        w.m_offsetDis = c.offset;
        for (float height : {0.f, 4.f}) {
            w.flyHeight = height;
            // The call also stores the arc's end in targetPosition, so it has to come before the
            // checks on that field.
            const engine::Vector3 v = w.GetLaunchVelocity(start, start + along * c.distance);
            const engine::Vector3 end = start + along * c.end;
            EXPECT_TRUE(Near(w.targetPosition, end)) << c.offset << " at " << c.distance;
            // The curve's control point is the midpoint raised by the fly height. The velocity is
            // the step from the start to the curve's point at 0.01, a short vector, hence the
            // tight tolerance.
            const engine::Vector3 control = (start + end) / 2 + engine::Vector3{0, height, 0};
            EXPECT_TRUE(Near(v, Util::GetBezierPoint(0.01f, start, control, end) - start, 1e-5f));
            // With height 4 the flattest case is the end at 12: the tangent rises 4 over 6, about
            // 0.55 once normalized, still above the bound of 0.5.
            if (height == 0)
                EXPECT_TRUE(Near(v.Normalized(), along)) << "no height: straight at the (pushed) end";
            else
                EXPECT_GT(v.Normalized().y, 0.5f) << "along the arc's tangent";
        }
    }
}

TEST_F(LobbedWeaponTest, SetTargetPicksTheSideAndItsLayerWithTheGround) {
    TestUnit mortar = Tower<ParabolaWeapon>();
    auto& w = Gun<ParabolaWeapon>(mortar);
    w.SetTarget(UnitTeam::Friend);
    EXPECT_EQ(w.targetTeam, UnitTeam::Friend);
    EXPECT_EQ(w.bulletLayerMask.value, engine::LayerMask::GetMask({"Ground", "Friend"}));
    w.SetTarget(UnitTeam::Enemy);
    EXPECT_EQ(w.bulletLayerMask.value, engine::LayerMask::GetMask({"Ground", "Enemy"}));
    // With no side given the team changes but the mask does not, so the layers of the previous
    // call remain.
    w.SetTarget(UnitTeam::None);
    EXPECT_EQ(w.targetTeam, UnitTeam::None);
    EXPECT_EQ(w.bulletLayerMask.value, engine::LayerMask::GetMask({"Ground", "Enemy"})) << "kept";
}

TEST_F(LobbedWeaponTest, TheImpactFieldStunsAtEachHalfSecondPulseInTicks) {
    struct Case {
        float field;
        int pulses;
    };
    // The counts equal the multiples of 0.5 s strictly below the field: 0.5, 1 and 1.5 for a field
    // of 2, also 2 for 2.2, and none for 0.5 or 0.3.
    const Case cases[] = {{2, 3}, {2.2f, 4}, {0.5f, 0}, {0.3f, 0}};
    for (const Case& c : cases) {
        TestUnit hero = Hero(c.field);
        TestUnit orc = Foe("orc", {0, 0, 8});
        TestUnit far = Foe("far", {0, 0, 12});
        clock.Step(1.f / 15);
        // The records are emptied after the setup step, so the exact totals below belong to this
        // strike alone.
        buffs.Clear();
        damage.Clear();
        spawns.Clear();
        Strike(Gun<ParabolaWeaponImpact>(hero), orc);
        ASSERT_EQ(damage.size(), 1u) << "the explosion's skill damage on the orc alone";
        EXPECT_EQ(damage.records()[0].amount, 50);
        EXPECT_EQ(Spawned("impact1"), 1);
        std::vector<AutoDespawn*> timers;
        engine::GameObject::FindObjectsOfType(timers);
        ASSERT_FALSE(timers.empty());
        EXPECT_EQ(timers.back()->time, c.field) << "the field's effect lasts the stun duration";
        std::vector<uint32_t> at;
        const uint32_t start = timer->index();
        int seen = 0;
        // Stuns are looked for before each step, so one laid by the strike itself is noted at
        // offset 0. Sixty frames are 4 s, longer than the longest field of 2.2 s.
        for (int i = 0; i < 60; ++i) {
            if (Stuns(orc) > seen) {
                seen = Stuns(orc);
                at.push_back(timer->index() - start);
            }
            clock.Step(1.f / 15);
        }
        EXPECT_EQ(Stuns(orc), c.pulses) << c.field;
        // Half a second is 7.5 frames of 1/15 s and counts as 7 whole ticks, so a field of 2 stuns
        // at offsets 0, 7 and 14.
        for (size_t i = 0; i < at.size(); ++i)
            EXPECT_EQ(at[i], 7 * i) << "0.5 s is 7 ticks of the wheel";
        EXPECT_EQ(Stuns(far), 0);
        for (const BuffRecord& r : buffs.records())
            if (r.type == static_cast<int32_t>(BuffType::Stun)) EXPECT_FLOAT_EQ(r.duration, 0.7f);
        EXPECT_EQ(buffs.size(), static_cast<size_t>(c.pulses)) << "no knock-back or other on-hit effect";
        EXPECT_EQ(InUse("impact1"), 0) << "the effect is gone after the field";
        // The next case places its units at the same spots, so these must be gone or they would be
        // struck too.
        hero.go->SetActive(false);
        Leave(orc);
        Leave(far);
    }
}

TEST_F(LobbedWeaponTest, AShellOnAForceFieldShowsTheShieldAndLeavesNoField) {
    TestUnit hero = Hero(2);
    TestUnit shielded = Foe("shielded", {0, 0, 8});
    shielded.go->AddComponent<ForceField>();
    clock.Step(1.f / 15);
    Strike(Gun<ParabolaWeaponImpact>(hero), shielded);
    EXPECT_EQ(Spawned("shield_hit1"), 1);
    EXPECT_EQ(Spawned("impact1"), 0);
    EXPECT_EQ(HitsOn(shielded), 1) << "damage, as it carries a target tag";
    // Thirty frames are 2 s, the full length of the field this hero would otherwise have left.
    clock.Run(30, 1.f / 15);
    EXPECT_EQ(Stuns(shielded), 0);
}

TEST_F(LobbedWeaponTest, ACommandersFieldStrikesOneUnitInsideWithLightningBossesIncluded) {
    TestUnit hero = Hero(1);  // one pulse
    hero.attr->activeCommander = true;
    TestUnit boss = Foe("boss", {0, 0, 8}, UnitTag::Land | UnitTag::Boss);
    clock.Step(1.f / 15);
    damage.Clear();
    // The draw is queued before the strike because the first pulse falls on the tick of the hit.
    rng.Expect(Draw::Int(0, 1, 0));  // the lightning's victim among the one unit inside
    Strike(Gun<ParabolaWeaponImpact>(hero), boss);
    EXPECT_EQ(Stuns(boss), 0) << "a boss is not stunned";
    EXPECT_EQ(Spawned("lightninghit1"), 1);
    // The explosion's 50 is recorded first and the lightning second, so index 1 holds 50 × 0.5 =
    // 25.
    ASSERT_EQ(damage.size(), 2u);
    EXPECT_EQ(damage.records()[1].amount, 25) << "skill damage × damageRate";
}

TEST_F(LobbedWeaponTest, AFieldStopsPulsingWhenItsHostFalls) {
    TestUnit hero = Hero(3);
    TestUnit orc = Foe("orc", {0, 0, 8});
    clock.Step(1.f / 15);
    Strike(Gun<ParabolaWeaponImpact>(hero), orc);
    // Eight frames cover the pulses at ticks 0 and 7 but not the one at 14.
    clock.Run(8, 1.f / 15);
    ASSERT_EQ(Stuns(orc), 2);
    Kill(hero);
    // A living host's field of 3 s would pulse again during these 2 s, so an unchanged count shows
    // that the death ended it.
    clock.Run(30, 1.f / 15);
    EXPECT_EQ(Stuns(orc), 2);
}

TEST_F(LobbedWeaponTest, AShellOfAHostWithoutSkillValuesDealsNothingAndSaysSoOnce) {
    // No HeroAttr is added here, so the shell finds no skill2Args to take its damage from.
    TestUnit mortar =
        Tower<ParabolaWeaponImpact>([](ParabolaWeaponImpact&, WeaponAttr& a) { a.initExploseRange = 3; });
    TestUnit orc = Foe("orc", {0, 0, 8});
    clock.Step(1.f / 15);
    Strike(Gun<ParabolaWeaponImpact>(mortar), orc);
    // The second strike is there for the log: it must deal nothing either, and must not repeat the
    // message.
    Strike(Gun<ParabolaWeaponImpact>(mortar), orc);
    EXPECT_EQ(HitsOn(orc), 0);
    EXPECT_EQ(log.Count("skill2Args"), 1) << log.Dump();
}

}  // namespace
