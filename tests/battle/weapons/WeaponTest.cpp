/*
 * Checks the behaviour weapons share (aim seed, cooldown, target keeping and search, combo and
 * trigger rolls, damage, sounds, clips) together with the shield's reflection and the floating
 * numbers. Units are built from a UnitSpec, and a test then calls the weapon directly and reads
 * its fields or the fixture's recorders of spawns, events, damage, sounds and log lines. Time
 * moves when a test steps the clock, and the first frame leaves it at 0, so n first steps of 0.25
 * s read (n - 1) x 0.25 s. Random draws are queued before the call that uses them.
 */
#include <gtest/gtest.h>

#include "battle/attributes/Hero8ShieldWeaponAttr.h"
#include "battle/fixture/BattleFixture.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/weapons/Hero8ShieldWeapon.h"
#include "battle/weapons/IBulletWeapon.h"
#include "battle/weapons/MeleeWeapon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"

using namespace battletest;

namespace {

class WeaponTest : public BattleFixture {};

}  // namespace

TEST_F(WeaponTest, AimSeedIsKeptForTwoSecondsOfGameTime) {
    // The script has to be in place before Make, since building the weapon already takes the first
    // draw.
    rng.Script({Draw::Int(0, 10000, 1234)});  // drawn when the weapon is created
    TestUnit u = Make(UnitSpec("tower").Weapon<RangeWeapon>("gun"));
    Weapon* w = u.weapons[0];
    EXPECT_EQ(w->seed, 1234);
    EXPECT_EQ(w->GetSeed(), 1234);
    // Seven steps give 1.5 s and not 1.75 s, because the first frame does not advance the clock.
    clock.Run(7, 0.25f);  // the clock reads 1.5 s
    EXPECT_EQ(w->GetSeed(), 1234) << "no draw before 2 s";
    rng.Expect(Draw::Int(0, 10000, 77));
    clock.Run(2, 0.25f);  // 2.0 s
    EXPECT_EQ(w->GetSeed(), 77);
    EXPECT_EQ(w->lastSetSeed, 2.0f);
    // The clock reads 3.0 s, one second after the draw at 2.0 s, so the new seed is still held.
    clock.Run(4, 0.25f);
    EXPECT_EQ(w->GetSeed(), 77);
    clock.SetTimeScale(0);
    // These 40 steps would be 10 s at normal speed; at time scale 0 they add nothing to the seed's
    // age.
    clock.Run(40, 0.25f);
    EXPECT_EQ(w->GetSeed(), 77) << "game time stands still";
}

TEST_F(WeaponTest, StopFirePlaysTheStandClipOnEveryPlayerOfTheHost) {
    TestUnit u = Make(
        UnitSpec("hero")
            .Child("model")
            .Child("cape", false)
            .Weapon<MeleeWeapon>("blade")
            .Also([](engine::GameObject& go) {
                // Both children get the same table, so a difference between them comes from the
                // cape being inactive and not from its clips.
                for (const char* n : {"model", "cape"}) {
                    auto* p = go.transform()->Find(n)->gameObject()->AddComponent<engine::ClipPlayer>();
                    p->SetClips({{"attack", 1, false, {}}, {"idle", 1, true, {}}, {"stand", 1, true, {}}});
                }
            }));
    auto* w = u.WeaponAs<MeleeWeapon>();
    ASSERT_EQ(w->anim.size(), 2u) << "inactive players included";
    auto* model = u.Child("model")->GetComponent<engine::ClipPlayer>();
    auto* cape = u.Child("cape")->GetComponent<engine::ClipPlayer>();
    // Puts the model on another clip first, so that finding it on "stand" shows that StopFire
    // changed it.
    model->Play("attack");
    w->isFiring = true;
    w->StopFire();
    EXPECT_FALSE(w->isFiring);
    EXPECT_TRUE(model->IsPlaying("stand"));
    EXPECT_NE(cape->GetState("stand"), nullptr);

    // The name is read at each StopFire, so a change made after the weapon was built takes effect.
    w->standAnimName = "idle";
    // The weapon's player list was filled earlier and still has an entry for the cape, which
    // StopFire now has to pass over.
    engine::Object::DestroyImmediate(cape);
    w->StopFire();  // a player that went away is skipped
    EXPECT_TRUE(model->IsPlaying("idle"));
    w->standAnimName = "missing";
    w->StopFire();  // a clip the table lacks plays nothing
    EXPECT_TRUE(model->IsPlaying("idle"));
}

