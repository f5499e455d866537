// Shields, the wall shield and the force field.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/fixture/BattleFixture.h"
#include "battle/shields/ForceField.h"
#include "battle/shields/Shield.h"
#include "battle/shields/TowerForceField.h"
#include "battle/shields/WallShield.h"
#include "engine/anim/Animation.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace {

using namespace battletest;

// Steps the shield components through a controlled clock and checks their points, visuals, events
// and sounds. Enemy() builds the unit under test, leaves its component in `shield` and counts
// OnShieldBroken in `broken`. It has to run before a test touches `shield`, which is null until
// then. The wall, force field and tower tests build friendly units of their own and leave both
// fields alone. Regeneration and lapses take effect in a frame update, so those checks follow a
// step of the clock.
class ShieldTest : public BattleFixture {
protected:
    /// An enemy with a "shield" visual carrying a simple clip player with "stand" and "hit" (unless bare).
    TestUnit Enemy(bool withVisual = true) {
        UnitSpec spec("enemy_orc");
        spec.Team(UnitTeam::Enemy).At({1, 0, 2});
        // The visual starts inactive and sits one level down, so the component has to find a
        // hidden descendant and switch it on itself.
        if (withVisual)
            spec.Child("body/shield", false).Also([](engine::GameObject& go) {
                auto* a =
                    go.transform()->Find("body/shield")->gameObject()->AddComponent<engine::Animation>();
                a->SetClips({{"stand", 1, true, {}}, {"hit", 0.3f, false, {}}});
            });
        TestUnit u = Make(spec);
        // Added after Make, so the visual and its clips already exist when the component looks for
        // them.
        shield = u.go->AddComponent<Shield>();
        broken = 0;
        u.unit->OnShieldBroken.Add([this] { ++broken; });
        return u;
    }
    // A unit without the visual counts as not shown.
    bool Shown(const TestUnit& u) const {
        engine::GameObject* go = u.Child("shield");
        return go && go->activeSelf();
    }

    Shield* shield = nullptr;
    int broken = 0;
};

TEST_F(ShieldTest, InitArmsAndRearmingALiveShieldBreaksTheOldOne) {
    TestUnit u = Enemy();
    ASSERT_NE(shield->shieldGo.Get(), nullptr) << "the descendant found though inactive";
    ASSERT_NE(shield->anim.Get(), nullptr);

    shield->Init(100, 5);
    EXPECT_EQ(broken, 0) << "a fresh shield has nothing to break";
    EXPECT_TRUE(Shown(u));
    EXPECT_EQ(shield->value, 100);
    EXPECT_TRUE(shield->anim->IsPlaying("stand"));

    shield->SetShield(30);
    shield->Init(50, 0);
    EXPECT_EQ(broken, 1) << "re-arming a live shield counts as breaking it";
    EXPECT_EQ(shield->value, 50);
    EXPECT_EQ(shield->maxValue, 50);

    // Arming with no capacity hides the visual but raises no event, although 50 points were still
    // live: the count stays at 1.
    shield->Init(0, 0);
    EXPECT_EQ(broken, 1);
    EXPECT_FALSE(Shown(u));

    shield->Init(std::numeric_limits<float>::quiet_NaN(), 1);
    EXPECT_EQ(shield->value, 0) << "NaN is taken as 0";
    EXPECT_EQ(log.Count("NaN taken as 0"), 1);
}

TEST_F(ShieldTest, RegeneratesEveryFifthOfASecondOnlyWhilePartial) {
    Enemy();
    shield->Init(100, 5);
    shield->SetShield(80);
    // One step reaches 0.1 s, short of the 0.2 s period. The second completes it and adds the 5
    // given to Init: 80 becomes 85.
    clock.Step(0.1f);
    EXPECT_EQ(shield->value, 80);
    clock.Step(0.1f);
    EXPECT_EQ(shield->value, 85);
    // Two seconds hold ten periods, worth 50 points, but three of them fill the missing 15 and the
    // rest must add nothing.
    clock.Run(20, 0.1f);
    EXPECT_EQ(shield->value, 100) << "never above the capacity";
    EXPECT_EQ(shield->t, 0) << "a full shield does not advance its clock";

    shield->SetShield(0);
    clock.Run(5, 0.1f);
    EXPECT_EQ(shield->value, 0) << "a broken shield stays broken";
    EXPECT_EQ(shield->t, 0);

    // A shield at 20 of 120 is partial and would regenerate, so the frozen time scale is all that
    // holds it at 20.
    clock.SetTimeScale(0);
    shield->AddShield(20);  // 20 of 120
    clock.Run(5, 0.1f);
    EXPECT_EQ(shield->value, 20) << "game time drives the regeneration";
    clock.SetTimeScale(1);
}

