// Hero 8's weapons: the shield's readiness, buff and reflection, the area strike once per firing, the heal
// beams' target list and heal rate, and the hand turrets' cones, fire rates, working hands and reset.
#include <gtest/gtest.h>

#include "battle/attributes/Attr.h"
#include "battle/attributes/Hero8AllHandWeaponAttr.h"
#include "battle/attributes/Hero8HealWeaponAttr.h"
#include "battle/attributes/Hero8ShieldWeaponAttr.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/projectiles/KindKit.h"
#include "battle/units/Health.h"
#include "battle/units/Util.h"
#include "battle/weapons/Hero8AllHandWeapon.h"
#include "battle/weapons/Hero8AttackWeapon.h"
#include "battle/weapons/Hero8HandWeapon.h"
#include "battle/weapons/Hero8HealWeapon.h"
#include "battle/weapons/Hero8ShieldWeapon.h"
#include "engine/core/Time.h"

using namespace kindtest;

namespace {

// Sets up a hero with one weapon at a time, steps a test clock between Fire calls, and checks
// health, damage records and the weapon's own state. The base fixture starts the fight and
// registers the beam and impact prefabs; one derived fixture adds a healer with wounded allies,
// the other a body with four turrets wired to a shared owner weapon. Most timing checks rest on
// the 0.1 s step, so the order of stepping and firing is part of each test. Foes and allies are
// placed so that a single rule decides each outcome.
constexpr float kDt = 0.1f;
// Describes the bullet1 prefab with a ParticleSystemRenderer on it, so the beams spawned from it
// carry that component.
constexpr const char* kBeamTemplate =
    R"({"name": "bullet1", "components": [{"type": "ParticleSystemRenderer"}]})";

class Hero8Test : public KindFixture {
protected:
    Hero8Test() {
        StartFight();
        Bullets({"bullet1", "impact1"}, {{"bullet1", kBeamTemplate}});
    }
};

TEST_F(Hero8Test, TheShieldIsReadyItsCooldownAfterTheLastShieldEndedAndReflectsABlowsShare) {
    TestUnit hero = Enlist(UnitSpec("hero8")
                               .Team(UnitTeam::Friend)
                               .WithAttr([](Attr& a) { a.speed = 2; })
                               .Weapon<Hero8ShieldWeapon, Hero8ShieldWeaponAttr>(
                                   "shield", [](Hero8ShieldWeapon& w, Hero8ShieldWeaponAttr& a) {
                                       a.initFireRate = 8;
                                       a.initDuration = 3;
                                       a.initRebounce = 0.3f;
                                       w.fireDuration = 0.5f;
                                   }));
    auto& w = *hero.WeaponAs<Hero8ShieldWeapon>();
    // The sample times below are worked out for a clock at zero, so the test stops here if it has
    // already moved.
    ASSERT_EQ(engine::Time::time(), 0);
    // Ready at last + 3 + 4: from -6.9 that is 0.1, still ahead, and from -7.1 it is -0.1, already
    // past.
    for (const auto& [last, ready] : std::vector<std::pair<float, bool>>{{-6.9f, false}, {-7.1f, true}}) {
        w.lastFireTime = last;  // ready at last + 3 + 8 / 2
        EXPECT_EQ(w.CanFire(), ready) << last;
    }
    w.StartFire();
    EXPECT_TRUE(w.isFiring);
    // Guards the back() call below, which must not be made on an empty list.
    ASSERT_FALSE(buffs.records().empty());
    // The shield is given by StartFire itself; no Fire call has been made yet.
    const BuffRecord& b = buffs.records().back();
    EXPECT_EQ(b.type, int(BuffType::Hero8Shield));
    EXPECT_EQ(b.duration, 3);
    EXPECT_EQ(b.casterUid, hero.unit->GetUnitId()->uid);
    EXPECT_TRUE(Util::HasTag(hero.unit->unitTag, UnitTag::Hero8Shield));

    TestUnit orc = Enlist(UnitSpec("orc").Team(UnitTeam::Enemy).Tags(UnitTag::Land).At({0, 0, 3}).Hp(100));
    // The orc's health carries over from one case to the next: 100 - 0.3 × 100 × 1 = 70, then 70 -
    // 0.3 × 100 × 2 = 10. Swapping the cases would change the expected numbers.
    for (const auto& [atkFix, left] : std::vector<std::pair<float, float>>{{1, 70}, {2, 10}}) {
        agent->atkFix = atkFix;
        // The orc is the attacker and the hero the target. The clock has not moved since
        // StartFire, so the 3 s shield still stands for both blows.
        agent->DamageTarget(orc.unit, hero.unit->GetUnitId(), 100, false);
        EXPECT_EQ(hero.health->health, 100) << "the hero takes nothing";
        EXPECT_NEAR(orc.health->health, left, 1e-3) << "rebounce × the blow × atkFix " << atkFix;
    }
}

TEST_F(Hero8Test, TheAreaStrikeHitsEveryVisibleUnitInRangeOncePerFiring) {
    TestUnit hero = Enlist(UnitSpec("hero8")
                               .Team(UnitTeam::Friend)
                               .Weapon<Hero8AttackWeapon>("strike", [](Hero8AttackWeapon& w, WeaponAttr& a) {
                                   a.initRange = 5;
                                   Deals(w, a, 12);
                                   // The firing goes on for 0.4 s after the action moment, so Fire
                                   // runs on several later frames, none of which may strike again.
                                   w.fireActionTime = 0.2f;
                                   w.fireDuration = 0.6f;
                               }));
    TestUnit in = Foe("in", {0, 0, 4});
    // Nearer than the unit that is hit, so only its Invisible tag can keep it out.
    TestUnit hidden = Foe("hidden", {0, 0, 3}, UnitTag::Land | UnitTag::Invisible);
    TestUnit out = Foe("out", {0, 0, 7});
    auto& w = *hero.WeaponAs<Hero8AttackWeapon>();
    // The point is over 8 away, beyond the range of 5, and Aim still agrees: this strike does not
    // need to be pointed.
    EXPECT_TRUE(w.Aim({5, 5, 5}));
    clock.Step(kDt);
    w.StartFire();
    while (w.isFiring) {
        clock.Step(kDt);
        w.Fire();
    }
    // Comparing the whole list checks the amount and also that there was just one hit.
    EXPECT_EQ(AmountsOn(in), (std::vector<float>{12}));
    EXPECT_TRUE(AmountsOn(hidden).empty()) << "the area search skips invisible units";
    EXPECT_TRUE(AmountsOn(out).empty());
    EXPECT_EQ(w.lastFireTime, engine::Time::time());
}

class HealTest : public Hero8Test {
protected:
    // The healer: 25 a heal every 1 s, two beams, 10 s of beam time.
    TestUnit Healer(int beams = 2) {
        return Enlist(UnitSpec("hero8")
                          .Team(UnitTeam::Friend)
                          .Hp(100)
                          .Weapon<Hero8HealWeapon, Hero8HealWeaponAttr>(
                              "heal", [beams](Hero8HealWeapon& w, Hero8HealWeaponAttr& a) {
                                  GunNumbers{.fireRate = 1, .maxAmmo = 10, .reloadTime = 1}.ApplyTo(a);
                                  a.initDamage = 25;
                                  // Caps the target list, and with it the number of beams.
                                  a.initWeaaponCount = beams;
                                  w.bullet = "bullet1";
                              }));
    }
    // The second argument is the health missing from 1000, so a lack of 50 enlists the ally at
    // 950.
    TestUnit Ally(const char* name, double lacking) {
        return Enlist(UnitSpec(name).Team(UnitTeam::Friend).Hp(1000, 1000 - lacking));
    }
};

TEST_F(HealTest, TheTargetsAreTheMostWoundedAndTheListIsRefilledAtTheNextSearch) {
    TestUnit hero = Healer();
    auto& w = *hero.WeaponAs<Hero8HealWeapon>();
    EXPECT_FALSE(w.CanFire()) << "nobody wounded";
    TestUnit a = Ally("a", 50);
    TestUnit b = Ally("b", 10);
    TestUnit c = Ally("c", 80);
    EXPECT_TRUE(w.CanFire());
    // With room for two, b is left out because it lacks least. c lacks most yet stands second, so
    // being worst off does not put a unit at the front of the list.
    w.FindTargets();
    ASSERT_EQ(w.targets.size(), 2u);
    EXPECT_EQ(w.targets[0], a.unit->GetUnitId());
    EXPECT_EQ(w.targets[1], c.unit->GetUnitId());
    w.StartFire();
    EXPECT_TRUE(w.isReady) << "no heal clip: the beams work at once";
    // The missing clip is reported once and the weapon goes on without it.
    EXPECT_EQ(log.Count("heal clip"), 1);
    clock.Step(kDt);
    w.Fire();
    ASSERT_EQ(w.bulletGos.size(), 2u) << "one beam a target";
    // Lacks just 0.5 now, which no longer counts as wounded.
    a.health->SetHealth(999.5);  // healed to within 1
    clock.Step(kDt);
    // Dropping a healed target happens on the next Fire, but filling its place waits for the next
    // search, so the list is one short in between.
    w.Fire();
    ASSERT_EQ(w.targets.size(), 1u) << "dropped at once";
    EXPECT_EQ(w.targets[0], c.unit->GetUnitId());
    // Carries the clock past the 0.5 s search interval; the next Fire then finds b, which lacks 10
    // and was passed over before.
    clock.RunFor(0.35f, kDt);
    w.Fire();
    ASSERT_EQ(w.targets.size(), 2u) << "replaced at the next search, 0.5 s after the last";
    EXPECT_EQ(w.targets[0], b.unit->GetUnitId());
    EXPECT_EQ(w.targets[1], c.unit->GetUnitId());
}

TEST_F(HealTest, OneHealAFireRateForTheWholeWeaponOnTheFirstTarget) {
    TestUnit hero = Healer();
    TestUnit a = Ally("a", 500);
    TestUnit b = Ally("b", 400);
    auto& w = *hero.WeaponAs<Hero8HealWeapon>();
    clock.Step(kDt);
    // Starts the fire-rate interval now, so the first heal falls a full second later and not on
    // the first frame.
    w.lastFireTime = engine::Time::time();
    w.StartFire();
    const float start = engine::Time::time();
    // Ends shortly after the third second: heals land at about 1, 2 and 3 s, and a fourth is not
    // yet due.
    while (engine::Time::time() - start < 3.05f) {
        clock.Step(kDt);
        w.Fire();
    }
    EXPECT_FLOAT_EQ(float(a.health->health), 500 + 3 * 25) << "three heals in 3 s, all on the first";
    // The second ally is on the target list as well but stays at 600, since one heal is shared by
    // the whole weapon and goes to the first target.
    EXPECT_FLOAT_EQ(float(b.health->health), 600);
    // Ammo is counted in seconds of beam here. The loop runs for about 3.1 s, and the tolerance
    // allows one frame more or less.
    EXPECT_NEAR(w.weaponAttr->ammo, 10 - 3.1f, 0.11f);
}

TEST_F(HealTest, TheBeamTimeRunsOutIntoTheReload) {
    TestUnit hero = Healer();
    TestUnit a = Ally("a", 500);
    auto& w = *hero.WeaponAs<Hero8HealWeapon>();
    // A quarter of a second of beam lasts into the third 0.1 s frame, where the use would exceed
    // what is left; the count must stop at exactly 0 and not go below.
    w.weaponAttr->ammo = 0.25f;
    clock.Step(kDt);
    w.StartFire();
    for (int i = 0; i < 5 && w.isFiring; ++i) {
        clock.Step(kDt);
        w.Fire();
    }
    EXPECT_FALSE(w.isFiring);
    EXPECT_EQ(w.weaponAttr->ammo, 0);
    // The ally is still badly wounded, so it is the empty beam time that holds the weapon back.
    EXPECT_FALSE(w.CanFire()) << "until the reload refills it";
    // Longer than the reload time of 1 s.
    clock.RunFor(1.5f, kDt);
    EXPECT_TRUE(w.CanFire());
}

class HandTest : public Hero8Test {
protected:
    // Hero 8 at the origin facing +z with four hands facing +z, +x, −z, −x, 1 up; `working` of them work.
    TestUnit Hands(int working, float fireRate = 0.2f) {
        TestUnit hero = Enlist(
            UnitSpec("hero8")
                .Team(UnitTeam::Friend)
                .Weapon<Hero8AllHandWeapon, Hero8AllHandWeaponAttr>(
                    "hands", [working, fireRate](Hero8AllHandWeapon& w, Hero8AllHandWeaponAttr& a) {
                        // At 36000° a second a gun can turn 3600° in a 0.1 s frame, so it is on
                        // its target at once and turning time plays no part unless a test lowers
                        // the speed.
                        GunNumbers{.range = 20, .fireRate = fireRate, .maxAmmo = 100, .aimRotateSpeed = 36000}
                            .ApplyTo(a);
                        Deals(w, a, 10);
                        a.initWeaaponCount = working;
                        // Lies between the two offsets tried in the tolerance test, 0.9° which
                        // fires and 1° which does not.
                        w.aimDir = 0.95f;
                        w.bulletLayerMask = engine::LayerMask::GetMask({"Enemy"});
                    }));
        auto* owner = hero.WeaponAs<Hero8AllHandWeapon>();
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* hand =
                engine::GameObject::Create("hand" + std::to_string(i), hero.go->transform());
            // The hand stays inactive until its owner, gun and muzzle are set, so that it is not
            // enabled with those pointers still empty.
            hand->SetActive(false);
            hand->transform()->SetLocalPosition({0, 1, 0});
            hand->transform()->SetLocalRotation(engine::Quaternion::Euler(0, 90.f * float(i), 0));
            // Gun and muzzle keep a zero offset, so both sit exactly at the hand's position and
            // share its facing.
            engine::GameObject* gun = engine::GameObject::Create("gun", hand->transform());
            engine::GameObject* muzzle = engine::GameObject::Create("muzzle", gun->transform());
            auto* h = hand->AddComponent<weapons::Hero8HandWeapon>();
            h->hero8AllHandWeapon = owner;
            h->towerGun = gun->transform();
            h->outter = muzzle->transform();
            hand->SetActive(true);
            // The place in this list is the hand's index: the first `working` entries are the ones
            // that fire.
            owner->weapons.emplace_back(h);
        }
        return hero;
    }
    static weapons::Hero8HandWeapon& Hand(const TestUnit& hero, size_t i) {
        return *hero.WeaponAs<Hero8AllHandWeapon>()->weapons[i].Get();
    }
};

