// The wave start per battle mode and the enemy set-up: rows and multipliers by mode, tallies, hit points and
// damage, boss growth, gold, the four set-up paths, the warp fallback, the elite marker and weapon values on
// reuse, the player's modifiers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/behaviours/BaseBehaviour.h"
#include "battle/shields/Shield.h"
#include "battle/visuals/UIMonsterInfo.h"
#include "battle/waves/DropItem.h"
#include "battle/waves/EliteMonsterData.h"
#include "battle/waves/WaveTestKit.h"
#include "config/format/Config.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/script/ScriptState.h"

using namespace wavetest;

namespace {

// Rows of every wave table. Each row's multipliers are its own, so a case shows which row was read. Troop
// lists hold 12 values (two whole entries, two values left over); the extras one entry each.
const char* kModeRows = R"(
    "Common": [{"IdlegGroups": [101, 1, 50, 1, 0]}],
    "EnemyGroup": [{"Id": 302, "Troops": [101, 1, 50, 1, 0, 101, 1, 50, 1, 0, 9, 9],
                    "ArmGroup": [7, 1, 50, 1, 0, 1, 1, 0], "Ships": [501, 50, 1, 1, 0, 102, 1],
                    "EliteMonster": [201, 50, 0], "EnemyAtk": 1.5, "EnemyHP": 2.5, "Gold": 40}],
    "EnemyGroupChallenge": [{"Id": 302, "Troops": [101, 1, 50, 1, 0, 101, 1, 50, 1, 0, 9, 9],
                             "ArmGroup": [7, 1, 50, 1, 0, 1, 1, 0], "EnemyAtk": 1.25, "EnemyHP": 2.25,
                             "Gold": 30}],
    "EnemyGroupRob": [{"Id": 3, "Troops": [101, 1, 50, 1, 0, 101, 1, 50, 1, 0, 9, 9],
                       "ArmGroup": [7, 1, 50, 1, 0, 1, 1, 0], "Ships": [501, 50, 1, 1, 0, 102, 1],
                       "EliteMonster": [201, 50, 0], "EnemyAtk": 1.75, "EnemyHP": 2.75, "Gold": 20}],
    "Boss": [{"Id": 2, "Troops": [101, 1, 50, 1, 0, 101, 1, 50, 1, 0, 101, 1, 50, 1, 0],
              "Params": [101, 100, 10, 1.1, 5, 1, 1]}],
    "EnemyGroupPortal": [{"Id": 3, "Troops": [101, 1, 50, 1, 0, 101, 1, 50, 1, 0, 9, 9],
                          "ArmGroup": [7, 1, 50, 1, 0, 1, 1, 0], "Ships": [501, 50, 1, 1, 0, 102, 1],
                          "EliteMonster": [201, 50, 0], "EnemyAtk": 3.5, "EnemyHP": 4.5, "Gold": 10}],
    "EnemyGroupPillage1": [{"Id": 2, "Troops": [101, 1, 50, 1, 0, 101, 1, 50, 1, 0, 9, 9],
                            "ArmGroup": [7, 1, 50, 1, 0, 1, 1, 0], "Ships": [501, 50, 1, 1, 0, 102, 1],
                            "EliteMonster": [201, 50, 0], "EnemyAtk": 1.1, "EnemyHP": 1.2}],
    "EnemyGroupPillage2": [{"Id": 2, "Troops": [101, 1, 50, 1, 0, 101, 1, 50, 1, 0, 9, 9],
                            "EnemyAtk": 2.1, "EnemyHP": 2.2}],
    "EnemyGroupPillage3": [{"Id": 2, "Troops": [101, 1, 50, 1, 0, 101, 1, 50, 1, 0, 9, 9],
                            "EnemyAtk": 3.1, "EnemyHP": 3.2}],
    "EnemyGroupEndless": [{"Id": 3, "Troops": [101, 1, 50, 1, 0, 101, 1, 50, 1, 0, 9, 9],
                           "ArmGroup": [7, 1, 50, 1, 0, 1, 1, 0], "Ships": [501, 50, 1, 1, 0, 102, 1],
                           "EliteMonster": [201, 50, 0], "EnemyAtk": 2, "EnemyHP": 4}],
    "EnemyGroupEndlessAdd": [{"Id": 2, "DiffAdd": 1.5}])";

// Enemies 101 and 201 share one model, which the reuse tests rely on: the removed object of one
// comes back as the other. Several tests set the mode, the wave or the multipliers directly and
// spawn without a start, so that a case depends on those fields alone.
class WaveStartTest : public WaveFixture {
protected:
    WaveStartTest() { Rows(kModeRows); }

