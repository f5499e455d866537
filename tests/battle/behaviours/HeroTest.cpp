// The heroes and the simple fighting behaviours: the defending hero's weapon choice, reach, way home and
// passive follow-up; the flying hero's height; the transforming hero's forms; the tower's kept weapon and its
// stun; the troop ship's stun; hero 8's start delay; the crystal's two fire steps.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/attributes/DefendAttr.h"
#include "battle/attributes/HeroAttr.h"
#include "battle/behaviours/CloneDefendBehavior.h"
#include "battle/behaviours/Hero8Behavior.h"
#include "battle/behaviours/Hero9CrstalBehaviour.h"
#include "battle/behaviours/HeroDefendBehaviour.h"
#include "battle/behaviours/HeroDefendMixedWeaponBehaviour.h"
#include "battle/behaviours/HeroFlyDefendBehaviour.h"
#include "battle/behaviours/HeroSummonBehaviour.h"
#include "battle/behaviours/HeroTransformerDefendBeHaviour.h"
#include "battle/behaviours/LandAuraBehaviour.h"
#include "battle/behaviours/TowerInFireBehaviour.h"
#include "battle/behaviours/TroopShipBehaviour.h"
#include "battle/buffs/BuffArgs.h"
#include "battle/fixture/BattleFixture.h"
#include "battle/ships/UnitShip.h"
#include "battle/units/UnitMgr.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "support/Near.h"

using namespace battletest;

namespace {

// One second is twenty frames. The timed tests stop a little before and a little after a limit, so
// that rounding in the summed steps does not decide the result.
constexpr float kDt = 0.05f;

// A weapon whose answers the test sets; it counts what the behaviours ask of it.
class Probe : public Weapon {
public:
    // These are the answers to CanUse, CanFire, CheckTarget and both forms of Aim, in that order.
    // All begin as true, so a plain Probe agrees to everything and a test turns off just the
    // answer it is about.
    bool usable = true, fireable = true, inReach = true, aimed = true;
    /// What CanUse finds; frames a firing lasts (0: it ends in its first Fire).
    std::shared_ptr<UnitId> found;
    int fireFrames = 0;
    // They hold the two ranges of the latest CanUse call. The start value of -1 cannot be mistaken
    // for a real range, so a weapon that was never asked stands out.
    float r1 = -1, r2 = -1;
    int starts = 0, fires = 0;

    // The ranges are recorded even when the answer is no, which lets a test read them from a
    // weapon that is never picked. A refusal leaves `target` alone, so a target found on an
    // unusable Probe was put there by the behaviour.
    bool CanUse(float a1, float a2) override {
        r1 = a1;
        r2 = a2;
        if (usable) target = found;
        return usable;
    }
    bool CanFire() override { return fireable; }
    bool CheckTarget() override { return inReach; }
    bool Aim() override { return aimed; }
    bool Aim(engine::Vector3) override { return aimed; }
    // Each start reloads the frame count, so a firing that was cut short does not shorten the next
    // one.
    void StartFire() override {
        ++starts;
        isFiring = true;
        m_left = fireFrames;
    }
    void Fire() override {
        ++fires;
        // The count is compared before it is lowered, so a firing takes fireFrames + 1 calls. With
        // 3, the calls see 3, 2, 1 and 0, and the fourth ends it. With 0, the first call ends it.
        if (m_left-- <= 0) isFiring = false;
    }
    void StopFire() override { isFiring = false; }

private:
    int m_left = 0;
};

using ProbeSetup = std::function<void(Probe&, WeaponAttr&)>;

void Clips(engine::GameObject& go) {
    // The two transformation clips last one second and do not loop. The transformer tests rely on
    // that length to tell when a change of form is over.
    go.AddComponent<engine::ClipPlayer>()->SetClips({{.name = "run", .length = 0.8f, .loop = true},
                                                     {.name = "stand", .length = 1, .loop = true},
                                                     {.name = "stand1", .length = 1, .loop = true},
                                                     {.name = "stand2", .length = 1, .loop = true},
                                                     {.name = "transformation1", .length = 1},
                                                     {.name = "transformation2", .length = 1}});
}

class HeroTest : public BattleFixture {
protected:
    HeroTest() { StartFight(); }