TEST_F(HandTest, EachHandTakesOnlyWhatLiesWithinItsConeAndOnlyTheWorkingHandsFire) {
    TestUnit hero = Hands(2);
    TestUnit ahead = Foe("ahead", {0, 0, 8});
    TestUnit right = Foe("right", {8, 0, 0});
    TestUnit behind = Foe("behind", {0, 0, -8});
    auto& w = *hero.WeaponAs<Hero8AllHandWeapon>();
    clock.Step(kDt);
    w.StartFire();
    for (int i = 0; i < 3; ++i) {
        w.Fire();
        clock.Step(kDt);
    }
    EXPECT_EQ(Hand(hero, 0).target, ahead.unit->GetUnitId()) << "its own facing: ahead";
    EXPECT_EQ(Hand(hero, 1).target, right.unit->GetUnitId());
    // This hand faces -z, straight at the foe behind, so it would have a target if it were
    // working.
    EXPECT_EQ(Hand(hero, 2).target, nullptr) << "not a working hand";
    EXPECT_FALSE(AmountsOn(ahead).empty());
    EXPECT_FALSE(AmountsOn(right).empty());
    EXPECT_TRUE(AmountsOn(behind).empty()) << "180° from hand 0, 90° from hand 1's facing but nearer right";
    // Stopping resets every gun, the idle hands' too.
    Hand(hero, 3).towerGun->SetLocalRotation(engine::Quaternion::Euler(0, 30, 0));
    w.StopFire();
    // The guns turn back over time without further Fire calls, so the clock has to run before
    // their rotation is checked.
    clock.RunFor(0.7f, kDt);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_LT(weapons::Hero8HandWeapon::AngleBetween(Hand(hero, i).towerGun->localRotation(),
                                                         engine::Quaternion::identity()),
                  0.01f)
            << i;
}