TEST_F(ShieldTest, AddShieldRaisesCapacityAndPoints) {
    TestUnit u = Enemy();
    shield->Init(50, 0);
    shield->SetShield(10);
    // The capacity grows by the same amount as the points: 10 + 20 = 30 of 50 + 20 = 70.
    shield->AddShield(20);
    EXPECT_EQ(shield->value, 30);
    EXPECT_EQ(shield->maxValue, 70);
    EXPECT_TRUE(Shown(u));
    shield->SetShield(0);
    shield->AddShield(5);
    EXPECT_EQ(shield->value, 5);
    EXPECT_TRUE(Shown(u)) << "points given to a broken shield show it again";
}

TEST_F(ShieldTest, SetShieldBreaksWithEventClipsAndOneSound) {
    TestUnit u = Enemy();
    shield->Init(50, 0);
    shield->SetShield(10);
    EXPECT_EQ(broken, 0);
    EXPECT_TRUE(shield->anim->IsPlaying("hit"));
    EXPECT_EQ(shield->anim->queuedCount(), 1) << "stand follows the hit";
    // Four steps make 0.4 s, past the 0.3 s "hit" clip, so the queued "stand" has taken over.
    clock.Run(4, 0.1f);
    EXPECT_TRUE(shield->anim->IsPlaying("stand"));

    shield->SetShield(-5);
    EXPECT_EQ(shield->value, 0);
    EXPECT_EQ(broken, 1);
    EXPECT_FALSE(Shown(u));
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds.records()[0].name, "enemy_shield_destroy");
    EXPECT_EQ(sounds.records()[0].position, (engine::Vector3{1, 0, 2}));

    // Listeners of OnShieldBroken must cope with repeats: the event follows each set to 0, the
    // sound only the change from live to empty.
    shield->SetShield(0);
    EXPECT_EQ(broken, 2) << "an empty shield reports broken again";
    EXPECT_EQ(sounds.size(), 1u) << "but the break sounds once";
}

TEST_F(ShieldTest, WithoutVisualSetShieldOnlySetsTheValue) {
    Enemy(false);
    EXPECT_EQ(shield->shieldGo.Get(), nullptr);
    // The event depends on the visual too: emptying this shield reports nothing.
    shield->Init(40, 0);
    shield->SetShield(0);
    EXPECT_EQ(shield->value, 0);
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(sounds.size(), 0u);
}

TEST_F(ShieldTest, WallShieldLapsesTenSecondsAfterTheLastPositiveSet) {
    TestUnit tower = Make(UnitSpec("main_turret").Team(UnitTeam::Friend).Child("shield", false));
    auto* wall = tower.go->AddComponent<WallShield>();
    engine::GameObject* visual = tower.Child("shield");
    // Steps of 0.25 s are exact in binary, so the clock lands on 12, 20 and 30 exactly and the
    // equality checks below hold.
    auto runUntil = [&](float gameTime) {
        while (engine::Time::time() < gameTime)
            clock.Step(0.25f);
    };
    runUntil(12);
    wall->SetShield(40);
    // `t` is the game time of the lapse, 12 + 10, not a countdown.
    EXPECT_EQ(wall->t, 22);
    EXPECT_TRUE(visual->activeSelf());
    EXPECT_TRUE(wall->enabled());
    runUntil(20);
    wall->SetShield(30);  // moves the lapse to 30
    runUntil(30);
    EXPECT_EQ(wall->value, 30) << "live up to 30";
    // The lapse needs a time strictly past 30, so 30.25 is the first frame that clears the shield.
    clock.Step(0.25f);
    EXPECT_EQ(wall->value, 0) << "lapsed in the first frame after 30";
    EXPECT_FALSE(wall->enabled());
    EXPECT_FALSE(visual->activeSelf());

    wall->SetShield(25);
    // A negative value is clamped to 0 and switches the wall off in the call itself, without a
    // frame in between.
    wall->SetShield(-1);
    EXPECT_EQ(wall->value, 0);
    EXPECT_FALSE(wall->enabled());
    EXPECT_FALSE(visual->activeSelf());
}