TEST_F(WeaponTest, WeaponFindsItsHostWhenAddedLaterAndRangeWeaponsOwnABulletMask) {
    TestUnit u = Make(UnitSpec("tower").Team(UnitTeam::Friend).Child("mount"));
    // The weapon sits on a child and is added after the unit was built, so it has to find the Unit
    // on an object above it.
    auto* late = u.Child("mount")->AddComponent<RangeWeapon>();
    EXPECT_EQ(late->host.Get(), u.unit);
    // Seen through the interface, the mask is the weapon's own field: what is set on one side is
    // read back on the other.
    IBulletWeapon& bullets = *late;
    bullets.SetBulletLayerMask(engine::LayerMask::GetMask({"Enemy", "Ground"}));
    EXPECT_EQ(late->bulletLayerMask.value, engine::LayerMask::GetMask({"Enemy", "Ground"}));
    EXPECT_EQ(bullets.BulletLayerMask().value, late->bulletLayerMask.value);
}

TEST_F(WeaponTest, ShieldReflectsAShareOfTheBlowOnTheAttacker) {
    SetMode(BattleMode::Challenge);
    TestUnit hero =
        Make(UnitSpec("hero8")
                 .Team(UnitTeam::Friend)
                 .Tags(UnitTag::Hero8Shield)
                 .Weapon<Hero8ShieldWeapon, Hero8ShieldWeaponAttr>(
                     "shield", [](Hero8ShieldWeapon&, Hero8ShieldWeaponAttr& a) { a.initRebounce = 0.3f; }));
    TestUnit orc = Make(UnitSpec("orc").Team(UnitTeam::Enemy).At({4, 0, 6}).Hp(100));
    auto* shield = hero.WeaponAs<Hero8ShieldWeapon>();
    ASSERT_NE(shield, nullptr);
    // OnDamage takes the attacker's handle and not a Unit pointer, which lets the test mark the
    // attacker dead further down.
    std::shared_ptr<UnitId> attacker = GiveHandle(orc.unit);

    // Drops what building the units raised, so the event list compared below holds the reflection
    // alone.
    events.Clear();
    rng.Script({Draw::Float(-0.3f, 0.3f, 0.25f)});  // the floating number's sideways jitter
    // Brings the clock to 1.25 s, so the noted hit time is distinguishable from zero.
    clock.Run(6, 0.25f);
    const float hitAt = engine::Time::time();
    shield->OnDamage(attacker, 100);
    // The share is 0.3 x 100 = 30, which takes the orc from 100 to 70.
    EXPECT_FLOAT_EQ(static_cast<float>(orc.health->health), 70);
    EXPECT_EQ(hero.health->health, 100) << "the hero takes nothing";
    EXPECT_EQ(events.lines(), (std::vector<std::string>{"EnemyHpChange(-30)"}));
    ASSERT_EQ(spawns.size(), 1u);
    const SpawnRecord& num = spawns.records()[0];
    EXPECT_EQ(num.name, "bloodnum");
    EXPECT_EQ(num.text, "30");
    EXPECT_EQ(num.scale, 1);
    // The number appears over the attacker, not the hero: the orc's x of 4 plus the drawn jitter
    // of 0.25. The z of 6 is unchanged.
    EXPECT_FLOAT_EQ(num.position.x, 4.25f);
    EXPECT_FLOAT_EQ(num.position.z, 6);
    EXPECT_EQ(shield->lastHitTime(), hitAt);

    // The hit look notes a hit at most once a second; a lethal reflection is not followed up.
    rng.Expect(Draw::Float(-0.3f, 0.3f, 0));
    clock.Step(0.25f);
    // 0.3 x 1000 = 300 is more than the 70 left, so health stops at 0. The blow comes 0.25 s after
    // the first, inside the one-second window, and the noted time stays.
    shield->OnDamage(attacker, 1000);
    EXPECT_EQ(shield->lastHitTime(), hitAt);
    EXPECT_EQ(orc.health->health, 0);
    // Health at 0 does not by itself put the object away here.
    EXPECT_TRUE(orc.go->activeSelf());

    // Nothing without a live attacker with hit points.
    spawns.Clear();
    shield->OnDamage(nullptr, 100);
    attacker->SetIsDead(true);
    shield->OnDamage(attacker, 100);
    TestUnit trap = Make(UnitSpec("trap").Team(UnitTeam::Enemy));
    // A live handle whose unit has no Health is the third case, after a null handle and a dead
    // one.
    engine::Object::DestroyImmediate(trap.health);
    shield->OnDamage(GiveHandle(trap.unit), 100);
    EXPECT_EQ(spawns.size(), 0u);
}