    /// Spawns through the full set-up; answers the unit handed to the callback.
    TestUnit Spawn(int enemyId, engine::Vector3 at = {4, 0, 3}, bool drop = true) {
        // SpawnEnemy calls back before it returns, so the local can be captured by reference and
        // read at once. Without a callback got stays null, and the caller sees a null unit.
        Unit* got = nullptr;
        spawner->SpawnEnemy(enemyId, at, drop, [&got](Unit* u) { got = u; });
        return Collect(got ? got->gameObject() : nullptr);
    }
    // Answers -1 when there is no unit or no DropItem, which keeps a missing component apart from
    // a drop worth 0.
    static float Gold(const TestUnit& u) {
        const DropItem* d = u.go ? u.go->GetComponent<DropItem>() : nullptr;
        return d ? d->gold : -1;
    }
};

}  // namespace

// How a row is found depends on the mode. Idle, Challenge, guild and Develop battles use level ×
// 100 + wave, here 302. Rob and the tower use the level alone, so wave 7 still finds row 3. Boss
// takes its multipliers from Rob row 3 and its troops from the Boss row of the wave. BattleCollect
// picks one of three tables by the level and the row by the wave. An endless battle reads the row
// of the level and multiplies it by the difficulty row of the wave.
TEST_F(WaveStartTest, EachModeReadsItsRowsListsAndMultipliers) {
    struct Case {
        BattleMode mode;
        int pveId, wave;
        bool started;         // the challenge-start event and the routines
        size_t troops;        // troop routines
        bool extras;          // one arm group, one ship and one elite routine besides
        float atk, hp, gold;  // 7, 7 and 99 mean "kept"
    };
    // Troop lists of 12 values give two routines of five values each, with two values unused. Boss
    // has 15 values and so three routines; Idle reads the single entry in Common. Idle keeps gold
    // 99 although its row holds 40, and modes whose rows have no Gold keep it as well.
    const Case cases[] = {
        {BattleMode::Idle, 3, 2, true, 1, false, 1.5f, 2.5f, 99},
        {BattleMode::Challenge, 3, 2, true, 2, true, 1.5f, 2.5f, 40},
        {BattleMode::GuildBattlePVE, 3, 2, true, 2, true, 1.5f, 2.5f, 40},
        {BattleMode::Develop, 3, 2, true, 2, false, 1.25f, 2.25f, 30},
        {BattleMode::Rob, 3, 7, true, 2, true, 1.75f, 2.75f, 20},
        {BattleMode::Boss, 3, 2, true, 3, false, 1.75f, 2.75f, 20},
        {BattleMode::ClimbTower, 3, 7, true, 2, true, 3.5f, 4.5f, 10},
        {BattleMode::BattleCollect, 1, 2, true, 2, true, 1.1f, 1.2f, 99},
        {BattleMode::BattleCollect, 2, 2, true, 2, false, 2.1f, 2.2f, 99},
        {BattleMode::BattleCollect, 3, 2, true, 2, false, 3.1f, 3.2f, 99},
        {BattleMode::BattleCollect, 5, 1, true, 0, false, 7, 7,
         99},  // no pillage grade 5: nothing, not an error
        {BattleMode::EndLessBattle, 3, 2, true, 2, true, 3, 6, 99},  // 2 × 1.5 and 4 × 1.5
        {BattleMode::Pvp, 3, 2, true, 0, false, 7, 7, 99},
        {BattleMode::Challenge, 9, 2, false, 0, false, 7, 7, 99},      // no row 902: the start stops
        {BattleMode::EndLessBattle, 3, 5, false, 0, false, 7, 7, 99},  // no difficulty row 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)) + ", level " +
                     std::to_string(c.pveId) + ", wave " + std::to_string(c.wave));
        // Mode, multipliers and gold are set back so that a value left by the previous case cannot
        // pass for one just read. No row has a multiplier of 7 or a gold of 99.
        spawner->battleMode = BattleMode::Idle;
        spawner->enemyAtk = spawner->enemyHp = 7;
        spawner->enemyGold = 99;
        events.Clear();
        log.Clear();
        spawner->StartSpawn(c.mode, c.pveId, c.wave);

        EXPECT_EQ(spawner->battleMode, c.mode);
        EXPECT_EQ(spawner->wave, c.wave);
        // Mode, wave and level are stored even when the start then stops: the missing row still
        // gives level 902, without the event or a routine.
        EXPECT_EQ(spawner->level, c.pveId * 100 + c.wave);
        const bool raised =
            std::find(events.lines().begin(), events.lines().end(), "ChallengeStart") != events.lines().end();
        EXPECT_EQ(raised, c.started);
        EXPECT_EQ(log.Has("no wave starts"), !c.started) << log.Dump();
        // Routines are counted during the start, long before their delay of 50 s is over. The next
        // start empties the set, since StopSpawn leaves it filled and later cases expect 0 again.
        EXPECT_EQ(spawner->groups.size(), c.troops + (c.extras ? 3u : 0u)) << "every routine counts at once";
        EXPECT_FLOAT_EQ(spawner->enemyAtk, c.atk);
        EXPECT_FLOAT_EQ(spawner->enemyHp, c.hp);
        EXPECT_FLOAT_EQ(spawner->enemyGold, c.gold);
        spawner->StopSpawn();
    }
}

