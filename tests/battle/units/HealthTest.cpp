/*
 * Checks how a unit's hit points change, are clamped and are reported. Each test makes a unit with
 * chosen side and hit points, acts on its health component, and compares the stored values with
 * the event lines the fixture recorded. Those lines accumulate over a test, so they are cleared
 * before each new step whose reports matter. Only units whose health counts for the enemy side are
 * expected to report here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle/fixture/BattleFixture.h"

using namespace battletest;

namespace {

class HealthTest : public BattleFixture {};

// One row of the table: the unit before the change, the change asked for, and the expected
// outcome. The field real is the change that took effect after clamping, so 3 hit points hit by -5
// give -3.
struct ChangeCase {
    const char* name;
    UnitTeam team;
    double health, maxHealth;
    float change;
    double after;
    float real;
    bool lethal;
    std::vector<std::string> reports;
};

}  // namespace

TEST_F(HealthTest, ChangeHealthTable) {
    const ChangeCase cases[] = {
        {"overkill clamps at 0", UnitTeam::Enemy, 3, 100, -5, 0, -3, true, {"EnemyHpChange(-3)"}},
        {"overheal clamps at the maximum", UnitTeam::Enemy, 95, 100, 10, 100, 5, false, {"EnemyHpChange(5)"}},
        {"a change of 0 at 0 is lethal again", UnitTeam::Enemy, 0, 100, 0, 0, 0, true, {"EnemyHpChange(0)"}},
        {"a friend reports nothing", UnitTeam::Friend, 50, 100, -20, 30, -20, false, {}},
        {"exact kill", UnitTeam::None, 20, 100, -20, 0, -20, true, {}},
        {"infinite damage", UnitTeam::Friend, 20, 100, -INFINITY, 0, -20, true, {}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestUnit u = Make(UnitSpec("u").Team(c.team).Hp(c.maxHealth, c.health));
        // Leaves only the events of the change itself for the comparison below.
        events.Clear();
        // A value no row expects, so a row expecting 0 passes only if ChangeHealth writes its
        // output.
        float real = 99;
        EXPECT_EQ(u.health->ChangeHealth(c.change, real), c.lethal);
        EXPECT_EQ(u.health->health, c.after);
        EXPECT_EQ(real, c.real);
        EXPECT_EQ(events.lines(), c.reports);
    }
}

TEST_F(HealthTest, NanChangeIsRefused) {
    TestUnit u = Make(UnitSpec("u").Team(UnitTeam::Enemy).Hp(100, 40));
    float real = 99;
    EXPECT_FALSE(u.health->ChangeHealth(NAN, real));
    EXPECT_EQ(u.health->health, 40);
    EXPECT_EQ(real, 0);
    EXPECT_TRUE(log.Has("NaN"));
    EXPECT_TRUE(events.lines().empty());
}

TEST_F(HealthTest, MaximumChangesOfAnEnemy) {
    TestUnit u = Make(UnitSpec("orc").Team(UnitTeam::Enemy).Hp(100, 90));
    u.health->SetMaxHealth(80);
    EXPECT_EQ(u.health->health, 80);
    EXPECT_EQ(events.lines(), (std::vector<std::string>{"EnemyHpChange(-10)"}));

    events.Clear();
    // Set directly, past the setters, so that this preparation goes through no reporting code.
    u.health->health = 100;
    u.health->maxHealth = 100;
    u.health->SetMaxHealth(120);
    EXPECT_EQ(u.health->health, 100) << "raising the maximum never heals";
    EXPECT_EQ(u.health->maxHealth, 120);
    // Raising reports the gain of the maximum, 120 - 100 = 20, though the hit points stay at 100;
    // lowering above reported the hit points lost, 80 - 90 = -10.
    EXPECT_EQ(events.lines(), (std::vector<std::string>{"EnemyHpChange(20)"}));

    events.Clear();
    u.health->SetHealth(60);  // both values, no report
    u.health->SetHealthProportion(0.5f);
    EXPECT_EQ(u.health->maxHealth, 60);
    EXPECT_EQ(u.health->health, 30);
    // The proportion is limited to 0..1: 7 counts as 1 and gives 60, and -1 below counts as 0.
    u.health->SetHealthProportion(7);
    EXPECT_EQ(u.health->health, 60);
    u.health->SetHealthProportion(-1);
    EXPECT_EQ(u.health->health, 0);
    EXPECT_TRUE(events.lines().empty());
}

TEST_F(HealthTest, TeamIsTakenWhenEnabledAndDespawnReportsTheRest) {
    // Registration writes the side after the object is active: the hit points still count for the side
    // the unit had when it was enabled.
    TestUnit u = Make(UnitSpec("orc").Team(UnitTeam::Friend).Hp(100, 30));
    u.unit->unitTeam = UnitTeam::Enemy;
    u.go->SetActive(false);
    EXPECT_TRUE(events.lines().empty()) << "a friend reports nothing";
    u.go->SetActive(true);
    EXPECT_EQ(u.health->team, UnitTeam::Enemy);
    u.go->SetActive(false);
    EXPECT_EQ(events.lines(), (std::vector<std::string>{"EnemyHpChange(-30)"}));

    events.Clear();
    // With 0 hit points left, disabling has no remainder to report, unlike the 30 above.
    u.health->health = 0;
    u.go->SetActive(true);
    u.go->SetActive(false);
    EXPECT_TRUE(events.lines().empty()) << "a dead enemy has nothing left to lose";
}