TEST_F(HandTest, AHandDealsOneHitPerFireRateOnItsOwnClockAndNeverBehindIt) {
    TestUnit hero = Hands(1, 0.2f);
    // If speed counted, the interval would shrink to 0.05 s and about twenty hits would be seen in
    // place of five.
    hero.attr->speed = 4;  // plays no part
    TestUnit ahead = Foe("ahead", {0, 0, 8});
    auto& w = *hero.WeaponAs<Hero8AllHandWeapon>();
    clock.RunFor(1, kDt);  // past the hand's first interval
    w.StartFire();
    const float start = engine::Time::time();
    // Hits fall at 0, 0.2, 0.4, 0.6 and 0.8 s. Stopping a millisecond short of 1 s keeps rounding
    // from letting in a sixth.
    while (engine::Time::time() - start < 1 - 1e-3f) {
        w.Fire();
        clock.Step(0.02f);
    }
    EXPECT_EQ(AmountsOn(ahead).size(), 5u) << "five hits a second at 0.2";
    // Clears the space ahead, so the foe behind is the only thing the hand could choose.
    Leave(ahead);
    TestUnit behind = Foe("behind", {0.5f, 0, -8});
    // Five steps of 0.05 s cover more than one 0.2 s interval, so a hit would have come due if the
    // target had been accepted.
    for (int i = 0; i < 5; ++i) {
        w.Fire();
        clock.Step(0.05f);
    }
    EXPECT_EQ(Hand(hero, 0).target, nullptr);
    EXPECT_TRUE(AmountsOn(behind).empty());
    EXPECT_FALSE(Hand(hero, 0).bulletGo.Get() && Hand(hero, 0).bulletGo->activeSelf()) << "idle: beam hidden";
}