TEST_F(WaveStartTest, StartClearsTheFieldFlattensThePointsAndKeepsTheRegionInClimbTower) {
    Points(2, 1);
    engine::GameObject::Create("grids");
    const TestUnit old = Spawn(101);
    ASSERT_EQ(EnemyCount(), 1);
    spawner->isPause = true;
    mgr->StartCheckGameWin();

    spawner->StartSpawn(BattleMode::Challenge, 3, 2);
    EXPECT_EQ(EnemyCount(), 0) << "the old enemies go";
    EXPECT_FALSE(mgr->checkGameWin);
    EXPECT_FALSE(spawner->isPause);
    EXPECT_EQ(spawner->startSpawnTime, engine::Time::time());
    ASSERT_EQ(spawner->randomSpawnPositions.size(), 2u);
    ASSERT_EQ(spawner->fixedSpawnPositions.size(), 1u);
    const engine::Vector3 p = spawner->fixedSpawnPositions[0]->transform()->position();
    EXPECT_EQ(p, (engine::Vector3{0, 0, 11})) << "height 0, x and z kept";
    EXPECT_NE(spawner->gridsGo.Get(), nullptr);
    EXPECT_EQ(spawner->egridsGo.Get(), nullptr);
    ASSERT_NE(spawner->regionDef, nullptr);
    EXPECT_EQ(spawner->regionDef->Id, 3);

    // Level 302 pays L1Gold element 1 (20) times the enemy's share of the row's gold (6 of 40).
    EXPECT_FLOAT_EQ(Gold(Spawn(101)), 20.f * 6 / 40);

    // If the tower looked a region up, level 5 would leave it null, and the gold of Challenge, Rob
    // and Develop battles needs one.
    spawner->StartSpawn(BattleMode::ClimbTower, 5, 7);  // there is no Region row 5
    ASSERT_NE(spawner->regionDef, nullptr) << "the tower keeps the region of the last level";
    // Level 0 skips the lookup, so the region found earlier stays.
    spawner->StartSpawn(BattleMode::Challenge, 0, 7);
    EXPECT_NE(spawner->regionDef, nullptr) << "level 0 names no region";
}

TEST_F(WaveStartTest, TalliesSurviveOnlyAnEndlessBattle) {
    struct Case {
        BattleMode previous, next;
        bool kept;
    };
    const Case cases[] = {{BattleMode::EndLessBattle, BattleMode::EndLessBattle, true},
                          {BattleMode::EndLessBattle, BattleMode::Challenge, true},
                          {BattleMode::Challenge, BattleMode::EndLessBattle, false},
                          {BattleMode::Idle, BattleMode::Idle, false}};
    // The decision rests on the mode that was running, read before the start overwrites it:
    // endless to Challenge keeps the tallies, Challenge to endless drops them.
    for (const Case& c : cases) {
        spawner->battleMode = c.previous;
        agent->friendDamages[7] = 5;
        agent->enemyDamages[8] = 6;
        spawner->StartSpawn(c.next, 3, 2);
        EXPECT_EQ(agent->friendDamages.size(), c.kept ? 1u : 0u) << static_cast<int>(c.previous);
        EXPECT_EQ(agent->enemyDamages.size(), c.kept ? 1u : 0u);
    }
    agent->friendDamages[7] = 5;
    spawner->ClearData();
    EXPECT_TRUE(agent->friendDamages.empty());
}

