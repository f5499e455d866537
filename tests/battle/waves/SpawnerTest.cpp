/*
 * Checks the spawner's state before a start, which battle modes count as PvP, what a start writes,
 * and that destroying the root object clears the singletons. The mode check switches modes without
 * starting a wave.
 */
#include <gtest/gtest.h>

#include "battle/fixture/BattleFixture.h"

using namespace battletest;

namespace {
class SpawnerTest : public BattleFixture {};
}  // namespace

TEST_F(SpawnerTest, StateBeforeAnyStartAndThePvpModes) {
    ASSERT_EQ(Spawner::Instance(), spawner);
    EXPECT_EQ(spawner->battleMode, BattleMode::Idle);
    EXPECT_EQ(spawner->wave, 0);
    EXPECT_EQ(spawner->level, 0);
    EXPECT_FALSE(spawner->isPause);
    EXPECT_FALSE(spawner->IsPvP());

    int pvp = 0;
    for (int m = 1; m <= 23; ++m) {
        SetMode(static_cast<BattleMode>(m));
        const bool expected = m == 8 || m == 13 || m == 15 || m == 16 || m == 21;
        EXPECT_EQ(spawner->IsPvP(), expected) << "mode " << m;
        pvp += spawner->IsPvP();
    }
    EXPECT_EQ(pvp, 5);
    SetMode(BattleMode::GuildBattlePVE);
    EXPECT_FALSE(spawner->IsPvP());
}

TEST_F(SpawnerTest, StartStateAndInstanceLifetime) {
    Tables(R"({"EnemyGroup": [{"Id": 302, "EnemyAtk": 1, "EnemyHP": 1}]})");
    engine::GameObject::Create("grids");
    clock.Run(3, 0.25f);  // the clock reads 0.5 s: the third frame's time counts from the next frame
    spawner->isPause = true;
    spawner->StartSpawn(BattleMode::Challenge, 3, 2);
    // The level is the first number times 100 plus the wave, 3 × 100 + 2, which is also the Id of
    // the row loaded above.
    EXPECT_EQ(spawner->level, 302);
    EXPECT_EQ(spawner->wave, 2);
    EXPECT_EQ(spawner->battleMode, BattleMode::Challenge);
    EXPECT_FALSE(spawner->isPause);
    EXPECT_FLOAT_EQ(spawner->startSpawnTime, 0.5f);
    EXPECT_NE(spawner->gridsGo.Get(), nullptr);
    EXPECT_EQ(spawner->egridsGo.Get(), nullptr) << "an absent name leaves the grid empty";

    engine::Object::Destroy(root);
    // Destroy takes effect at the end of a frame, so a step of zero length runs before the
    // instances are read.
    clock.Step(0.f);
    EXPECT_EQ(Spawner::Instance(), nullptr);
    EXPECT_EQ(BattleAgent::Instance(), nullptr);
    EXPECT_EQ(Timer::Instance(), nullptr);
}