TEST_F(HandTest, AGunStillOffByMoreThanTheAimToleranceDoesNotFire) {
    TestUnit hero = Hands(1);
    TestUnit ahead = Foe("ahead", {0, 0, 8});
    auto& w = *hero.WeaponAs<Hero8AllHandWeapon>();
    // Otherwise the gun would correct the offset set below before the test could see its effect.
    w.weaponAttr->aimRotateSpeed = 0;  // the gun does not turn this frame
    auto& hand = Hand(hero, 0);
    // Takes the aim point with the weapon's own seed, so the test measures from the same point
    // that the weapon aims at.
    const engine::Vector3 aim = ahead.unit->GetPosition(w.GetSeed());
    const engine::Vector3 from = hand.towerGun->position();
    const engine::Quaternion exact = engine::Quaternion::LookRotation(aim - from);
    // The case that must not fire comes first, so a beam left visible by the other case cannot
    // spoil its check.
    for (const auto& [off, fires] : std::vector<std::pair<float, bool>>{{1.f, false}, {0.9f, true}}) {
        damage.Clear();
        hand.target.reset();
        // Makes the hand's interval long past in both cases, leaving the angle as the deciding
        // condition.
        hand.lastFireTime = -10;
        // Multiplying on the left turns the exact aim about the world's up axis, which makes the
        // angle between the two rotations exactly `off`.
        hand.towerGun->SetRotation(engine::Quaternion::Euler(0, off, 0) * exact);
        clock.Step(kDt);
        w.StartFire();
        w.Fire();
        EXPECT_EQ(!AmountsOn(ahead).empty(), fires) << off << "° off";
        EXPECT_EQ(hand.bulletGo.Get() && hand.bulletGo->activeSelf(), fires) << off << "° off";
    }
}

}  // namespace