TEST_F(WaveStartTest, HitPointsAndDamageFromTheRowTheWaveAndTheModifiers) {
    struct Case {
        BattleMode mode;
        int enemyId;
        float reduceHp, reduceAtk, killHp;
        double maxHealth, health;
        float damage;
    };
    // enemyHp 2, enemyAtk 3; rows Hp 100, Atk 10.
    const Case cases[] = {
        {BattleMode::Challenge, 101, 0.2f, 0, 0.5f, 160, 80, 30},
        {BattleMode::Challenge, 101, 0, 0.5f, 0, 200, 200, 15},
        {BattleMode::Challenge, 4, 0, 0.5f, 0, 200, 200, 10},  // grows with the hit-point multiplier
        {BattleMode::Idle, 101, 0, 0, 0, 200, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("enemy " + std::to_string(c.enemyId));
        spawner->battleMode = c.mode;
        spawner->enemyHp = 2;
        spawner->enemyAtk = 3;
        spawner->SetEnemyReduceValue(c.reduceHp, c.reduceAtk, c.killHp, 0);
        const TestUnit u = Spawn(c.enemyId);
        ASSERT_NE(u.unit, nullptr);
        EXPECT_NEAR(u.health->maxHealth, c.maxHealth, 1e-4);
        EXPECT_NEAR(u.health->health, c.health, 1e-4);
        EXPECT_FLOAT_EQ(u.attr->damage, c.damage);
        EXPECT_EQ(u.unit->unitTeam, UnitTeam::Enemy);
        EXPECT_EQ(u.health->team, UnitTeam::Enemy) << "its hit-point changes report as an enemy's";
        EXPECT_EQ(u.attr->id, c.enemyId);
        EXPECT_FLOAT_EQ(u.attr->weight, 3);
        EXPECT_EQ(u.attr->die, "boom");
        EXPECT_EQ(u.attr->dieSound, "die");
        EXPECT_FLOAT_EQ(u.attr->originSpeed, 2);
        EXPECT_FLOAT_EQ(u.attr->moveSpeed, 2);
        EXPECT_EQ(u.attr->defendHitBack, 1);
        EXPECT_FLOAT_EQ(u.attr->iceDefendTime, 2);
        mgr->RemoveEnemy(u.go, false);
    }
}

TEST_F(WaveStartTest, ModifiersThatAreNoNumbersOrStopTheWeaponsAreIgnored) {
    spawner->SetEnemyReduceValue(0.1f, 0.2f, 0.3f, 0.5f);
    EXPECT_FLOAT_EQ(spawner->reduceEnemyHp, 0.1f);
    EXPECT_FLOAT_EQ(spawner->reduceEnemyAttack, 0.2f);
    EXPECT_FLOAT_EQ(spawner->killEnemyHp, 0.3f);
    EXPECT_FLOAT_EQ(spawner->enemyReload, 0.5f);
    // The arguments are judged one by one: 0.4 is accepted, while the other three leave their
    // fields as they were and log a line apiece. -1 is a finite number, but reload times are
    // divided by 1 + enemyReload.
    spawner->SetEnemyReduceValue(NAN, 0.4f, INFINITY, -1);
    EXPECT_FLOAT_EQ(spawner->reduceEnemyHp, 0.1f);
    EXPECT_FLOAT_EQ(spawner->reduceEnemyAttack, 0.4f);
    EXPECT_FLOAT_EQ(spawner->killEnemyHp, 0.3f);
    EXPECT_FLOAT_EQ(spawner->enemyReload, 0.5f) << "1 + enemyReload would be 0";
    EXPECT_EQ(log.Count("SetEnemyReduceValue"), 3);
}

TEST_F(WaveStartTest, BossGrowthReplacesHitPointsAndDamageByWholeSecondsSinceTheStart) {
    // Params is read in groups of seven: an enemy id and six growth values. These 16 numbers give
    // two groups and a rest of two. The second group repeats enemy 101 and loses to the first.
    Rows(R"("EnemyGroupRob": [{"Id": 3, "EnemyAtk": 1, "EnemyHP": 1, "Gold": 20}],
            "Boss": [{"Id": 2, "Params": [101, 100, 10, 1.1, 5, 1, 1, 101, 1, 1, 1, 1, 1, 1, 4, 0]}])");
    // These halve the values of an ordinary enemy, so the boss's full values show that it passes
    // them over.
    spawner->SetEnemyReduceValue(0.5f, 0.5f, 0.5f, 0);
    spawner->StartSpawn(BattleMode::Boss, 3, 2);
    EXPECT_TRUE(log.Has("not a multiple of 7")) << "the last two values are ignored";
    EXPECT_TRUE(log.Has("names enemy 101 twice"));
    ASSERT_EQ(spawner->bossParams.size(), 1u);
    EXPECT_EQ(spawner->bossParams[101], (std::vector<float>{100, 10, 1.1f, 5, 1, 1}));

    // 3.75 s count as 3 whole seconds. Hit points become (100 + 10 × 3) × 1.1³, about 173, and
    // damage (5 + 1 × 3) × 1³ = 8.
    Seconds(3.75f);
    const TestUnit boss = Spawn(101);
    ASSERT_NE(boss.unit, nullptr);
    const float growth = std::pow(1.1f, 3.f);
    EXPECT_FLOAT_EQ(static_cast<float>(boss.health->maxHealth), 130 * growth);
    EXPECT_EQ(boss.health->health, boss.health->maxHealth) << "the modifiers do not apply";
    EXPECT_FLOAT_EQ(boss.attr->damage, 8);
    for (const SpawnRecord& r : spawns.records())
        EXPECT_NE(r.name, "born") << "no birth effect in Boss mode";

    // The two leftover values begin with 4, but an incomplete group sets up no growth. Enemy 4
    // therefore gets 100 × 0.5 hit points and 10 × 0.5 damage.
    const TestUnit other = Spawn(4);  // no growth entry: the ordinary rule
    EXPECT_FLOAT_EQ(static_cast<float>(other.health->maxHealth), 50);
    EXPECT_FLOAT_EQ(other.attr->damage, 5);
}

TEST_F(WaveStartTest, GoldByModeAndWaveWithTheZeroGuard) {
    const table::RegionDefine* region = table::Config::Instance()->GetRegionById(3);
    struct Case {
        BattleMode mode;
        int wave;
        bool drop;
        float enemyGold;
        bool region;
        float gold;
    };
    // Row Gold 6; L1Gold 10, 20, 30; L2Gold 1, 2, 3.
    const Case cases[] = {
        {BattleMode::Challenge, 2, true, 40, true, 20.f * 6 / 40},
        {BattleMode::Rob, 1, true, 40, true, 10.f * 6 / 40},
        {BattleMode::Challenge, 5, true, 40, true, 10.f * 6 / 40},  // beyond the list: the first element
        {BattleMode::Challenge, 0, true, 40, true, 10.f * 6 / 40},
        {BattleMode::Develop, 3, true, 40, true, 3.f * 6 / 40},
        {BattleMode::ClimbTower, 2, true, 40, false, 6.f / 40},
        {BattleMode::Boss, 2, true, 40, true, 0},
        {BattleMode::Challenge, 2, false, 40, true, 0},
        {BattleMode::Challenge, 2, true, 0, true, 0},  // no divisor: no gold rather than infinity
        {BattleMode::ClimbTower, 2, true, -5, true, 0},
        {BattleMode::Challenge, 2, true, 40, false, 0},  // no region row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)) + ", wave " + std::to_string(c.wave));
        spawner->battleMode = c.mode;
        spawner->wave = c.wave;
        spawner->enemyGold = c.enemyGold;
        spawner->regionDef = c.region ? region : nullptr;
        const TestUnit u = Spawn(101, {4, 0, 3}, c.drop);
        EXPECT_FLOAT_EQ(Gold(u), c.gold);
        EXPECT_TRUE(std::isfinite(Gold(u)));
        mgr->RemoveEnemy(u.go, false);
    }
    EXPECT_TRUE(log.Has("Gold is 0.000000"));
    EXPECT_TRUE(log.Has("no Region row"));
}

TEST_F(WaveStartTest, PerWaveValue) {
    const std::vector<float> three{1, 2, 3};
    const std::vector<float> none;
    // The index counts from 0. Past the end or below 0 it falls back to the first element, so 3
    // and -4 both give 1. An empty or absent list gives 0.
    const std::pair<int, float> cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 1}, {-4, 1}};
    for (auto [level, value] : cases)
        EXPECT_EQ(Spawner::GetArg(&three, level), value) << level;
    EXPECT_EQ(Spawner::GetArg(&none, 1), 0);
    // nullptr does not tell the compiler the element type, so it is named here.
    EXPECT_EQ(Spawner::GetArg<float>(nullptr, 1), 0);
}

