// The shared weapon and movement steps and the ground walkers: the weapon scan, the walk to the origin and
// its clips, the shield assault, the melee chase, the aura carrier, the burning walker, and the waits on
// clips a unit's player lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/behaviours/BehaviourKit.h"
#include "battle/behaviours/Enemy30LandSingleFireMoveBehaviour.h"
#include "battle/behaviours/LandAuraBehaviour.h"
#include "battle/behaviours/LandSingleFireMoveBehaviour.h"
#include "battle/buffs/Buff.h"
#include "battle/buffs/BuffArgs.h"
#include "battle/fixture/BattleFixture.h"
#include "battle/units/UnitMgr.h"
#include "battle/weapons/Enemy31MeleeWeapon.h"
#include "battle/weapons/MeleeWeapon.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/script/ScriptState.h"

using namespace battletest;

namespace {

constexpr float kDt = 0.05f;
using namespace behaviourtest;

// The clips a walker's template gives its player.
void WalkClips(engine::GameObject& go) {
    // Clips has default arguments, which are not part of a function's type, so it cannot be handed
    // over as a call that takes only the object. This wrapper can.
    Clips(go);
}

class GroundEnemyTest : public BattleFixture {
protected:
    GroundEnemyTest() { StartFight(); }
    // An enemy walker of behaviour B at `at`, set up by `setup` before it wakes.
    template <class B = LandSingleFireMoveBehaviour>
    UnitSpec Walker(engine::Vector3 at, std::type_identity_t<std::function<void(B&)>> setup = {}) {
        // The `setup` parameter is wrapped in type_identity_t, which keeps it out of template
        // deduction: B comes from the caller or the default, and a plain lambda still converts. It
        // is captured by value because the spec runs it later.
        return UnitSpec("walker")
            .Team(UnitTeam::Enemy)
            .Tags(UnitTag::Land)
            .At(at)
            .Also(WalkClips)
            .Also([setup](engine::GameObject& go) {
                B* b = go.AddComponent<B>();
                // A walker without a setup passes an empty std::function, and calling that would
                // throw.
                if (setup) setup(*b);
            });
    }
    template <class B = LandSingleFireMoveBehaviour>
    static B* Brain(const TestUnit& u) {
        return u.go->GetComponent<B>();
    }
    // Answers an empty name when no clip is playing, so a comparison fails with a readable message
    // instead of following a null pointer.
    static std::string Playing(const TestUnit& u) {
        const engine::ClipState* s = u.go->GetComponent<engine::ClipPlayer>()->CurrentState();
        return s ? s->clip().name : "";
    }
    static engine::NavMeshAgent* NavOf(const TestUnit& u) {
        return u.go->GetComponent<engine::NavMeshAgent>();
    }
};

// ---- the weapon scan ----

TEST_F(GroundEnemyTest, TheScanStartsAtARandomWeaponAndTakesTheFirstThatCanFire) {
    Lines trace;
    auto gun = [&trace](ScriptedWeapon& w, WeaponAttr&) { w.trace = &trace; };
    // With `m_isFar` set the walker uses the weapon scan; otherwise it would look for a melee
    // weapon, which these are not.
    TestUnit u = Enlist(Walker({0, 0, 10}, [](auto& b) { b.m_isFar = true; })
                            .Weapon<ScriptedWeapon>("w0", gun)
                            .Weapon<ScriptedWeapon>("w1", gun)
                            .Weapon<ScriptedWeapon>("w2", gun));
    auto* brain = Brain(u);
    struct Case {
        int start;
        int unable;  // a weapon that cannot fire, or -1
        Lines expected;
    };
    // CanFire shows twice for the chosen weapon: once in the scan and once more when the weapon is
    // worked. In the last case weapon 2 refuses and the scan wraps round to weapon 0.
    const Case cases[] = {
        {0, -1, {"w0 CanFire", "w0 CanFire", "w0 Aim", "w0 StartFire"}},
        {1, -1, {"w1 CanFire", "w1 CanFire", "w1 Aim", "w1 StartFire"}},
        {2, -1, {"w2 CanFire", "w2 CanFire", "w2 Aim", "w2 StartFire"}},
        {2, 2, {"w2 CanFire", "w0 CanFire", "w0 CanFire", "w0 Aim", "w0 StartFire"}},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < 3; ++i) {
            auto* w = u.WeaponAs<ScriptedWeapon>(i);
            w->canFire = static_cast<int>(i) != c.unable;
            // The round before left its weapon firing, and a firing weapon is worked differently,
            // so the flag is cleared for all three.
            w->isFiring = false;
        }
        // Without a current weapon the next frame has to scan again, which takes the one scripted
        // draw.
        brain->curWeapon = nullptr;
        trace.clear();
        rng.Script({Draw::Int(0, 3, c.start)});
        clock.Step(kDt);
        EXPECT_EQ(trace, c.expected) << "start " << c.start;
    }
}

