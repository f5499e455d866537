#include <gtest/gtest.h>

#include "battle/attributes/Hero8ShieldWeaponAttr.h"
#include "battle/fixture/BattleFixture.h"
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
    rng.Script({Draw::Int(0, 10000, 1234)});  // drawn when the weapon is created
    TestUnit u = Make(UnitSpec("tower").Weapon<RangeWeapon>("gun"));
    Weapon* w = u.weapons[0];
    EXPECT_EQ(w->seed, 1234);
    EXPECT_EQ(w->GetSeed(), 1234);
    clock.Run(7, 0.25f);  // the clock reads 1.5 s
    EXPECT_EQ(w->GetSeed(), 1234) << "no draw before 2 s";
    rng.Expect(Draw::Int(0, 10000, 77));
    clock.Run(2, 0.25f);  // 2.0 s
    EXPECT_EQ(w->GetSeed(), 77);
    EXPECT_EQ(w->lastSetSeed, 2.0f);
    clock.Run(4, 0.25f);
    EXPECT_EQ(w->GetSeed(), 77);
    clock.SetTimeScale(0);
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
                for (const char* n : {"model", "cape"}) {
                    auto* p = go.transform()->Find(n)->gameObject()->AddComponent<engine::ClipPlayer>();
                    p->SetClips({{"attack", 1, false, {}}, {"idle", 1, true, {}}, {"stand", 1, true, {}}});
                }
            }));
    auto* w = u.WeaponAs<MeleeWeapon>();
    ASSERT_EQ(w->anim.size(), 2u) << "inactive players included";
    auto* model = u.Child("model")->GetComponent<engine::ClipPlayer>();
    auto* cape = u.Child("cape")->GetComponent<engine::ClipPlayer>();
    model->Play("attack");
    w->isFiring = true;
    w->StopFire();
    EXPECT_FALSE(w->isFiring);
    EXPECT_TRUE(model->IsPlaying("stand"));
    EXPECT_NE(cape->GetState("stand"), nullptr);

    w->standAnimName = "idle";
    engine::Object::DestroyImmediate(cape);
    w->StopFire();  // a player that went away is skipped
    EXPECT_TRUE(model->IsPlaying("idle"));
    w->standAnimName = "missing";
    w->StopFire();  // a clip the table lacks plays nothing
    EXPECT_TRUE(model->IsPlaying("idle"));
}

TEST_F(WeaponTest, WeaponFindsItsHostWhenAddedLaterAndRangeWeaponsOwnABulletMask) {
    TestUnit u = Make(UnitSpec("tower").Team(UnitTeam::Friend).Child("mount"));
    auto* late = u.Child("mount")->AddComponent<RangeWeapon>();
    EXPECT_EQ(late->host.Get(), u.unit);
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
    std::shared_ptr<UnitId> attacker = GiveHandle(orc.unit);

    events.Clear();
    rng.Script({Draw::Float(-0.3f, 0.3f, 0.25f)});  // the floating number's sideways jitter
    clock.Run(6, 0.25f);
    const float hitAt = engine::Time::time();
    shield->OnDamage(attacker, 100);
    EXPECT_FLOAT_EQ(static_cast<float>(orc.health->health), 70);
    EXPECT_EQ(hero.health->health, 100) << "the hero takes nothing";
    EXPECT_EQ(events.lines(), (std::vector<std::string>{"EnemyHpChange(-30)"}));
    ASSERT_EQ(spawns.size(), 1u);
    const SpawnRecord& num = spawns.records()[0];
    EXPECT_EQ(num.name, "bloodnum");
    EXPECT_EQ(num.text, "30");
    EXPECT_EQ(num.scale, 1);
    EXPECT_FLOAT_EQ(num.position.x, 4.25f);
    EXPECT_FLOAT_EQ(num.position.z, 6);
    EXPECT_EQ(shield->lastHitTime(), hitAt);

    // The hit look notes a hit at most once a second; a lethal reflection is not followed up.
    rng.Expect(Draw::Float(-0.3f, 0.3f, 0));
    clock.Step(0.25f);
    shield->OnDamage(attacker, 1000);
    EXPECT_EQ(shield->lastHitTime(), hitAt);
    EXPECT_EQ(orc.health->health, 0);
    EXPECT_TRUE(orc.go->activeSelf());

    // Nothing without a live attacker with hit points.
    spawns.Clear();
    shield->OnDamage(nullptr, 100);
    attacker->SetIsDead(true);
    shield->OnDamage(attacker, 100);
    TestUnit trap = Make(UnitSpec("trap").Team(UnitTeam::Enemy));
    engine::Object::DestroyImmediate(trap.health);
    shield->OnDamage(GiveHandle(trap.unit), 100);
    EXPECT_EQ(spawns.size(), 0u);
}

TEST_F(WeaponTest, ShieldWithoutItsOwnNumbersReflectsNothing) {
    SetMode(BattleMode::Challenge);
    TestUnit hero =
        Make(UnitSpec("hero8").Weapon<Hero8ShieldWeapon>("shield"));  // a plain WeaponAttr beside it
    TestUnit orc = Make(UnitSpec("orc").Team(UnitTeam::Enemy).Hp(100));
    auto* shield = hero.WeaponAs<Hero8ShieldWeapon>();
    EXPECT_EQ(shield->shieldAttr(), nullptr);
    auto id = GiveHandle(orc.unit);
    shield->OnDamage(id, 100);
    shield->OnDamage(id, 100);
    EXPECT_EQ(orc.health->health, 100);
    EXPECT_EQ(log.Count("no Hero8ShieldWeaponAttr"), 1) << log.Dump();
}

TEST_F(WeaponTest, FloatingNumbersFollowTheModeAndTheSwitch) {
    const std::tuple<bool, bool, bool, const char*> kinds[] = {{false, false, false, "bloodnum"},
                                                               {true, false, false, "healthnum"},
                                                               {true, false, true, "burnnum"},
                                                               {false, true, false, "bloodnum"}};
    SetMode(BattleMode::Challenge);
    for (auto [heal, crit, burn, name] : kinds) {
        spawns.Clear();
        agent->ShowNum(-37.8f, {0, 0, 0}, heal, crit, burn);
        ASSERT_EQ(spawns.size(), 1u);
        EXPECT_EQ(spawns.records()[0].name, name);
        EXPECT_EQ(spawns.records()[0].text, "37") << "floor of the size, no sign";
        EXPECT_EQ(spawns.records()[0].scale, crit ? 2.f : 1.f);
        EXPECT_TRUE(spawns.records()[0].ui);
    }
    spawns.Clear();
    for (BattleMode quiet :
         {BattleMode::Idle, BattleMode::EditTower, BattleMode::EditTowerMain, BattleMode::EditHero}) {
        SetMode(quiet);
        agent->ShowNum(5, {}, false, false, false);
    }
    SetMode(BattleMode::Pvp);
    agent->showDamage = false;
    agent->ShowNum(5, {}, false, false, false);
    EXPECT_EQ(spawns.size(), 0u);
}