TEST_F(WaveStartTest, FullSetUpFacesTheOriginWalksRegistersAndShowsTheBirthAndPanel) {
    // The mesh has to exist before the spawn, since the agent is placed on it and sent towards the
    // origin.
    Ground();
    spawner->battleMode = BattleMode::Challenge;
    spawner->enemyHp = spawner->enemyAtk = 1;
    spawns.Clear();
    const TestUnit u = Spawn(601, {4, 0, 3});
    ASSERT_NE(u.unit, nullptr);
    const engine::Vector3 at = u.go->transform()->position();
    EXPECT_NEAR(at.x, 4, 1e-4);
    EXPECT_NEAR(at.z, 3, 1e-4);
    EXPECT_NEAR(at.y, 0, 0.2f) << "on the mesh";
    // Seen from (4, 0, 3), at distance 5, the direction to the origin is (-4 / 5, 0, -3 / 5).
    const engine::Vector3 f = u.go->transform()->forward();
    EXPECT_NEAR(f.x, -0.8f, 1e-4);
    EXPECT_NEAR(f.z, -0.6f, 1e-4);
    EXPECT_EQ(u.go->transform()->localScale(), (engine::Vector3{1.5f, 1.5f, 1.5f}));
    ASSERT_EQ(EnemyCount(), 1);
    EXPECT_EQ(mgr->enemies[0].Get(), u.unit);
    EXPECT_EQ(events.lines().back(), "SpawnEnemy(601)");

    auto* nav = u.go->GetComponent<engine::NavMeshAgent>();
    EXPECT_TRUE(nav->enabled());
    EXPECT_FALSE(nav->isStopped());
    EXPECT_NEAR(nav->destination().x, 0, 0.3f) << "sent to the origin while the battle is ready";
    EXPECT_NEAR(nav->destination().z, 0, 0.3f);
    EXPECT_FLOAT_EQ(nav->speed(), 2);
    auto* behaviour = u.go->GetComponent<BaseBehaviour>();
    EXPECT_FALSE(behaviour->m_pause);

    // The records keep the order of the set-up: the unit first, then its birth effect at the
    // requested point, then the panel.
    ASSERT_GE(spawns.size(), 3u);
    EXPECT_EQ(spawns.records()[0].name, "orc");
    EXPECT_EQ(spawns.records()[1].name, "born");
    EXPECT_EQ(spawns.records()[1].position, (engine::Vector3{4, 0, 3}));
    EXPECT_FALSE(spawns.records()[1].forced);
    EXPECT_EQ(spawns.records()[2].name, "monsterInfo");
    EXPECT_TRUE(spawns.records()[2].forced);
    UIMonsterInfo* panel = engine::GameObject::FindObjectOfType<UIMonsterInfo>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->m_owner, u.unit->unitId);

    engine::Transform* model = u.Child("model")->transform();
    EXPECT_NEAR(model->localScale().x, 0.1f, 1e-6) << "scale-in from a tenth";
    Seconds(0.75f);
    EXPECT_NEAR(model->localScale().x, 1, 1e-6);

    // Not in guild battles, and not for a row without the flag.
    spawns.Clear();
    // This is the enemy that just got a panel, so the mode alone makes the difference. Enemy 101,
    // back in Challenge, then tests the row's flag.
    spawner->battleMode = BattleMode::GuildBattlePVE;
    Spawn(601);
    spawner->battleMode = BattleMode::Challenge;
    Spawn(101);
    for (const SpawnRecord& r : spawns.records())
        EXPECT_NE(r.name, "monsterInfo");
}