TEST_F(GroundEnemyTest, AOneWeaponUnitScansFromItsOnlyWeaponAndADroppedWeaponIsPickedTheNextFrame) {
    Ground(40);
    Lines trace;
    // The weapon never finishes aiming, so it never starts to fire and each frame's trace ends at
    // Aim.
    auto gun = [&trace](ScriptedWeapon& w, WeaponAttr&) {
        w.trace = &trace;
        w.aimed = false;
    };
    TestUnit u = Enlist(
        Walker({0, 0, 10}, [](auto& b) { b.m_isFar = true; }).Agent().Weapon<ScriptedWeapon>("w0", gun));
    auto* w = u.WeaponAs<ScriptedWeapon>();

    // A draw is made even with a single weapon, from a range that holds only 0, so it has to be
    // scripted like the others.
    rng.Script({Draw::Int(0, 1, 0)});
    clock.Step(kDt);
    EXPECT_EQ(trace, (Lines{"w0 CanFire", "w0 CanFire", "w0 Aim"}));
    EXPECT_EQ(Brain(u)->curWeapon.Get(), w);

    // It can no longer fire: dropped this frame, and the unit does not walk in it either.
    w->canFire = false;
    trace.clear();
    // No draw is scripted for this frame: dropping the weapon uses the frame up, and neither a
    // scan nor a walk follows in it.
    clock.Step(kDt);
    EXPECT_EQ(trace, Lines{"w0 CanFire"}) << "no new scan (and no draw) in the frame it drops";
    EXPECT_TRUE(Brain(u)->curWeapon.IsNull());
    EXPECT_FALSE(NavOf(u)->hasPath());

    w->canFire = true;
    trace.clear();
    rng.Script({Draw::Int(0, 1, 0)});
    clock.Step(kDt);
    EXPECT_EQ(trace, (Lines{"w0 CanFire", "w0 CanFire", "w0 Aim"})) << "picked again the next frame";

    // Nothing can fire: the unit walks to the main tower.
    w->canFire = false;
    // This step only drops the weapon. The scan that finds nothing, and the walk that follows from
    // it, belong to the next step, which is why the draw is scripted after this one.
    clock.Step(kDt);
    rng.Script({Draw::Int(0, 1, 0)});
    clock.Step(kDt);
    EXPECT_TRUE(NavOf(u)->hasPath());
    EXPECT_EQ(NavOf(u)->destination(), engine::Vector3::zero());
}

// Works every weapon of its unit each frame, as the bosses and hero 8 do.
class EveryWeaponProbe : public BaseBehaviour {
protected:
    void Update_Behaviour() override { WorkEveryWeapon(); }
};

TEST_F(GroundEnemyTest, TheEveryWeaponStepWorksAllWeaponsSideBySide) {
    Lines trace;
    auto gun = [&trace](ScriptedWeapon& w, WeaponAttr&) { w.trace = &trace; };
    TestUnit u = Enlist(UnitSpec("boss")
                            .Team(UnitTeam::Enemy)
                            .Weapon<ScriptedWeapon>("w0", gun)
                            .Weapon<ScriptedWeapon>("w1", gun)
                            .Weapon<ScriptedWeapon>("w2", gun)
                            .Also([](engine::GameObject& go) { go.AddComponent<EveryWeaponProbe>(); }));
    // The three weapons are put in three different states: w0 is already firing and only gets
    // Fire, w1 goes from CanFire to StartFire in one frame, and w2 stops at Aim. None of them
    // holds up the next.
    u.WeaponAs<ScriptedWeapon>(0)->isFiring = true;
    u.WeaponAs<ScriptedWeapon>(2)->aimed = false;
    rng.Strict();  // no draw: nothing is picked
    clock.Step(kDt);
    EXPECT_EQ(trace, (Lines{"w0 Fire", "w1 CanFire", "w1 Aim", "w1 StartFire", "w2 CanFire", "w2 Aim"}));
}