TEST_F(WeaponTest, ShieldWithoutItsOwnNumbersReflectsNothing) {
    SetMode(BattleMode::Challenge);
    // Without the second template argument the weapon gets the base numbers, so the lookup of the
    // shield's own type gives null and OnDamage has no share to reflect.
    TestUnit hero =
        Make(UnitSpec("hero8").Weapon<Hero8ShieldWeapon>("shield"));  // a plain WeaponAttr beside it
    TestUnit orc = Make(UnitSpec("orc").Team(UnitTeam::Enemy).Hp(100));
    auto* shield = hero.WeaponAs<Hero8ShieldWeapon>();
    EXPECT_EQ(shield->shieldAttr(), nullptr);
    auto id = GiveHandle(orc.unit);
    shield->OnDamage(id, 100);
    // A second blow shows that the missing numbers are reported once and not at each hit.
    shield->OnDamage(id, 100);
    EXPECT_EQ(orc.health->health, 100);
    EXPECT_EQ(log.Count("no Hero8ShieldWeaponAttr"), 1) << log.Dump();
}

TEST_F(WeaponTest, FloatingNumbersFollowTheModeAndTheSwitch) {
    // Each row is heal, crit, burn and the expected name. Burn is tried together with heal and
    // then picks its own name; a crit keeps the plain name and doubles the scale.
    const std::tuple<bool, bool, bool, const char*> kinds[] = {{false, false, false, "bloodnum"},
                                                               {true, false, false, "healthnum"},
                                                               {true, false, true, "burnnum"},
                                                               {false, true, false, "bloodnum"}};
    SetMode(BattleMode::Challenge);
    for (auto [heal, crit, burn, name] : kinds) {
        spawns.Clear();
        // The size is taken before the floor: 37.8 gives 37, where flooring -37.8 itself would
        // give 38 without the sign.
        agent->ShowNum(-37.8f, {0, 0, 0}, heal, crit, burn);
        ASSERT_EQ(spawns.size(), 1u);
        EXPECT_EQ(spawns.records()[0].name, name);
        EXPECT_EQ(spawns.records()[0].text, "37") << "floor of the size, no sign";
        EXPECT_EQ(spawns.records()[0].scale, crit ? 2.f : 1.f);
        EXPECT_TRUE(spawns.records()[0].ui);
    }
    spawns.Clear();
    // The four quiet modes and the switched-off Pvp case share one count at the end: any number
    // shown in any of them breaks it.
    for (BattleMode quiet :
         {BattleMode::Idle, BattleMode::EditTower, BattleMode::EditTowerMain, BattleMode::EditHero}) {
        SetMode(quiet);
        agent->ShowNum(5, {}, false, false, false);
    }
    SetMode(BattleMode::Pvp);
    // Pvp is not among the quiet modes above, so here the switch is what holds the number back.
    agent->showDamage = false;
    agent->ShowNum(5, {}, false, false, false);
    EXPECT_EQ(spawns.size(), 0u);
}

// ---- the weapon base ----