TEST_F(WaveStartTest, AirUnitsFlyAtEightWithoutBirthEffect) {
    spawns.Clear();
    const TestUnit u = Spawn(401, {3, 0, 3});
    ASSERT_NE(u.unit, nullptr);
    EXPECT_EQ(u.go->transform()->position(), (engine::Vector3{3, 8, 3}));
    for (const SpawnRecord& r : spawns.records())
        EXPECT_NE(r.name, "born");
}

TEST_F(WaveStartTest, WarpFallbackStandsWhereTheWayInLeavesTheMesh) {
    Ground();
    // The point at x 30 lies off the mesh. The enemy is placed near x 20, where the line from the
    // origin to that point leaves the mesh, so its agent has ground to walk on and the enemy still
    // arrives from the right side.
    const TestUnit outside = Spawn(101, {30, 0, 0});
    const engine::Vector3 p = outside.go->transform()->position();
    EXPECT_TRUE(outside.go->GetComponent<engine::NavMeshAgent>()->isOnNavMesh());
    EXPECT_GT(p.x, 18.f);
    EXPECT_LE(p.x, 20.01f);
    EXPECT_NEAR(p.z, 0, 1e-3);
    EXPECT_NEAR(p.y, 0, 0.2f);

    // A point on the mesh is kept, so the fallback does not pull ordinary spawns inward.
    const TestUnit inside = Spawn(101, {5, 0, 5});
    EXPECT_NEAR(inside.go->transform()->position().x, 5, 1e-3);
    EXPECT_NEAR(inside.go->transform()->position().z, 5, 1e-3);
}

TEST_F(WaveStartTest, WithoutAMeshTheEnemyStaysWhereItWasSpawned) {
    // The trace back from the origin then answers the origin itself: no enemy appears on the main tower.
    const TestUnit u = Spawn(101, {30, 0, 4});
    EXPECT_EQ(u.go->transform()->position(), (engine::Vector3{30, 0, 4}));
}