// ---- the walk to the origin and its clips ----

TEST_F(GroundEnemyTest, TheWalkStopsWithinOneOfTheStoppingDistanceAndWhilePulledOrKnockedBack) {
    Ground(40);
    TestUnit tower = Enlist(UnitSpec("tower").Team(UnitTeam::Friend));
    struct Case {
        const char* what;
        float z;
        bool pulled, knocked, stopped;
    };
    // With a stopping distance of 0 the limit is 1.0, and the unit stops exactly on it. The last
    // two walkers stand at 6, far outside it, so only the pull or the knock-back can stop them.
    const Case cases[] = {
        {"at 1.0", 1.0f, false, false, true},
        {"at 1.05", 1.05f, false, false, false},
        {"pulled by a black hole", 6, true, false, true},
        {"knocked back", 6, false, true, true},
    };
    for (const Case& c : cases) {
        TestUnit u = Enlist(Walker({0, 0, c.z}).Agent());
        NavOf(u)->SetStoppingDistance(0);
        if (c.pulled) u.buffs->blackholeSource = tower.unit;
        if (c.knocked) u.buffs->hitBackState = 1;
        clock.Step(kDt);
        EXPECT_EQ(NavOf(u)->isStopped(), c.stopped) << c.what;
        // The destination is set even for a stopped unit, so it has somewhere to go once it is
        // released.
        EXPECT_EQ(NavOf(u)->destination(), engine::Vector3::zero()) << c.what;
        // The walker leaves the registry, is destroyed and gets a step to go, so that it is not in
        // the way of the next case.
        UnitRegistry()->RemoveEnemy(u.go, false);
        engine::Object::Destroy(u.go);
        clock.Step(kDt);
    }
}

TEST_F(GroundEnemyTest, ASquaredSpeedOfExactlyPointOnePlaysStand) {
    Ground(40);
    TestUnit u = Enlist(Walker({0, 0, 10}).Agent());
    clock.Step(kDt);                          // the path to the origin
    const float exact = 0.3162277638912201f;  // exact × exact is 0.1f
    // Guards the premise of the test: if the product did not round to exactly 0.1f, the two speeds
    // below would no longer lie on either side of the limit.
    ASSERT_EQ(exact * exact, 0.1f);
    NavOf(u)->SetVelocity({exact, 0, 0});
    clock.Step(kDt);
    EXPECT_EQ(Playing(u), "stand");
    // The next float above the limit is the smallest speed that can differ, so "run" needs a
    // squared speed strictly greater than 0.1.
    NavOf(u)->SetVelocity({std::nextafter(exact, 1.f), 0, 0});
    clock.Step(kDt);
    EXPECT_EQ(Playing(u), "run");
}

// ---- the shield assault ----

class ShieldAssaultTest : public GroundEnemyTest {
protected:
    ShieldAssaultTest() {
        shield = Enlist(UnitSpec("shield").Team(UnitTeam::Friend).Tags(UnitTag::Land).Hp(1e6));
        // The registry's shield unit is set by hand here; the assault takes its target from this
        // entry.
        UnitRegistry()->sheildFriend = shield.unit->unitId;
    }
    // A melee walker whose blade reaches 2: the assault's reach r is 2 + 8 = 10.
    TestUnit Brawler(engine::Vector3 at, bool agent = false) {
        // By default the walker has no agent and the tests place it themselves. Those that read a
        // destination ask for one. Agent() changes the spec in place, so its result can be
        // ignored.
        UnitSpec spec = Walker(at).Weapon<MeleeWeapon>("blade", [](MeleeWeapon& w, WeaponAttr& a) {
            a.initRange = 2;
            a.initFireRate = 1;
            Deals(w, a, 5);
            w.fireDuration = 0.5f;
        });
        if (agent) spec.Agent();
        return Enlist(spec);
    }
    TestUnit shield;
};