namespace {

// A weapon kind that turns nothing: Aim(point) notes the point and answers `aimed`.
class StubWeapon : public Weapon {
public:
    using Weapon::Aim;
    // Overriding this overload would hide the base's Aim() without arguments; the using
    // declaration above keeps it callable on a StubWeapon.
    bool Aim(engine::Vector3 p) override {
        aimedAt = p;
        return aimed;
    }
    engine::Vector3 aimedAt;
    bool aimed = true;
};

// Returns a setup callback for the weapon builder. Range and rate are captured by value, because
// the callback runs after this function has returned. A fireRate of 0 leaves no cooldown to wait
// for, and the Land tag keeps fliers out of the search.
auto Numbers(float range, float fireRate) {
    return [range, fireRate](StubWeapon& w, WeaponAttr& a) {
        a.initRange = range;
        a.initFireRate = fireRate;
        w.targetTag = UnitTag::Land;
    };
}

}  // namespace

TEST_F(WeaponTest, CooldownIsTheFireRateDividedByTheHostsSpeed) {
    TestUnit u = Make(
        UnitSpec("archer").WithAttr([](Attr& a) { a.speed = 2; }).Weapon<StubWeapon>("bow", Numbers(5, 1)));
    Weapon& w = *u.weapons[0];
    clock.Step(0.25f);  // the first frame: the clock still reads 0
    EXPECT_FALSE(w.IsStateValid()) << "an enabled weapon waits a full cooldown";
    // The clock reads 0.25 s, half of the 1 / 2 = 0.5 s cooldown. The next step lands exactly on
    // 0.5 s, which already counts as ready.
    clock.Run(1, 0.25f);
    EXPECT_FALSE(w.IsStateValid());
    clock.Run(1, 0.25f);
    EXPECT_TRUE(w.IsStateValid()) << "fireRate 1 at speed 2: 0.5 s";

    // The base firing lasts fireDuration (0 without clips) and restarts the cooldown when it ends.
    w.StartFire();
    EXPECT_TRUE(w.isFiring);
    w.Fire();
    EXPECT_FALSE(w.isFiring);
    // The cooldown is counted from the end of the firing, so the weapon is not ready again
    // straight away.
    EXPECT_EQ(w.lastFireTime, 0.5f);
    EXPECT_FALSE(w.IsStateValid());

    w.triggerType = WeaponTriggerType::NormalAttack;
    // Five more seconds are far past the 0.5 s cooldown, so the refusal comes from the trigger
    // type.
    clock.Run(20, 0.25f);
    EXPECT_FALSE(w.IsStateValid()) << "a passive weapon is never valid by itself";

    w.triggerType = WeaponTriggerType::Cd;
    // The cooldown divides by speed, so zero has to be refused before the division. Two calls give
    // one log line.
    u.attr->speed = 0;
    EXPECT_FALSE(w.IsStateValid()) << "no speed, no attack";
    EXPECT_FALSE(w.IsStateValid());
    EXPECT_EQ(log.Count("attack speed is not positive"), 1);
    // At speed 1 the cooldown is 1 s, and far more has passed since the firing at 0.5 s, so the
    // weapon is ready at once.
    u.attr->speed = 1;
    EXPECT_TRUE(w.IsStateValid());

    // Enabling restarts the cooldown.
    w.SetEnabled(false);
    w.SetEnabled(true);
    EXPECT_FALSE(w.IsStateValid());
}