TEST_F(ShieldTest, ForceFieldHitsSpawnTheirEffectFacingTheImpact) {
    TestUnit field = Make(UnitSpec("forcefield").Team(UnitTeam::Friend));
    auto* ff = field.go->AddComponent<ForceField>();
    // The flag picks the effect: false gives "shield_hit1", true "shield_hit2". The hit point does
    // not move the spawn away from the centre.
    ff->OnHit({0, 0, 5}, false);
    ff->OnHit({3, 0, 0}, true);
    ASSERT_EQ(spawns.size(), 2u);
    EXPECT_EQ(spawns.records()[0].name, "shield_hit1");
    EXPECT_EQ(spawns.records()[1].name, "shield_hit2");
    EXPECT_EQ(spawns.records()[1].position, engine::Vector3{}) << "at the field's centre";
    EXPECT_FALSE(spawns.records()[0].forced);
}

TEST_F(ShieldTest, TowerForceFieldRaisesShieldChangesEveryShieldRate) {
    Tables(R"({"Common": [{"ShieldRate": 2}]})");
    TestUnit tower = Make(UnitSpec("main_turret").Team(UnitTeam::Friend));
    auto* regen = tower.go->AddComponent<TowerForceField>();
    regen->forceFieldRegenSpeed = 5;
    regen->forceField = 40;

    struct Case {
        BattleMode mode;
        int events;
    };
    const Case cases[] = {{BattleMode::Idle, 0},          {BattleMode::EditTower, 0},
                          {BattleMode::EditTowerMain, 0}, {BattleMode::EditHero, 0},
                          {BattleMode::Challenge, 3},     {BattleMode::Pvp, 3}};
    for (const Case& c : cases) {
        SetMode(c.mode);
        // Clears the time left by the previous mode, which could otherwise bring an event forward.
        regen->t = 0;
        events.Clear();
        // With a ShieldRate of 2, six seconds give 6 / 2 = 3 events in the two fighting modes and
        // none in the idle and edit modes.
        clock.Run(24, 0.25f);  // 6 s
        EXPECT_EQ(events.lines().size(), size_t(c.events)) << int(c.mode);
        for (const std::string& line : events.lines())
            EXPECT_EQ(line, "ShieldChange(Friend, 1)");
    }

    // The mode is still Pvp, the last case, so the zero speed alone keeps the events away.
    regen->forceFieldRegenSpeed = 0;
    events.Clear();
    clock.Run(24, 0.25f);
    EXPECT_TRUE(events.lines().empty()) << "no regeneration without a positive speed";

    regen->forceFieldSkill = 3;
    regen->forceFieldMax = 100;
    regen->forceFieldRegenSpeed = 5;
    regen->Reset();
    EXPECT_EQ(regen->forceFieldSkill, 0);
    EXPECT_EQ(regen->forceFieldMax, 0);
    EXPECT_EQ(regen->forceFieldRegenSpeed, 0);
    EXPECT_EQ(regen->forceField, 40) << "the scripts' value stays";
}

TEST_F(ShieldTest, TowerForceFieldWithoutAUsableRateIsLoggedOnceAndIdle) {
    Tables(R"({"Common": [{"ShieldRate": 0}]})");
    // Challenge is a mode that does regenerate, so the silence comes from the zero rate. Thirty
    // frames with one log line show that the error is not repeated per frame.
    SetMode(BattleMode::Challenge);
    TestUnit tower = Make(UnitSpec("main_turret").Team(UnitTeam::Friend));
    auto* regen = tower.go->AddComponent<TowerForceField>();
    regen->forceFieldRegenSpeed = 5;
    clock.Run(30, 0.1f);
    EXPECT_TRUE(events.lines().empty());
    EXPECT_EQ(log.Count("Common.ShieldRate"), 1);
}

}  // namespace