TEST_F(ShieldAssaultTest, TheAssaultStartsFromEightUpToHalfBeyondTheReach) {
    struct Case {
        float d;
        bool joins;
    };
    // The lower limit of 8 is included. The upper one is 10 + 0.5 = 10.5 and is not, so 10.49
    // joins and 10.5 does not.
    const Case cases[] = {{7.9f, false}, {8, true}, {10.49f, true}, {10.5f, false}};
    for (const Case& c : cases) {
        TestUnit u = Brawler({0, 0, c.d});
        clock.Step(kDt);
        EXPECT_EQ(u.weapons[0]->target == shield.unit->unitId, c.joins) << c.d;
        UnitRegistry()->RemoveEnemy(u.go, false);
        engine::Object::Destroy(u.go);
        clock.Step(kDt);
    }
}

TEST_F(ShieldAssaultTest, AnAssaultingUnitStrikesWithinTheMarginAndWalksBackWhenFurtherOut) {
    TestUnit u = Brawler({0, 0, 9});
    MeleeWeapon* blade = u.WeaponAs<MeleeWeapon>();
    clock.Step(kDt);
    ASSERT_EQ(blade->target, shield.unit->unitId);

    // The distance is the root of 6.1² + 8², about 10.06, which is beyond the reach of 10 but
    // within the 10.2 that still allows a strike.
    u.go->transform()->SetPosition({6.1f, 0, 8});  // 10.06 from the origin
    // Turned towards +x, away from the origin, so that the facing checked below must come from the
    // strike itself.
    u.go->transform()->SetForward({1, 0, 0});
    clock.Step(kDt);
    EXPECT_TRUE(blade->isFiring) << "it strikes from within r + 0.2, whatever its cooldown";
    // Both vectors have length 1, so a dot product of 1 means the same direction. (-6.1, 0, -8) /
    // 10.06 gives (-0.606, 0, -0.795).
    EXPECT_NEAR(engine::Vector3::Dot(u.go->transform()->forward(), engine::Vector3(-0.606f, 0, -0.795f)), 1,
                1e-3f)
        << "it faces the origin";

    // 10.25 lies between the strike limit of 10.2 and the joining limit of 10.5, so the unit is
    // too far out to strike, though not too far to take part.
    u.go->transform()->SetPosition({0, 0, 10.25f});
    clock.Step(kDt);
    EXPECT_FALSE(blade->isFiring) << "beyond r + 0.2 it stops striking";
    EXPECT_EQ(Playing(u), "run");
}

TEST_F(ShieldAssaultTest, TheAssaultSendsTheAgentToNineThenBackToTheReach) {
    Ground(40);
    TestUnit u = Brawler({0, 0, 9.5f}, true);
    clock.Step(kDt);
    ASSERT_EQ(u.weapons[0]->target, shield.unit->unitId);
    // From inside the reach the unit is sent on to 9, one unit nearer to the origin than the reach
    // of 10.
    EXPECT_NEAR((NavOf(u)->destination() - engine::Vector3(0, 0, 9)).Magnitude(), 0, 0.05f);

    // At 12 a new unit could not join, as joining ends at 10.5. One already assaulting keeps at it
    // and is sent back to its reach.
    NavOf(u)->Warp({0, 0, 12});
    clock.Step(kDt);
    EXPECT_NEAR((NavOf(u)->destination() - engine::Vector3(0, 0, 10)).Magnitude(), 0, 0.05f);
    EXPECT_FALSE(NavOf(u)->isStopped());
}

TEST_F(ShieldAssaultTest, NoShieldUnitOrADeadOneLeavesTheChaseAlone) {
    TestUnit u = Brawler({0, 0, 9});
    // The walker stands at 9, where it would join at once. First the shield unit is no longer
    // among the friends, then the registry's entry itself is emptied; neither may give the blade a
    // target.
    UnitRegistry()->RemoveFriend(shield.go, false);
    clock.Step(kDt);
    EXPECT_EQ(u.weapons[0]->target, nullptr);
    UnitRegistry()->sheildFriend.reset();
    clock.Step(kDt);
    EXPECT_EQ(u.weapons[0]->target, nullptr);
}