TEST_F(WeaponTest, CanFireKeepsItsTargetAndSearchesOnlyWhenItIsLost) {
    TestUnit tower = Enlist(
        UnitSpec("tower").Team(UnitTeam::Friend).Weapon<StubWeapon>("gun", [](StubWeapon& w, WeaponAttr& a) {
            // Applies the shared numbers first and then adds the rule: range 10, no cooldown,
            // nearest target.
            Numbers(10, 0)(w, a);
            w.targetRule = TargetRule::Nearest;
        }));
    TestUnit far = Enlist(UnitSpec("far").Team(UnitTeam::Enemy).Tags(UnitTag::Land).At({0, 0, 8}));
    TestUnit near = Enlist(UnitSpec("near").Team(UnitTeam::Enemy).Tags(UnitTag::Land).At({0, 0, 3}));
    // The closest unit of all at distance 1, but tagged Air, so a search for Land passes it over.
    TestUnit flyer = Enlist(UnitSpec("flyer").Team(UnitTeam::Enemy).Tags(UnitTag::Air).At({0, 0, 1}));
    Weapon& w = *tower.weapons[0];
    ASSERT_EQ(w.targetTeam, UnitTeam::Enemy);

    ASSERT_TRUE(w.CanFire());
    EXPECT_EQ(w.target, near.unit->unitId) << "the nearest unit of a target tag";
    // Now at 2, closer than the current target at 3; under the Nearest rule a fresh search would
    // pick it.
    far.go->transform()->SetPosition({0, 0, 2});
    EXPECT_TRUE(w.CanFire());
    EXPECT_EQ(w.target, near.unit->unitId) << "a nearer unit does not take the place of a target in range";

    // The target is still alive and in range, so the tag alone makes it lost, and the search that
    // follows takes the other Land unit.
    Util::SetTag(near.unit->unitTag, UnitTag::Invisible);
    EXPECT_TRUE(w.CanFire());
    EXPECT_EQ(w.target, far.unit->unitId) << "an invisible target is lost";

    far.go->transform()->SetPosition({0, 5, 10.5f});  // height does not count, the horizontal 10.5 does
    // With the search off the result is false but the field is left alone; with it on, the failed
    // search clears the field.
    w.autoFindTarget = false;
    EXPECT_FALSE(w.CanFire());
    EXPECT_EQ(w.target, far.unit->unitId) << "without a search the lost target stays";
    w.autoFindTarget = true;
    EXPECT_FALSE(w.CanFire());
    EXPECT_EQ(w.target, nullptr) << "a search that finds nothing leaves no target";

    far.go->transform()->SetPosition({0, 0, 4});
    // Takes the target again first, so that the null checked below is the work of Aim and not left
    // over from the failed search.
    ASSERT_TRUE(w.CanFire());
    UnitRegistry()->RemoveEnemy(far.go, false);
    EXPECT_FALSE(w.Aim()) << "a dead target is dropped";
    EXPECT_EQ(w.target, nullptr);
}

TEST_F(WeaponTest, CanUseKeepsThenSearchesNearTheHostTheCentreAndTheRange) {
    // The host stands 10 from the origin and its range is 25, so distances to the host, to the
    // centre and within range can be told apart.
    TestUnit guard = Enlist(
        UnitSpec("guard").Team(UnitTeam::Friend).At({10, 0, 0}).Weapon<StubWeapon>("spear", Numbers(25, 0)));
    TestUnit orc = Enlist(UnitSpec("orc").Team(UnitTeam::Enemy).Tags(UnitTag::Land).At({11, 0, 0}));
    Weapon& w = *guard.weapons[0];
    const float alert1 = 3, alert2 = 5;
    const auto at = [&](engine::Vector3 p) { orc.go->transform()->SetPosition(p); };

    EXPECT_TRUE(w.CanUse(alert1, alert2)) << "found near the host";
    // 8 from the host, beyond alert1 = 3, but 2 from the origin, inside alert2 = 5.
    at({2, 0, 0});
    EXPECT_TRUE(w.CanUse(alert1, alert2)) << "kept: out of the host's alert range, inside the origin's";
    // 18 from the origin is beyond 5, while the distance to the host is sqrt(10² + 18²), about
    // 20.6, inside the range of 25.
    at({0, 0, 18});
    EXPECT_TRUE(w.CanUse(alert1, alert2)) << "lost, then found again within the weapon's range";
    // Dropping the target makes the next answer come from a search and not from keeping the old
    // one.
    w.target.reset();
    at({0, 0, 4});
    EXPECT_TRUE(w.CanUse(alert1, alert2)) << "found near the centre";
    // About 41 from the host and 40 from the origin: outside every radius, so the target is
    // cleared too.
    at({0, 0, 40});
    EXPECT_FALSE(w.CanUse(alert1, alert2));
    EXPECT_EQ(w.target, nullptr);

    // On the enemy side of a player-versus-player battle the centre is the enemy grid; the kept target is
    // still measured from the origin.
    TestUnit raider = Enlist(
        UnitSpec("raider").Team(UnitTeam::Enemy).At({60, 0, 0}).Weapon<StubWeapon>("axe", Numbers(5, 0)));
    // 29 from the raider, whose range is 5, and 31 from the origin, but 1 from the grid at x = 30.
    // Which centre is used therefore decides whether it is found.
    TestUnit hero = Enlist(UnitSpec("hero").Team(UnitTeam::Friend).Tags(UnitTag::Land).At({31, 0, 0}));
    Weapon& axe = *raider.weapons[0];
    engine::GameObject* grid = engine::GameObject::Create("egrids");
    grid->transform()->SetPosition({30, 0, 0});
    spawner->egridsGo = grid;
    SetMode(BattleMode::Challenge);
    EXPECT_FALSE(axe.CanUse(alert1, alert2)) << "the origin is the centre";
    SetMode(BattleMode::Pvp);
    EXPECT_TRUE(axe.CanUse(alert1, alert2));
    EXPECT_EQ(axe.target, hero.unit->unitId);
    hero.go->transform()->SetPosition({33, 0, 0});
    // alert2 shrinks to 0.5 because a search with 5 around the grid would find the hero again at
    // distance 3.
    EXPECT_FALSE(axe.CanUse(alert1, 0.5f))
        << "lost: 3 from the grid but 33 from the origin, and no search finds it";

    // Nothing to search with.
    engine::Object::DestroyImmediate(spawner);
    // The fixture's pointer is cleared along with the object, so nothing reaches for the destroyed
    // spawner later.
    spawner = nullptr;
    EXPECT_FALSE(axe.CanUse(100, 100));
}