    // A friendly unit with behaviour B and alert ranges 4 and 10.
    template <class B>
    UnitSpec Hero(std::type_identity_t<std::function<void(B&)>> setup = {}) {
        // The clips and the DefendAttr go on before the behaviour, and `setup` runs last, when the
        // behaviour exists. The alert ranges of 4 and 10 are the figures the range test expects to
        // see in CanUse.
        return UnitSpec("hero")
            .Team(UnitTeam::Friend)
            .Tags(UnitTag::Hero | UnitTag::Land)
            .Also(Clips)
            .Also([setup](engine::GameObject& go) {
                DefendAttr* d = go.AddComponent<DefendAttr>();
                d->initAlertRange1 = 4;
                d->initAlertRange2 = 10;
                B* b = go.AddComponent<B>();
                if (setup) setup(*b);
            });
    }
    TestUnit Foe(engine::Vector3 at, UnitTag tags = UnitTag::Land) {
        // The enemy is enlisted at once, so it is a possible target from the next frame on.
        return Enlist(UnitSpec("foe").Team(UnitTeam::Enemy).Tags(tags).At(at));
    }
    template <class B>
    static B* Brain(const TestUnit& u) {
        return u.go->GetComponent<B>();
    }
    static engine::NavMeshAgent* NavOf(const TestUnit& u) {
        return u.go->GetComponent<engine::NavMeshAgent>();
    }
};

// ---- the defending hero ----

TEST_F(HeroTest, ASkillWeaponAtTheEndOfTheListIsTriedBeforeTheNormalAttack) {
    TestUnit hero = Enlist(
        Hero<HeroDefendBehaviour>().Weapon<Probe>("attack").Weapon<Probe>("skill1").Weapon<Probe>("skill2"));
    auto* brain = Brain<HeroDefendBehaviour>(hero);
    struct Case {
        bool skill2Usable;
        size_t picked;
    };
    // All three weapons can be used at first, yet the last in the list wins. With skill2 refusing,
    // skill1 is next, and the normal attack at index 0 is not picked in either case.
    for (const Case& c : {Case{true, 2}, Case{false, 1}}) {
        hero.WeaponAs<Probe>(2)->usable = c.skill2Usable;
        // Clearing the current weapon forces a new choice. Otherwise the hero could keep the
        // weapon from the previous case.
        brain->curWeapon = nullptr;
        clock.Step(kDt);
        EXPECT_EQ(brain->curWeapon.Get(), hero.weapons[c.picked]) << "skill2 usable " << c.skill2Usable;
    }
}

TEST_F(HeroTest, InTheTowerClimbTheSecondAlertRangeGrowsByExpendRange) {
    // The weapon refuses each time, so the hero goes on asking and the Probe records the ranges
    // anew in each mode.
    TestUnit hero = Enlist(Hero<HeroDefendBehaviour>([](auto& b) {
                               b.expendRange = 3;
                           }).Weapon<Probe>("attack", [](Probe& w, WeaponAttr&) { w.usable = false; }));
    // In the tower climb the second range is 10 + 3 = 13, elsewhere it stays at 10, and the first
    // range is 4 in both. The same hero lives through both modes, so the mode has to be read at
    // each scan and not once at creation.
    for (auto [mode, r2] :
         {std::pair{BattleMode::ClimbTower, 13.f}, std::pair{BattleMode::Challenge, 10.f}}) {
        SetMode(mode);
        clock.Step(kDt);
        EXPECT_EQ(hero.WeaponAs<Probe>()->r1, 4) << static_cast<int>(mode);
        EXPECT_EQ(hero.WeaponAs<Probe>()->r2, r2) << static_cast<int>(mode);
    }
}

TEST_F(HeroTest, AnIdleHeroWalksHomeAfterTwoSecondsUnlessAFightableEnemyIsNear) {
    Ground(40);
    struct Case {
        const char* what;
        bool ship, canAttackShip, home, walksHome;
    };
    // The foe is 2 from the hero in each case. What changes is whether it is a ship, whether the
    // hero may fight ships, and whether a home point is set.
    const Case cases[] = {
        {"a lone ship it may not fight", true, false, true, true},
        {"a ship it may fight: it waits", true, true, true, false},
        {"a walker near: it waits", false, false, true, false},
        {"no home point", true, false, false, false},
    };
    const engine::Vector3 home{0, 0, 3};
    for (const Case& c : cases) {
        TestUnit foe = Enlist(UnitSpec("foe")
                                  .Team(UnitTeam::Enemy)
                                  .Tags(UnitTag::Land)
                                  .At({8, 0, 0})
                                  .Also([&c](engine::GameObject& go) {
                                      if (c.ship) go.AddComponent<UnitShip>();
                                  }));
        TestUnit hero = Enlist(Hero<HeroDefendBehaviour>([&c](auto& b) { b.canAttackShip = c.canAttackShip; })
                                   .At({6, 0, 0})
                                   .Agent()
                                   .Weapon<Probe>("attack", [](Probe& w, WeaponAttr&) {
                                       // A weapon that cannot be used keeps the hero idle, which
                                       // is the state in which the two seconds are counted. Its
                                       // target tag matches the foe's, so the tag is not what
                                       // rules the foe out.
                                       w.usable = false;
                                       w.targetTag = UnitTag::Land;
                                   }));
        auto* brain = Brain<HeroDefendBehaviour>(hero);
        // Without this variable the hero has nowhere to return to and must stay where it is, even
        // with no enemy it may fight.
        if (c.home) brain->SetVariable("initPosition", home);
        // The checks at 1.9 and 2.1 seconds enclose the wait of two. The first holds for each
        // case, so a hero that left early would fail as well.
        clock.RunFor(1.9f, kDt);
        EXPECT_FALSE(NavOf(hero)->hasPath()) << c.what;
        clock.RunFor(0.2f, kDt);
        EXPECT_EQ(NavOf(hero)->hasPath(), c.walksHome) << c.what;
        if (c.walksHome) vtest::ExpectNear(NavOf(hero)->destination(), home, 0.2f, c.what);
        // Both units leave the registry and are destroyed before the next case. A foe left behind
        // could keep the next hero waiting.
        UnitRegistry()->RemoveFriend(hero.go, false);
        UnitRegistry()->RemoveEnemy(foe.go, false);
        engine::Object::Destroy(hero.go);
        engine::Object::Destroy(foe.go);
        clock.Step(kDt);
    }
}

TEST_F(HeroTest, EachShotOfTheFirstWeaponStartsAtMostOnePassiveByListOrder) {
    TestUnit foe = Foe({2, 0, 0});
    // The passives refuse CanUse, so the ordinary weapon scan passes over them and a start can
    // come only from the trigger. The rate of 0.5 is compared with a roll from 0 to 99, so 10
    // triggers and 80 does not.
    const ProbeSetup passive = [](Probe& w, WeaponAttr& a) {
        w.triggerType = WeaponTriggerType::NormalAttack;
        w.usable = false;
        a.initTriggerRate = 0.5f;
    };
    struct Case {
        int roll1, roll2;  // -1: not drawn
        int startedPassive;
    };
    // Rolls of 80 and 10 skip the first passive and start the second. A roll of 10 starts the
    // first, and the second is not rolled for. Rolls of 80 and 90 start neither.
    for (const Case& c : {Case{80, 10, 2}, Case{10, -1, 1}, Case{80, 90, 0}}) {
        TestUnit hero = Enlist(
            Hero<HeroDefendBehaviour>()
                .Weapon<Probe>("attack", [&foe](Probe& w, WeaponAttr&) { w.found = foe.unit->GetUnitId(); })
                .Weapon<Probe>("passive1", passive)
                .Weapon<Probe>("passive2", passive));
        auto* brain = Brain<HeroDefendBehaviour>(hero);
        clock.Step(kDt);  // the attack is picked
        ASSERT_EQ(brain->curWeapon.Get(), hero.weapons[0]);
        // The script is set after the frame that picks the attack, so these rolls belong to the
        // shot in the next frame. The second roll is expected only where the first one fails.
        rng.Script({Draw::Int(0, 100, c.roll1)});
        if (c.roll2 >= 0) rng.Expect(Draw::Int(0, 100, c.roll2));
        clock.Step(kDt);
        EXPECT_EQ(hero.WeaponAs<Probe>(0)->starts, 1);
        for (int i = 1; i <= 2; ++i) {
            auto* p = hero.WeaponAs<Probe>(static_cast<size_t>(i));
            EXPECT_EQ(p->starts, i == c.startedPassive ? 1 : 0) << "passive" << i;
            if (i == c.startedPassive) {
                // The passive's own search never ran, so its target can only have been handed on
                // from the attack. The passive then becomes the current weapon.
                EXPECT_EQ(p->target, foe.unit->GetUnitId());
                EXPECT_EQ(brain->curWeapon.Get(), p);
            }
        }
        // Scripted draws that were not taken show up here. In the cases with two rolls, this
        // proves that the second passive was really rolled for.
        rng.VerifyDone();
        rng.Free();
        UnitRegistry()->RemoveFriend(hero.go, false);
        engine::Object::Destroy(hero.go);
        clock.Step(kDt);
    }
}

// ---- the clone and the mixed-weapon hero ----

TEST_F(HeroTest, TheCloneSkipsShipTargetsUnlessAllowedAndKeepsAWeaponWhoseFiringEnded) {
    // One ship serves both cases and is the only target the weapon can find, so the permission
    // alone decides whether the weapon is picked.
    TestUnit ship = Enlist(UnitSpec("ship")
                               .Team(UnitTeam::Enemy)
                               .Tags(UnitTag::Land)
                               .At({2, 0, 0})
                               .Also([](engine::GameObject& go) { go.AddComponent<UnitShip>(); }));
    for (bool allowed : {false, true}) {
        TestUnit clone = Enlist(
            Hero<CloneDefendBehavior>([allowed](auto& b) {
                b.canAttackShip = allowed;
            }).Weapon<Probe>("attack", [&ship](Probe& w, WeaponAttr&) { w.found = ship.unit->GetUnitId(); }));
        auto* brain = Brain<CloneDefendBehavior>(clone);
        auto* w = clone.WeaponAs<Probe>();
        clock.Step(kDt);
        // The Probe agrees to CanUse and finds the ship in both cases. Without permission, the
        // behaviour itself must turn the weapon down and stay empty-handed.
        EXPECT_EQ(brain->curWeapon.Get(), allowed ? w : nullptr) << "allowed " << allowed;
        // Three frames pass in all: the pick, the start, and one more after the short firing. The
        // clone still holds the weapon then and has not yet started it a second time.
        if (allowed) {
            clock.Step(kDt);  // started; the probe's firing ends in its first Fire
            clock.Step(kDt);
            EXPECT_EQ(w->starts, 1);
            EXPECT_FALSE(w->isFiring);
            EXPECT_EQ(brain->curWeapon.Get(), w) << "kept after its firing ended";
        }
        UnitRegistry()->RemoveFriend(clone.go, false);
        engine::Object::Destroy(clone.go);
        clock.Step(kDt);
    }
}

TEST_F(HeroTest, TheMixedHeroUsesItsFirstWeaponWhileItHasAmmunitionThenItsSecondWithTheMountAtRest) {
    TestUnit hero = Enlist(Hero<HeroDefendMixedWeaponBehaviour>()
                               .Child("mount")
                               .Also([](engine::GameObject& go) {
                                   // The mount is looked up here because the child and the
                                   // behaviour have both been added by earlier steps of the spec.
                                   // Moving this step ahead of either would leave nothing to find
                                   // or nothing to set.
                                   go.GetComponent<HeroDefendMixedWeaponBehaviour>()->m_rotateRoot =
                                       go.transform()->Find("mount");
                               })
                               .Weapon<Probe>("gun", [](Probe&, WeaponAttr& a) { a.initMaxAmmo = 2; })
                               .Weapon<Probe>("blade"));
    auto* brain = Brain<HeroDefendMixedWeaponBehaviour>(hero);
    engine::Transform* mount = hero.go->transform()->Find("mount");
    clock.Step(kDt);
    EXPECT_EQ(brain->curWeapon.Get(), hero.weapons[0]);
    // The mount is turned by 40 degrees first, so that its return to zero can be seen. A mount
    // that had never moved would pass the last check for nothing.
    mount->SetLocalEulerAngles({0, 40, 0});
    // With its ammunition at 0 the gun is passed over, and clearing the current weapon makes the
    // hero choose again. The switch to the blade is also what brings the mount back to rest.
    hero.weapons[0]->weaponAttr->ammo = 0;
    brain->curWeapon = nullptr;
    clock.Step(kDt);
    EXPECT_EQ(brain->curWeapon.Get(), hero.weapons[1]);
    vtest::ExpectNear(mount->localEulerAngles(), {0, 0, 0}, 1e-3f, "the mount back at rest");
}

// ---- the flying hero ----

TEST_F(HeroTest, AFlyingHeroFliesHomeAtItsHeightAndAtHeightZeroInTheHeroEditor) {
    struct Case {
        BattleMode mode;
        float height;
    };
    for (const Case& c : {Case{BattleMode::Challenge, 5}, Case{BattleMode::EditHero, 0}}) {
        SetMode(c.mode);
        // With the battle not yet ready the hero makes for its home point, so no enemy is needed
        // to see it move.
        agent->isReadyBattle = false;  // before the battle: home
        TestUnit hero = Make(Hero<HeroFlyDefendBehaviour>().Also([](engine::GameObject& go) {
            // The flight height is 5 in both cases. The hero editor must override it with 0, so
            // FlyHeight cannot simply return the attribute.
            go.GetComponent<DefendAttr>()->flyHeight = 5;
            go.GetComponent<DefendAttr>()->flySpeed = 2;
        }));
        auto* brain = Brain<HeroFlyDefendBehaviour>(hero);
        EXPECT_EQ(brain->FlyHeight(), c.height);
        // The hero starts at the height it should hold, so whatever movement follows is level.
        hero.go->transform()->SetPosition({0, c.height, 0});
        brain->SetVariable("initPosition", engine::Vector3{10, 0, 0});
        clock.Step(0.25f);
        // At speed 2, a quarter of a second covers 2 x 0.25 = 0.5 along x. The home point lies at
        // height 0, yet the hero keeps its own height on the way there.
        vtest::ExpectNear(hero.go->transform()->position(), {0.5f, c.height, 0}, 1e-4f);
        engine::Object::Destroy(hero.go);
    }
}

// ---- the transforming hero ----

class TransformerTest : public HeroTest {
protected:
    TestUnit Transformer(std::vector<float> skill1Args) {
        // The weapon order matters: 0 is the robot's, 1 the turret's and 2 the heat weapon. The
        // first cannot be used and the second cannot fire, so the starts and fires that the tests
        // count come from the heat weapon.
        return Enlist(Hero<HeroTransformerDefendBeHaviour>()
                          .Child("model")
                          .Child("body/Character/Rotate")
                          .Weapon<Probe>("robot", [](Probe& w, WeaponAttr&) { w.usable = false; })
                          .Weapon<Probe>("turret", [](Probe& w, WeaponAttr&) { w.fireable = false; })
                          .Weapon<Probe>("heat")
                          .Also([skill1Args](engine::GameObject& go) {
                              go.AddComponent<HeroAttr>()->skill1Args = skill1Args;
                          }));
    }
    // This hides the template of the same name in the base fixture, so the tests here write
    // Brain(hero) without naming the type.
    static HeroTransformerDefendBeHaviour* Brain(const TestUnit& u) {
        return u.go->GetComponent<HeroTransformerDefendBeHaviour>();
    }
};

TEST_F(TransformerTest, TheFirstRobotStintIsEightSecondsInPvpAndThirtyElsewhere) {
    for (auto [mode, stint] : {std::pair{BattleMode::Pvp, 8.f}, std::pair{BattleMode::Challenge, 30.f}}) {
        // The mode is set before the hero is made, so the whole first stint runs under it.
        SetMode(mode);
        TestUnit hero = Transformer({0, 12});
        // The first check comes 0.1 seconds before the end of the stint and the second 0.05 after
        // it, which leaves a frame or two either way.
        clock.RunFor(stint - 0.1f, kDt);
        EXPECT_FALSE(Brain(hero)->isTransforming) << static_cast<int>(mode);
        clock.RunFor(0.15f, kDt);
        EXPECT_TRUE(Brain(hero)->isTransforming) << static_cast<int>(mode);
        UnitRegistry()->RemoveFriend(hero.go, false);
        engine::Object::Destroy(hero.go);
        clock.Step(kDt);
    }
}

TEST_F(TransformerTest,
       TheTurretLastsItsSkillArgumentIncludingTheClipAndTheHeatWeaponRestsWhileTransforming) {
    SetMode(BattleMode::Pvp);
    // The second skill argument, 12, is the turret's duration in seconds. In Pvp the first robot
    // stint is 8 seconds, so the switch begins at about 8 and the way back at about 20.
    TestUnit hero = Transformer({0, 12});
    auto* brain = Brain(hero);
    auto* heat = hero.WeaponAs<Probe>(2);
    clock.RunFor(7.9f, kDt);
    EXPECT_GT(heat->starts, 0) << "the heat weapon works in robot form";
    clock.RunFor(0.15f, kDt);
    ASSERT_TRUE(brain->isTransforming);
    // Starts and fires are added together, so both a new firing and the continuation of an old one
    // would break the silence.
    const int before = heat->starts + heat->fires;
    // This brings the clock to about 8.95, still inside the one-second clip that began at 8. The
    // next 0.2 seconds carry it past the clip's end, where turret form is reached.
    clock.RunFor(0.9f, kDt);
    EXPECT_EQ(heat->starts + heat->fires, before) << "silent during the transformation clip";
    clock.RunFor(0.2f, kDt);
    EXPECT_FALSE(brain->isTransforming);
    EXPECT_TRUE(brain->isTurretMode);
    EXPECT_EQ(brain->turretDuration, 12.f);
    const int inTurret = heat->starts;
    clock.RunFor(10.5f, kDt);  // 11.6 s since the switch began
    EXPECT_GT(heat->starts, inTurret) << "the heat weapon works in turret form";
    EXPECT_FALSE(brain->isTransforming);
    clock.RunFor(0.5f, kDt);  // 12.1 s
    EXPECT_TRUE(brain->isTransforming) << "back to the robot 12 s after the switch began";
    // The mode changes when the clip ends and not when it starts. During the way back the hero is
    // therefore transforming and still counted as a turret.
    EXPECT_TRUE(brain->isTurretMode) << "until the clip ends";
}

TEST_F(TransformerTest, AHeroWithFewerThanTwoSkillArgumentsStandsIdleAndKeepsItsTurretDurationWhenPooled) {
    // The single argument leaves the turret's duration unknown. The 31 seconds run past the
    // longest robot stint of 30, and still there is no switch and no weapon is started, not even
    // the heat weapon.
    TestUnit hero = Transformer({7});
    auto* brain = Brain(hero);
    clock.RunFor(31, kDt);
    EXPECT_FALSE(brain->isTransforming);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(hero.WeaponAs<Probe>(i)->starts, 0) << i;

    // The arguments are looked for again in later frames, so a hero that gets them late picks up
    // its duration with the next step.
    hero.go->GetComponent<HeroAttr>()->skill1Args = {0, 12};
    clock.Step(kDt);
    EXPECT_EQ(brain->turretDuration, 12.f);
    hero.go->GetComponent<HeroAttr>()->skill1Args = {0, 20};
    // The new figure of 20 is in place before the object is switched off and on. A duration that
    // was read again on enabling would become 20 and fail the check.
    hero.go->SetActive(false);
    hero.go->SetActive(true);
    clock.Step(kDt);
    EXPECT_EQ(brain->turretDuration, 12.f) << "read once, kept across enables";
}

// ---- towers, the troop ship, hero 8 and the crystal ----

TEST_F(HeroTest, ATowerKeepsItsFirstPickWhileItCanFireAndAStunFreezesAFiringMidway) {
    TestUnit tower = Enlist(UnitSpec("tower")
                                .Team(UnitTeam::Friend)
                                .Tags(UnitTag::Tower)
                                .Also([](engine::GameObject& go) { go.AddComponent<TowerInFireBehaviour>(); })
                                .Weapon<Probe>("w0")
                                .Weapon<Probe>("w1", [](Probe& w, WeaponAttr&) { w.fireFrames = 3; }));
    auto* w0 = tower.WeaponAs<Probe>(0);
    auto* w1 = tower.WeaponAs<Probe>(1);
    // The draw of 1 makes the scan begin at w1. That w0 is not started afterwards shows that the
    // tower does not draw again while w1 can fire.
    rng.Script({Draw::Int(0, 2, 1)});
    // Each firing of w1 takes four Fire calls, so three whole firings fit into the twelve frames.
    clock.Run(12, kDt);
    EXPECT_EQ(w0->starts, 0) << "never picked while the first pick can fire";
    EXPECT_EQ(w1->starts, 3) << "started again each time its firing ended";

    // The firing is started by hand, so it is known to have all its frames left when the stun
    // begins. The stun must hold it where it is: no Fire call, and isFiring still true.
    w1->StartFire();
    const int fires = w1->fires;
    tower.buffs->stun = 1;
    clock.Run(5, kDt);
    EXPECT_EQ(w1->fires, fires) << "a stun freezes the firing";
    EXPECT_TRUE(w1->isFiring);
    tower.buffs->stun = 0;
    clock.Step(kDt);
    EXPECT_EQ(w1->fires, fires + 1) << "and it resumes where it was";

    // With its firing over and CanFire refusing, w1 is let go in one frame, and the next frame
    // makes a new choice.
    w1->isFiring = false;
    w1->fireable = false;
    clock.Step(kDt);  // dropped
    // The scan starts at w1 again, finds that it cannot fire, and wraps round from index 1 to
    // index 0.
    rng.Script({Draw::Int(0, 2, 1)});
    clock.Step(kDt);
    EXPECT_EQ(w0->starts, 1) << "the scan goes round to the other weapon";
}

TEST_F(HeroTest, AStunnedTroopShipStopsDeadAndSailsOnAfterwards) {
    TestUnit ship = Enlist(UnitSpec("ship").Team(UnitTeam::Enemy).Also([](engine::GameObject& go) {
        go.AddComponent<UnitShip>();
        go.AddComponent<TroopShipBehaviour>();
    }));
    UnitShip* hull = ship.go->GetComponent<UnitShip>();
    // The hull is given its state and speed directly, so the test needs no route. At -2 along z, a
    // step of a quarter second moves it by 0.5.
    hull->m_state = 1;
    hull->m_speed = {0, 0, -2};
    clock.Step(0.25f);
    vtest::ExpectNear(ship.go->transform()->position(), {0, 0, -0.5f});
    // The ship keeps its speed through the stun but does not move. Afterwards it goes on from -0.5
    // to -1, a single step's distance, so the lost time is not made up.
    ship.buffs->stun = 1;
    clock.Step(0.25f);
    vtest::ExpectNear(ship.go->transform()->position(), {0, 0, -0.5f});
    ship.buffs->stun = 0;
    clock.Step(0.25f);
    vtest::ExpectNear(ship.go->transform()->position(), {0, 0, -1});
}

TEST_F(HeroTest, TheAuraKeepsTheRequestItBuiltWithTheFirstLevelsEnemyHitPointsAcrossPoolReuse) {
    // The enemy hit points are set before the carrier is made, because the aura reads them when it
    // builds its request. With 3 the request's value comes out as 6.
    spawner->enemyHp = 3;
    TestUnit carrier =
        Make(UnitSpec("carrier").Team(UnitTeam::Enemy).Also(Clips).Also([](engine::GameObject& go) {
            go.AddComponent<LandAuraBehaviour>()->buffType = BuffType::Heal;
        }));
    auto* aura = carrier.go->GetComponent<LandAuraBehaviour>();
    EXPECT_EQ(aura->buffArgs->value, 6);
    spawner->enemyHp = 5;  // a later level
    // Pool reuse enables the component again without creating it anew. The request must survive
    // that, so the value stays at 6 although the spawner now says 5.
    carrier.go->SetActive(false);
    carrier.go->SetActive(true);
    EXPECT_EQ(aura->buffArgs->value, 6) << "built once, at creation";
}

TEST_F(HeroTest, HeroEightWaitsOneSecondAfterItsCreationOnly) {
    TestUnit hero = Enlist(UnitSpec("hero8")
                               .Team(UnitTeam::Friend)
                               .Tags(UnitTag::Hero)
                               .Also([](engine::GameObject& go) { go.AddComponent<Hero8Behavior>(); })
                               .Weapon<Probe>("w0")
                               .Weapon<Probe>("w1"));
    // The two runs stop at about 0.95 and 1.05 seconds, either side of the one-second wait. Both
    // weapons then start together, without one waiting for the other to finish.
    clock.RunFor(0.95f, kDt);
    EXPECT_EQ(hero.WeaponAs<Probe>(0)->starts + hero.WeaponAs<Probe>(1)->starts, 0);
    clock.RunFor(0.1f, kDt);
    EXPECT_EQ(hero.WeaponAs<Probe>(0)->starts, 1);
    EXPECT_EQ(hero.WeaponAs<Probe>(1)->starts, 1) << "side by side";

    // The wait has already run out and is not refilled on enabling, so two frames are enough for
    // the next start. The last check reads the spent timer directly.
    hero.go->SetActive(false);  // back to the pool and out again
    hero.go->SetActive(true);
    const int before = hero.WeaponAs<Probe>(0)->starts;
    clock.Step(kDt);
    clock.Step(kDt);
    EXPECT_GT(hero.WeaponAs<Probe>(0)->starts, before) << "no second delay";
    EXPECT_LE(hero.go->GetComponent<Hero8Behavior>()->waitTime, 0);
}

TEST_F(HeroTest, ASummoningHeroWorksOneWeaponAtATimeFromARandomStart) {
    TestUnit hero = Enlist(UnitSpec("summoner")
                               .Team(UnitTeam::Friend)
                               .Tags(UnitTag::Hero)
                               .Also([](engine::GameObject& go) { go.AddComponent<HeroSummonBehaviour>(); })
                               .Weapon<Probe>("call1", [](Probe& w, WeaponAttr&) { w.fireFrames = 4; })
                               .Weapon<Probe>("call2", [](Probe& w, WeaponAttr&) { w.fireFrames = 4; }));
    // The draw of 1 makes the second weapon the first to work. A firing of 4 frames takes five
    // Fire calls, so it is still going when the four frames end, and the other weapon has to wait.
    rng.Script({Draw::Int(0, 2, 1)});
    clock.Run(4, kDt);
    EXPECT_EQ(hero.WeaponAs<Probe>(1)->starts, 1);
    EXPECT_EQ(hero.WeaponAs<Probe>(0)->starts, 0) << "one at a time";
    // The stun arrives while the weapon is still firing, so a rising count of Fire calls would
    // show that the behaviour had gone on working.
    hero.buffs->stun = 1;
    const int fires = hero.WeaponAs<Probe>(1)->fires;
    clock.Run(3, kDt);
    EXPECT_EQ(hero.WeaponAs<Probe>(1)->fires, fires) << "a stun ends the frame";
}

TEST_F(HeroTest, TheCrystalRunsTwoFireStepsAFrameAndNoneWhileStunned) {
    // With fireFrames at 100 the firing outlasts the test, so each later fire step adds exactly
    // one Fire call.
    TestUnit crystal =
        Enlist(UnitSpec("crystal")
                   .Team(UnitTeam::Friend)
                   .Tags(UnitTag::Tower)
                   .Also([](engine::GameObject& go) { go.AddComponent<Hero9CrstalBehaviour>(); })
                   .Weapon<Probe>("w0", [](Probe& w, WeaponAttr&) { w.fireFrames = 100; }));
    auto* w = crystal.WeaponAs<Probe>();
    // The stun is on before the first frame. If it did not stop both fire steps, the sum of starts
    // and fires would rise above zero.
    crystal.buffs->stun = 1;
    clock.Run(3, kDt);
    EXPECT_EQ(w->starts + w->fires, 0);
    crystal.buffs->stun = 0;
    clock.Step(kDt);
    EXPECT_EQ(w->starts, 1) << "started by the first step";
    EXPECT_EQ(w->fires, 1) << "worked by the second";
    // Now that the weapon is already firing, both steps of the frame call Fire, so the count goes
    // from 1 to 3.
    clock.Step(kDt);
    EXPECT_EQ(w->fires, 3);
}

}  // namespace