// ---- the melee chase ----

TEST_F(GroundEnemyTest, AMeleeUnitRunsAtATargetOutOfReachAndStrikesItInReach) {
    Ground(40);
    TestUnit u =
        Enlist(Walker({0, 0, 10}).Agent().Weapon<MeleeWeapon>("blade", [](MeleeWeapon& w, WeaponAttr& a) {
            a.initRange = 1;
            a.initFireRate = 0.5f;
            a.initAimRotateSpeed = 3600;
            Deals(w, a, 5);
            w.fireDuration = 0.5f;
        }));
    NavOf(u)->SetRadius(0.5f);
    // The prey is about 4.2 away from the walker, the root of 3² + 3²: too far for a blade that
    // reaches 1, but inside the search range.
    TestUnit prey = Enlist(UnitSpec("prey").Team(UnitTeam::Friend).Tags(UnitTag::Land).At({3, 0, 7}).Hp(1e6));
    clock.RunFor(0.6f, kDt);  // the blade's first cooldown
    MeleeWeapon* blade = u.WeaponAs<MeleeWeapon>();
    EXPECT_EQ(blade->target, prey.unit->unitId) << "found within the search range of 5";
    // The agent heads for the prey and not for the origin, so a target found takes the place of
    // the ordinary walk.
    EXPECT_NEAR((NavOf(u)->destination() - engine::Vector3(3, 0, 7)).Magnitude(), 0, 0.05f);
    EXPECT_EQ(Playing(u), "run");

    clock.RunFor(3, kDt);
    EXPECT_GT(HitsOn(prey), 0) << "it ran into reach and struck";
    // Once the prey is in reach the agent is held, so the unit strikes from where it stands.
    EXPECT_TRUE(NavOf(u)->isStopped());
}

TEST_F(GroundEnemyTest, AMeleeTemplateWithoutAMeleeWeaponIsWrittenOnceAndWalks) {
    Ground(40);
    // The template asks for the melee way of fighting with `m_isFar` false, yet its first weapon
    // is a RangeWeapon. The unit has to manage without a melee weapon and still walk.
    TestUnit u = FromTemplate(R"({"name": "odd", "components": [
        {"type": "Battle.Unit", "unitTag": 4}, {"type": "Battle.Attr"}, {"type": "Battle.BuffMgr"},
        {"type": "NavMeshAgent"}, {"type": "Battle.LandSingleFireMoveBehaviour", "m_isFar": false}],
        "children": [{"name": "gun", "components": [{"type": "Battle.WeaponAttr"}, {"type": "Battle.RangeWeapon"}]}]})",
                              UnitTeam::Enemy);
    UnitRegistry()->AddEnemy(u.unit);
    u.go->transform()->SetPosition({0, 0, 10});
    // The unit is switched off and on again and then runs three frames, yet the message may appear
    // only once.
    u.go->SetActive(false);
    u.go->SetActive(true);
    clock.Run(3, kDt);
    EXPECT_EQ(log.Count("its first weapon is not a Battle.MeleeWeapon"), 1) << log.Dump();
    EXPECT_TRUE(Brain(u)->meleeWeapon.IsNull());
    EXPECT_EQ(NavOf(u)->destination(), engine::Vector3::zero());
    EXPECT_FALSE(NavOf(u)->isStopped());
}

// ---- the aura carrier ----

TEST_F(GroundEnemyTest, AShieldOrHealAuraGrowsWithTheLevelsEnemyHitPoints) {
    // Set before the walkers are made, because the aura's values are read below without a single
    // frame in between, so they are worked out as the unit wakes.
    spawner->enemyHp = 3;
    struct Case {
        BuffType type;
        float value;
    };
    for (const Case& c :
         {Case{BuffType::Heal, 6}, Case{BuffType::Shield, 6}, Case{BuffType::AddDamagePercent, 2}}) {
        TestUnit u = Make(Walker<LandAuraBehaviour>({}, [&c](LandAuraBehaviour& b) { b.buffType = c.type; }));
        const auto& args = Brain<LandAuraBehaviour>(u)->buffArgs;
        // Heal and Shield take the base value of 2 times the level's 3, giving 6; the damage aura
        // keeps its plain 2.
        EXPECT_EQ(args->value, c.value) << int(c.type);
        // Slightly longer than the second between two pulses, so the buff on a unit that stays
        // near does not lapse before it is refreshed.
        EXPECT_EQ(args->duration, 1.2f);
        EXPECT_EQ(args->updateInterval, 2);
    }
}