TEST_F(WeaponTest, TriggerRollsAgainstTheRateTimesAHundred) {
    TestUnit u = Make(UnitSpec("tower").Weapon<StubWeapon>("passive"));
    Weapon& w = *u.weapons[0];
    // A roll equal to the rate times 100 still triggers: 30 passes at 0.3 and 31 does not. For the
    // same reason a roll of 0 passes at rate 0.
    const std::tuple<float, int, bool> cases[] = {
        {0, 0, true}, {0, 1, false}, {0.3f, 30, true}, {0.3f, 31, false}, {1, 99, true}};
    for (auto [rate, roll, expected] : cases) {
        w.weaponAttr->triggerRate = rate;
        rng.Script({Draw::Int(0, 100, roll)});
        EXPECT_EQ(w.TryTrigger(), expected) << "rate " << rate << " roll " << roll;
    }
}

TEST_F(WeaponTest, ACombosNeverFollowsAComboAcrossTheUnitsWeapons) {
    TestUnit u = Make(UnitSpec("hero")
                          .WithAttr([](Attr& a) { a.comboRate = 0.5f; })
                          .Weapon<StubWeapon>("left")
                          .Weapon<StubWeapon>("right"));
    Weapon& left = *u.weapons[0];
    Weapon& right = *u.weapons[1];
    // One roll for each of the next four calls. The threshold is 0.5 x 100 = 50, and the second 10
    // is below it, so that refusal comes from the combo before it.
    rng.Script({Draw::Int(0, 100, 10), Draw::Int(0, 100, 10), Draw::Int(0, 100, 49), Draw::Int(0, 100, 50)});
    EXPECT_TRUE(left.RollCombo());
    // The flag lives on the unit's Attr and not on the weapon, which is how the right weapon knows
    // of the left one's combo.
    EXPECT_TRUE(u.attr->hitCombo);
    EXPECT_FALSE(right.RollCombo()) << "the unit's last roll was a combo";
    EXPECT_FALSE(u.attr->hitCombo);
    EXPECT_TRUE(right.RollCombo());
    EXPECT_FALSE(left.RollCombo()) << "50 is not below 50";
    // Set to true beforehand, so that finding it unchanged shows that a rate of 0 returns before
    // the flag is written.
    u.attr->hitCombo = true;
    u.attr->comboRate = 0;
    EXPECT_FALSE(left.RollCombo()) << "no draw at rate 0";
    EXPECT_TRUE(u.attr->hitCombo) << "and the flag stays";
}