TEST_F(WaveStartTest, FormationMemberFacesItsForwardHoldsAndWaitsForItsFormation) {
    Ground();
    spawner->battleMode = BattleMode::Challenge;
    // A used orc whose behaviour the registry paused when it was removed.
    const TestUnit first = Spawn(101);
    // Removal returns the object to the pool and pauses its behaviour. The test needs such a used
    // object to see that the set-up of a formation member leaves the pause on, where an ordinary
    // spawn ends with it off.
    mgr->RemoveEnemy(first.go, false);
    ASSERT_TRUE(first.go->GetComponent<BaseBehaviour>()->m_pause);

    spawns.Clear();
    Unit* got = nullptr;
    // 201 has the same model as 101, so the pool hands out the same object. Its row also brings an
    // elite marker in an ordinary spawn, which makes the missing marker here meaningful.
    spawner->SpawnFormationEnemy(201, {2, 0, 6}, true, {1, 0, 0}, [&got](Unit* u) { got = u; });
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->gameObject(), first.go) << "the pooled orc again";
    EXPECT_EQ(got->GetComponent<EliteMonsterData>(), nullptr) << "no elite marker on formation members";
    const engine::Vector3 f = got->transform()->forward();
    EXPECT_NEAR(f.x, 1, 1e-5);
    auto* nav = got->GetComponent<engine::NavMeshAgent>();
    // The agent is stopped and has its own place as destination instead of the origin, so the
    // member does not walk off before its formation leads it.
    EXPECT_TRUE(nav->isStopped());
    EXPECT_NEAR(nav->destination().x, 2, 0.3f);
    EXPECT_NEAR(nav->destination().z, 6, 0.3f);
    EXPECT_TRUE(got->GetComponent<BaseBehaviour>()->m_pause) << "the formation switches it on";
    EXPECT_EQ(EnemyCount(), 1);
    EXPECT_EQ(events.lines().back(), "SpawnEnemy(201)");
    ASSERT_EQ(spawns.size(), 1u) << "no birth effect, no panel";
    EXPECT_NEAR(got->transform()->Find("model")->localScale().x, 0.1f, 1e-6);
}

TEST_F(WaveStartTest, ShipPassengerIsSetUpButStaysOffTheField) {
    // The tower's gold rule needs no region, so the passenger's drop can be checked without a
    // start.
    spawner->battleMode = BattleMode::ClimbTower;
    spawner->enemyHp = spawner->enemyAtk = 1;
    spawner->enemyGold = 40;
    events.Clear();
    engine::GameObject* go = spawner->SpawnShipEnemy(102, {-15, 0, 2});
    ASSERT_NE(go, nullptr);
    const TestUnit u = Collect(go);
    EXPECT_EQ(go->transform()->position(), (engine::Vector3{-15, 0, 2}));
    EXPECT_EQ(EnemyCount(), 0);
    EXPECT_TRUE(events.lines().empty()) << "no spawn event";
    auto* nav = go->GetComponent<engine::NavMeshAgent>();
    // Agent and behaviour are both off, so the passenger does not walk or act by itself. Speed,
    // hit points and gold are nevertheless filled in already.
    EXPECT_FALSE(nav->enabled());
    EXPECT_FLOAT_EQ(nav->speed(), 1.5f);
    auto* behaviour = go->GetComponent<BaseBehaviour>();
    EXPECT_FALSE(behaviour->enabled());
    EXPECT_TRUE(behaviour->m_pause);
    EXPECT_FLOAT_EQ(Gold(u), 6.f / 40) << "it drops gold once ashore";
    EXPECT_NEAR(u.Child("model")->transform()->localScale().x, 1, 1e-6) << "no scale-in";
    EXPECT_FLOAT_EQ(static_cast<float>(u.health->maxHealth), 100);

    // An unknown id answers null here, while SpawnEnemy shows the failure by not calling back.
    EXPECT_EQ(spawner->SpawnShipEnemy(999, {}), nullptr);
    EXPECT_TRUE(log.Has("table Enemy has no row 999"));
}

TEST_F(WaveStartTest, ReusedObjectLosesItsEliteMarkerAndStartsFromItsInitialWeaponValues) {
    spawner->battleMode = BattleMode::Challenge;
    spawner->SetEnemyReduceValue(0, 0, 0, 1);  // weapons twice as fast
    const TestUnit elite = Spawn(201);
    auto* marker = elite.go->GetComponent<EliteMonsterData>();
    ASSERT_NE(marker, nullptr);
    EXPECT_FLOAT_EQ(marker->bulletSize, 2.5f);
    auto* wa = elite.Child("gun")->GetComponent<WeaponAttr>();
    EXPECT_FLOAT_EQ(wa->reloadTime, 1);
    EXPECT_FLOAT_EQ(wa->fireRate, 0.5f);
    EXPECT_FLOAT_EQ(wa->ammo, 5);
    // Spoils the values as a fight might. Scaling what is found on the pooled object would give 99
    // / 2 = 49.5, and even an untouched reload time of 1 would shrink to 0.5 on the next use. The
    // set-up therefore has to begin from the stored initial values.
    wa->reloadTime = 99;
    wa->damage = 40;
    wa->ammo = 0;
    elite.attr->attack = 3;
    mgr->RemoveEnemy(elite.go, false);
    clock.Step(kFrame);

    const TestUnit plain = Spawn(101);
    ASSERT_EQ(plain.go, elite.go);
    EXPECT_EQ(plain.go->GetComponent<EliteMonsterData>(), nullptr);
    EXPECT_FLOAT_EQ(marker->bulletSize, 1) << "set back before it goes";
    EXPECT_FLOAT_EQ(wa->reloadTime, 1) << "from the initial value, then scaled";
    EXPECT_FLOAT_EQ(wa->damage, 3);
    EXPECT_FLOAT_EQ(wa->ammo, 5);
    EXPECT_FLOAT_EQ(plain.attr->attack, 1);
}