TEST_F(GroundEnemyTest, AuraPulsesRefreshOneBuffAndSkipUnitsWithAnAuraOfTheirOwn) {
    spawner->enemyHp = 3;
    TestUnit carrier = Enlist(Walker<LandAuraBehaviour>({}, [](LandAuraBehaviour& b) {
                                  b.buffType = BuffType::Heal;
                              }).Tags(UnitTag::Land | UnitTag::Aura));
    // Starts at half its hit points, so that healing can show.
    TestUnit mate =
        Enlist(UnitSpec("mate").Team(UnitTeam::Enemy).Tags(UnitTag::Land).At({2, 0, 0}).Hp(100, 50));
    // Near enough for the pulse and just as hurt as the mate, so only its Aura tag can be what
    // keeps the heal away.
    TestUnit other = Enlist(UnitSpec("other")
                                .Team(UnitTeam::Enemy)
                                .Tags(UnitTag::Land | UnitTag::Aura)
                                .At({0, 0, 2})
                                .Hp(100, 50));
    // One unit beyond the aura's range of 5.
    TestUnit far = Enlist(UnitSpec("far").Team(UnitTeam::Enemy).Tags(UnitTag::Land).At({6, 0, 0}));
    // Skips buffs that are dead but still in the list, so a refreshed buff counts once and an
    // expired one not at all.
    auto heals = [](const TestUnit& t) {
        int n = 0;
        for (const auto& b : t.buffs->buffs)
            n += !b->isDead && b->args->type == BuffType::Heal;
        return n;
    };
    clock.RunFor(1.05f, kDt);
    EXPECT_EQ(heals(mate), 1);
    clock.RunFor(1.0f, kDt);
    // One request a pulse, since the mate is the only unit that qualifies; the carrier itself gets
    // none because it has the Aura tag too.
    EXPECT_EQ(buffs.size(), 2u) << "two pulses, two requests";
    EXPECT_EQ(heals(mate), 1) << "refreshed, not stacked";
    EXPECT_EQ(heals(carrier) + heals(other) + heals(far), 0);
    EXPECT_GT(mate.health->health, 50) << "healed by 6 a tick";
}

// ---- the burning walker ----

TEST_F(GroundEnemyTest, ABurningWalkerBurnsEveryOpposingGroundUnitNearItEveryTwoSecondsAlsoWhileStunned) {
    TestUnit burner = Enlist(Walker<Enemy30LandSingleFireMoveBehaviour>({}, [](auto& b) {
                                 b.BurnRange = 3;
                                 b.BurnRate = 2;
                                 b.DamageRate = 1.5f;
                             }).WithAttr([](Attr& a) { a.damage = 10; }));
    std::vector<TestUnit> near;
    // The three stand 2, 2.5 and about 1.4 away, all within the burn range of 3. With 25 hit
    // points each survives one burn of 15 and dies of the second.
    for (engine::Vector3 at : {engine::Vector3{2, 0, 0}, {0, 0, -2.5f}, {-1, 0, 1}})
        near.push_back(Enlist(UnitSpec("near").Team(UnitTeam::Friend).Tags(UnitTag::Land).At(at).Hp(25)));
    // The flier and the mate below both stand 1 away, well in range: one is spared for being in
    // the air, the other for being on the burner's side.
    TestUnit flier = Enlist(UnitSpec("flier").Team(UnitTeam::Friend).Tags(UnitTag::Air).At({1, 0, 0}));
    TestUnit mate = Enlist(UnitSpec("mate").Team(UnitTeam::Enemy).Tags(UnitTag::Land).At({1, 0, 0}));
    Weapon::GiveBuff(*burner.unit, BuffType::Stun, 100);
    // Makes sure the stun really took hold, or the burns below would say nothing about a stunned
    // unit.
    ASSERT_TRUE(burner.buffs->CheckIsInDiff());

    clock.RunFor(1.9f, kDt);
    EXPECT_TRUE(damage.records().empty()) << "the first pulse comes 2 s after the unit was enabled";
    clock.RunFor(0.2f, kDt);
    ASSERT_EQ(damage.size(), 3u);
    // The damage of 10 times the DamageRate of 1.5.
    for (const DamageRecord& d : damage.records())
        EXPECT_EQ(d.amount, 15);
    clock.RunFor(2, kDt);
    EXPECT_EQ(damage.size(), 6u);
    // All three die during one pass over the units near the burner, so a pass that lost its place
    // as units died would leave fewer than three deaths.
    EXPECT_EQ(events.Starting("UnitDead").size(), 3u) << "the second pulse kills all three in one walk";
    (void)flier, (void)mate;
}