TEST_F(WeaponTest, FiringPlaysTheAttackClipThenStand) {
    TestUnit u =
        Make(UnitSpec("soldier").Child("model").Weapon<StubWeapon>("sword").Also([](engine::GameObject& go) {
            go.transform()->Find("model")->gameObject()->AddComponent<engine::ClipPlayer>()->SetClips(
                {{"attack", 0.6f, false, {}}, {"stand", 1, true, {}}});
        }));
    Weapon& w = *u.weapons[0];
    // No fireDuration was set, so it comes from the attack clip.
    EXPECT_FLOAT_EQ(w.fireDuration, 0.6f) << "the attack clip's length";
    EXPECT_FLOAT_EQ(w.realFireDuration, 0.6f);
    auto* model = u.Child("model")->GetComponent<engine::ClipPlayer>();
    clock.Step(0.25f);  // the first frame: the clock still reads 0
    w.StartFire();
    EXPECT_TRUE(model->IsPlaying("attack"));
    // The firing began at 0 and the clock now reads 0.5 s, short of 0.6 s. One more step gives
    // 0.75 s and passes the end.
    clock.Run(2, 0.25f);
    w.Fire();
    EXPECT_TRUE(w.isFiring);
    EXPECT_TRUE(model->IsPlaying("attack"));
    clock.Step(0.25f);  // the clip ends in this frame's animation step
    // Stand is already playing before the Fire call that ends the firing, so the change of clip
    // does not wait for that call.
    EXPECT_TRUE(model->IsPlaying("stand"));
    w.Fire();
    EXPECT_FALSE(w.isFiring);
}

TEST_F(WeaponTest, AHitIsTheRateOfTheHostsDamageOrTheWeaponsOwnTimesAttack) {
    TestUnit tower = Make(UnitSpec("tower")
                              .WithAttr([](Attr& a) {
                                  a.damage = 40;
                                  a.attack = 1.5f;
                              })
                              .Weapon<StubWeapon>("gun", [](StubWeapon&, WeaponAttr& a) {
                                  a.initDamageRate = 0.5f;
                                  a.initDamage = 7;
                              }));
    TestUnit orc = Make(UnitSpec("orc").Team(UnitTeam::Enemy).Hp(1000));
    Weapon& w = *tower.weapons[0];
    const auto id = GiveHandle(orc.unit);
    w.DamageTarget(id);
    EXPECT_DOUBLE_EQ(orc.health->health, 970) << "0.5 x 40 x 1.5";
    // A rate of 0 switches from the host's damage to the weapon's own 7; the host's attack of 1.5
    // multiplies either.
    w.weaponAttr->damageRate = 0;
    w.DamageTarget(id);
    EXPECT_DOUBLE_EQ(orc.health->health, 959.5) << "7 x 1.5";
    id->SetIsDead(true);
    w.DamageTarget(id);
    EXPECT_DOUBLE_EQ(orc.health->health, 959.5);
    // The blow on the dead handle leaves no record, so two remain from three calls.
    EXPECT_EQ(damage.size(), 2u);
}

TEST_F(WeaponTest, FireAndHitSoundsShareOneInterval) {
    TestUnit u = Make(UnitSpec("tower").Weapon<StubWeapon>("gun", [](StubWeapon& w, WeaponAttr&) {
        w.fireSound = "boom, bang";
        w.hitSound = "thud";
        w.fireSoundInterval = 1;
    }));
    Weapon& w = *u.weapons[0];
    // The list is split at the comma and keeps the blank before "bang"; the blank is removed when
    // the sound is played.
    EXPECT_EQ(w.fireSounds, (std::vector<std::string>{"boom", " bang"}));
    clock.Run(5, 0.25f);  // the first frame leaves the clock at 0
    // Index 1 of the two fire sounds picks " bang".
    rng.Script({Draw::Int(0, 2, 1)});
    w.TryPlayFireSound();
    clock.Run(2, 0.25f);
    w.TryPlayHitSound();  // 0.5 s later: held back
    clock.Run(2, 0.25f);
    // Queued now because the held-back call took no draw. One full second has passed since the
    // fire sound, and the hit list has one entry, hence the range of 0 to 1.
    rng.Expect(Draw::Int(0, 1, 0));
    w.TryPlayHitSound();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds.records()[0].name, "bang") << "trimmed";
    EXPECT_EQ(sounds.records()[1].name, "thud");
    // An empty list offers nothing to pick from. The sounds were checked before this, so the call
    // just has to return.
    w.TryPlaySound({});
}