TEST_F(WaveStartTest, ShieldFromTheRowScaledByTheWave) {
    spawner->enemyHp = 2;
    struct Case {
        int enemyId;
        float value, recover;
    };
    // Row 301 has both parameters. Row 302 has too few, so its recovery is 0 and a line is logged.
    // Enemy 101 has the component too, with zeros, and that is not logged. The expected 100
    // already contains the wave's multiplier of 2.
    const Case cases[] = {{301, 100, 10}, {302, 100, 0}, {101, 0, 0}};
    for (const Case& c : cases) {
        const TestUnit u = Spawn(c.enemyId);
        auto* shield = u.go->GetComponent<Shield>();
        ASSERT_NE(shield, nullptr);
        EXPECT_FLOAT_EQ(shield->value, c.value) << c.enemyId;
        EXPECT_FLOAT_EQ(shield->recover, c.recover) << c.enemyId;
    }
    EXPECT_EQ(log.Count("fewer than 2 ParamsFloat"), 1);
    EXPECT_EQ(EnemyCount(), 3) << "the short shield row still walks in registered";
}

TEST_F(WaveStartTest, MissingEnemyRowOrTemplateSpawnsNothing) {
    bool called = false;
    spawner->SpawnEnemy(999, {}, true, [&called](Unit*) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.Has("table Enemy has no row 999"));
    Tables(R"({"Enemy": [{"Id": 5, "Model": "nothing"}]})");
    spawner->SpawnEnemy(5, {}, true, [&called](Unit*) { called = true; });
    // The missing row was reported at once; the missing template gets three frames before the log
    // is read.
    Frames(3);
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.Has("enemy 5 (\"nothing\") did not spawn")) << log.Dump();
    EXPECT_EQ(EnemyCount(), 0);
}

TEST_F(WaveStartTest, StopSpawnKeepsTheCountsSoNoWinIsArmed) {
    Rows(
        R"("EnemyGroup": [{"Id": 302, "Troops": [101, 2, 0, 1, 1], "EnemyAtk": 1, "EnemyHP": 1, "Gold": 1}])");
    Points(0, 1);
    spawner->StartSpawn(BattleMode::Challenge, 3, 2);
    Seconds(0.5f);
    EXPECT_EQ(SpawnEvents(), 1);
    spawner->StopSpawn();
    Seconds(5);
    EXPECT_EQ(SpawnEvents(), 1);
    // The win test is armed when the last routine leaves the set. The second enemy was due at 1.25
    // s, and stopping keeps its routine in the set, so a wave that was broken off does not count
    // as fought to its end.
    EXPECT_EQ(spawner->groups.size(), 1u);
    EXPECT_FALSE(mgr->checkGameWin);
}

TEST_F(WaveStartTest, ScriptsStartTheWavesSpawnAndReadTheRegion) {
    Points(1, 0);
    // Mode 2 is Challenge, so level 3 and wave 2 lead to row 302 and its hit-point multiplier 2.5.
    // RegionDefine is nil before the start. Lists count from 1 in the script, so L1Gold[2] is the
    // second amount, 20.
    const std::string out = Lua()
                                .DoString(R"(
        local s = Battle.Spawner.Instance
        local before = tostring(s.RegionDefine)
        s:SetEnemyReduceValue(0, 0, 0.5, 0)
        s:StartSpawn(2, 3, 2)
        local region = s.RegionDefine
        local got
        s:SpawnEnemy(101, Vector3(1, 0, 1), true, function(unit) got = unit end)
        local member
        s:SpawnFormationEnemy(101, Vector3(2, 0, 2), false, Vector3(1, 0, 0), function(unit) member = unit end)
        local crew = s:SpawnShipEnemy(102, Vector3(3, 0, 3))
        s:StopSpawn()
        s:ClearData()
        s.useEnemyId = 9
        return table.concat({before, region.Id, region.L1Gold[2], #region.L2Gold, s.EnemyHp, s.BattleMode,
                             s.level, #s.Portals, tostring(got.unitTeam == Battle.UnitTeam.Enemy),
                             tostring(member ~= nil), crew.name, s.useEnemyId}, " ")
    )",
                                          "test")
                                .ToString();
    // There is one portal although several entries of the row name the random points: a point is
    // marked once. The portal and the multiplier can still be read after StopSpawn and ClearData,
    // which also leave the spawned enemies standing.
    EXPECT_EQ(out, "nil 3 20.0 3 2.5 2 302 1 true true orc(Clone) 9");
    EXPECT_EQ(EnemyCount(), 2) << "the crew member is not registered";
}