// ---- waiting for a clip ----

// Waits for one clip each time it is told to, noting when the wait ends.
class ClipWaiter : public BaseBehaviour {
public:
    std::string clip;
    // `waits` is how many waits the next frame should begin, and `ended` counts those that have
    // finished, so setting 2 gives two waits at the same time.
    int waits = 0, ended = 0;

protected:
    void Update_Behaviour() override {
        // Counts down to 0 as it starts them, so the frames after this one start nothing new while
        // a clip is running.
        for (; waits > 0; --waits)
            PlayClipThen(GetComponent<engine::ClipPlayer>(), clip, false, [this] { ++ended; });
    }
};

TEST_F(GroundEnemyTest, AWaitForAMissingClipEndsAtTheNextAnimationStep) {
    TestUnit u = Make(UnitSpec("bomber").Also([](engine::GameObject& go) {
        go.AddComponent<engine::ClipPlayer>()->SetClips({{.name = "attack", .length = 0.3f}});
        go.AddComponent<ClipWaiter>();
    }));
    auto* waiter = u.go->GetComponent<ClipWaiter>();

    waiter->clip = "attack";
    waiter->waits = 1;
    clock.Step(0.1f);
    EXPECT_EQ(waiter->ended, 0);
    // Together with the first 0.1 s this goes past the clip's 0.3 s, but not far enough to play it
    // twice.
    clock.RunFor(0.25f, 0.1f);
    EXPECT_EQ(waiter->ended, 1) << "at the end of the clip";

    waiter->clip = "explode";
    waiter->waits = 2;
    clock.Step(0.1f);
    // One wait from before and the two just started. Both end although no such clip exists, so
    // what a unit does after a clip cannot hang on a missing one.
    EXPECT_EQ(waiter->ended, 3) << "a clip the player lacks ends in the same frame's animation step";
    // Two waits for the same missing clip, but a single line in the log.
    EXPECT_EQ(log.Count("has no clip \"explode\""), 1);
}

}  // namespace

namespace {

TEST_F(GroundEnemyTest, ScriptsSeeTheWalkersAndTheSpecialWeaponsByTheirOwnNames) {
    // This walker does carry a weapon, yet its `meleeWeapon` reads as nil from the script, unlike
    // that of the plain walker below.
    TestUnit u = Make(Walker<LandAuraBehaviour>({}).Weapon<Enemy31MeleeWeapon>("slash"));
    TestUnit w = Make(Walker({}).Weapon<MeleeWeapon>("blade"));
    Lua().SetGlobal("aura", u.go->GetComponent<LandAuraBehaviour>());
    Lua().SetGlobal("walker", w.go->GetComponent<LandSingleFireMoveBehaviour>());
    // Putting all the values into one string checks them in a single script call. The 90 is the
    // angle in degrees between the x and the z axis.
    EXPECT_EQ(Lua()
                  .DoString("return string.format('%s %s %.1f %s %d', tostring(aura.m_isFar), "
                            "tostring(aura.meleeWeapon), aura.range, tostring(walker.meleeWeapon:IsA("
                            "'Battle.MeleeWeapon')), Battle.Enemy31MeleeWeapon.GetAngle(Vector3(1, 0, 0), "
                            "Vector3(0, 0, 1)))",
                            "test")
                  .ToString(),
              "false nil 5.0 true 90");
}

}  // namespace
