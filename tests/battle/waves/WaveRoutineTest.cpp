// The wave routines: troop, arm-group, ship and elite timings, spawn points in turn, the idle cap, pause and
// resume, the win test arming after the last routine (also after a failed spawn), and the portals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/ships/UnitShip.h"
#include "battle/waves/DropItem.h"
#include "battle/waves/Formation.h"
#include "battle/waves/WaveTestKit.h"

using namespace wavetest;

namespace {

// Frames here last 0.25 s, so an enemy without delay appears at 0.25 s. Times in spawnLog count
// from the start of the wave. Fixed point k, counted from 1, stands at z = 10 + k and random point
// i, counted from 0, at x = 10 + i; the expected positions show which point was used.
class WaveRoutineTest : public WaveFixture {
protected:
    /// A Challenge level 3, wave 2 (row 302) with these lists, multipliers 1 and gold 10.
    void Level(const std::string& troops, const std::string& more = "") {
        // Both arguments are pasted in as raw text: troops without its brackets, more as whole key
        // and value pairs. Id 302 is level 3 times 100 plus wave 2, so a test must start that
        // level and wave.
        Rows(R"("EnemyGroup": [{"Id": 302, "Troops": [)" + troops + R"(], "EnemyAtk": 1, "EnemyHP": 1,
                 "Gold": 10)" +
             (more.empty() ? "" : ", " + more) + "}]");
    }
    /// The same lists on tower level 3 (row EnemyGroupPortal 3), whose portals stay hidden: no reveal draws
    /// mix with the spawn draws.
    void Tower(const std::string& troops, const std::string& more = "") {
        Rows(R"("EnemyGroupPortal": [{"Id": 3, "Troops": [)" + troops + R"(], "EnemyAtk": 1, "EnemyHP": 1,
                 "Gold": 10)" +
             (more.empty() ? "" : ", " + more) + "}]");
    }
    /// The weapon seeds that six new crew members draw.
    void Crew() {
        for (int i = 0; i < 6; ++i)
            rng.Expect(Draw::Int(0, 10000, i));
    }
    std::vector<engine::GameObject*> Formations() const {
        std::vector<Formation*> found;
        pool->gameObject()->GetComponentsInChildren<Formation>(found, false);
        std::vector<engine::GameObject*> out;
        for (Formation* f : found)
            out.push_back(f->gameObject());
        return out;
    }
};

}  // namespace

TEST_F(WaveRoutineTest, TroopsOneByOneOnTheRandomPointsInTurn) {
    Points(4, 0, 2);
    // A troop entry has five values: enemy, count, delay, interval and spawn position. Position 0
    // takes the random points in turn; a positive number names a fixed point. Here the enemies
    // come at 2, 2 + 1.5 and 2 + 3 seconds.
    Tower("101, 3, 2, 1.5, 0");
    // The turn counter survives the start and is taken modulo the number of points: 6, 7 and 8
    // over four points give 2, 3 and 0. It is stored unwrapped, hence 9 at the end.
    spawner->spawnPoint = 6;
    spawner->StartSpawn(BattleMode::ClimbTower, 3, 7);
    EXPECT_EQ(spawner->groups.size(), 1u);
    // Scatter in x, then in z; then the new object's weapon draws its seed.
    rng.Script({Draw::Float(-1, 1, 0.5f), Draw::Float(-1, 1, -0.25f), Draw::Int(0, 10000, 1),  // point 2
                Draw::Float(-1, 1, 0), Draw::Float(-1, 1, 1), Draw::Int(0, 10000, 2),          // point 3
                Draw::Float(-1, 1, -1), Draw::Float(-1, 1, 0.75f), Draw::Int(0, 10000, 3)});   // point 0
    Seconds(4.75f);
    EXPECT_FALSE(mgr->checkGameWin);
    Seconds(0.25f);
    EXPECT_EQ(spawnLog, (std::vector<Spawned>{{101, 2}, {101, 3.5f}, {101, 5}}));
    EXPECT_TRUE(spawner->groups.empty());
    EXPECT_TRUE(mgr->checkGameWin) << "armed with the last spawn: no wait after the last enemy";
    EXPECT_EQ(spawner->spawnPoint, 9);
    const std::vector<engine::GameObject*> e = Enemies();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0]->transform()->position(), (engine::Vector3{12.5f, 0, -0.25f}));
    EXPECT_EQ(e[1]->transform()->position(), (engine::Vector3{13, 0, 1}));
    EXPECT_EQ(e[2]->transform()->position(), (engine::Vector3{9, 0, 0.75f}));
}

TEST_F(WaveRoutineTest, TroopEntryTimings) {
    struct Case {
        std::string entry;
        std::vector<float> at;  // spawn times since the start
        float end;              // the routine's end (the win test armed)
    };
    const Case cases[] = {
        {"101, 1, 0.5, 3, 1", {0.5f}, 0.5f},          // one enemy: no interval after it
        {"101, 0, 0.5, 3, 1", {}, 0.5f},              // none: ends after its delay
        {"101, 2, -3, -1, 1", {0.25f, 0.5f}, 0.5f},   // negative waits count as 0 (a frame each)
        {"101, 3, 1, 0.5, 1, 101", {1, 1.5f, 2}, 2},  // a stray value after the entry is ignored
    };
    Points(0, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Level(c.entry);
        spawnLog.clear();
        spawner->StartSpawn(BattleMode::Challenge, 3, 2);
        float armed = -1;
        // The limit of 20 frames is 5 s, well beyond the longest expected end of 2 s. If the win
        // test stays off, armed keeps -1 and the comparison below fails.
        for (int f = 0; f < 20 && armed < 0; ++f) {
            Frames(1);
            if (mgr->checkGameWin) armed = engine::Time::time() - spawner->startSpawnTime;
        }
        std::vector<float> at;
        for (const Spawned& s : spawnLog)
            at.push_back(s.at);
        EXPECT_EQ(at, c.at);
        EXPECT_FLOAT_EQ(armed, c.end);
    }
}

TEST_F(WaveRoutineTest, IdleKeepsAtMostTwelveAndNeverArmsTheWin) {
    Points(0, 1);
    // The entry's count of 1 does not end an idle routine, which goes on at its interval of 2 s.
    // With a delay of 0 its turns fall at 0.25, 2.25, 4.25 and 6.25 s.
    Rows(R"("EnemyGroup": [{"Id": 302, "EnemyAtk": 1, "EnemyHP": 1}],
            "Common": [{"IdlegGroups": [101, 1, 0, 2, 1]}])");
    spawner->StartSpawn(BattleMode::Idle, 3, 2);
    Frames(1);
    ASSERT_EQ(spawnLog.size(), 1u);
    EXPECT_EQ(Collect(Enemies()[0]).attr->damage, 0) << "idle enemies do no damage";
    std::vector<TestUnit> extra;
    for (int i = 0; i < 11; ++i) {
        extra.push_back(Make(UnitSpec("idler").Team(UnitTeam::Enemy)));
        mgr->AddEnemy(extra.back().unit);
    }
    Seconds(4);
    EXPECT_EQ(spawnLog.size(), 1u) << "12 alive: the spawns wait";
    // The clock stands at 4.25 s and that turn has passed without a spawn. Making room does not
    // bring an enemy at once; it comes with the turn at 6.25 s.
    mgr->RemoveEnemy(extra.back().go, false);
    Seconds(2);
    EXPECT_EQ(spawnLog.size(), 2u) << "11 alive: one more";
    EXPECT_EQ(spawnLog.back().at, 6.25f);
    EXPECT_EQ(spawner->groups.size(), 1u);
    EXPECT_FALSE(mgr->checkGameWin);
}

TEST_F(WaveRoutineTest, ArmGroupSendsFormationsAtItsPointAndInterval) {
    Points(0, 3);
    // The arm-group entry begins with troop 7, two formations, delay 0, interval 10, fixed point 3
    // and 3 by 3 members. The formations are due at 0.25 and 10.25 s.
    Rows(R"("EnemyGroup": [{"Id": 302, "ArmGroup": [7, 2, 0, 10, 3, 3, 3, 0], "EnemyAtk": 1, "EnemyHP": 1}],
            "EnemyTroop": [{"Id": 7, "EnemyId": 101, "EnemyFlagId": 102, "MoveSpeed": 1, "IntervalDis": 0.7,
                            "RangePara": 2}])");
    agent->SetBattleReady(false);  // the formations stand where they were placed
    spawner->StartSpawn(BattleMode::Challenge, 3, 2);
    EXPECT_EQ(spawner->groups.size(), 1u);
    Frames(1);
    ASSERT_EQ(Formations().size(), 1u);
    EXPECT_EQ(Formations()[0]->transform()->position(), (engine::Vector3{0, 0, 13}));
    EXPECT_EQ(EnemyCount(), 9) << "3 × 3 members";
    Seconds(9.75f);
    EXPECT_EQ(Formations().size(), 1u);
    EXPECT_FALSE(mgr->checkGameWin);
    Seconds(0.25f);
    EXPECT_EQ(Formations().size(), 2u);
    EXPECT_EQ(EnemyCount(), 18);
    EXPECT_EQ(spawner->spawnPoint, 2);
    EXPECT_TRUE(mgr->checkGameWin) << "no wait after the last formation";
}

TEST_F(WaveRoutineTest, ShipWaitsForAFreeSlotThenSailsWithItsCrew) {
    std::vector<ShipSpawnerPoint*> slots = Slots(2);
    // In a ship entry the interval stands before the count: ship 501, delay 5, interval 8, two
    // ships, slot 0, then six of crew enemy 102. Slot 0 means whichever slot is free; a positive
    // number names one.
    Tower("", R"("Ships": [501, 5, 8, 2, 0, 102, 6])");
    spawner->StartSpawn(BattleMode::ClimbTower, 3, 7);
    // Both slots taken by ships of an earlier wave.
    std::vector<TestUnit> old;
    for (ShipSpawnerPoint* slot : slots) {
        old.push_back(Make(UnitSpec("old_ship").Team(UnitTeam::Enemy)));
        slot->SetUnitShip(GiveHandle(old.back().unit));
    }
    rng.Strict();
    Seconds(7);
    EXPECT_TRUE(spawnLog.empty()) << "no free slot, no ship (and no draw)";

    old[1].unit->unitId->SetIsDead(true);
    // The first draw picks among the free slots. With one free the range is 0 to 1, and the answer
    // 0 means slots[1]. The second draw is the distance the ship starts behind its slot.
    rng.Script({Draw::Int(0, 1, 0), Draw::Float(-1, 3, 2)});
    Crew();
    Frames(2);  // the slot frees itself in its next frame; the routine finds it in the same frame
    ASSERT_EQ(spawnLog.size(), 1u);
    EXPECT_EQ(spawnLog[0].id, 501);
    const std::vector<engine::GameObject*> e = Enemies();
    ASSERT_EQ(e.size(), 1u);
    engine::GameObject* ship = e[0];
    EXPECT_EQ(ship->transform()->position(), (engine::Vector3{-24, 0, 0}))
        << "2 behind slot 1 from its shore";
    EXPECT_EQ(slots[1]->m_createShip, ship->GetComponent<Unit>()->unitId) << "taken by the new ship";
    const TestUnit shipUnit = Collect(ship);
    EXPECT_EQ(shipUnit.attr->id, 501) << "set up under the ship's own row";
    EXPECT_FLOAT_EQ(static_cast<float>(shipUnit.health->maxHealth), 300);
    EXPECT_FLOAT_EQ(ship->GetComponent<DropItem>()->gold, 12.f / 10) << "it pays its gold when it sinks";
    Frames(1);
    auto* unitShip = ship->GetComponent<UnitShip>();
    EXPECT_EQ(unitShip->m_ownUnits.size(), 6u) << "six of enemy 102 on deck";
    EXPECT_EQ(unitShip->m_moveTarget, (engine::Vector3{-10, 0, 0}));
    EXPECT_FALSE(mgr->checkGameWin);

    // The second ship 8 s later needs a free slot again: the first one's.
    old[0].unit->unitId->SetIsDead(true);
    rng.Script({Draw::Int(0, 1, 0), Draw::Float(-1, 3, -1)});
    Crew();
    Seconds(8);
    ASSERT_EQ(spawnLog.size(), 2u);
    // The interval runs from the moment the first ship sailed, not from the 5 s at which it was
    // due, so a long wait for a slot delays the later ship as well.
    EXPECT_NEAR(spawnLog[1].at - spawnLog[0].at, 8, 1e-4);
    EXPECT_TRUE(mgr->checkGameWin) << "the last ship ends the routine";
}

TEST_F(WaveRoutineTest, EliteUsesItsFirstEntryAndEndsHalfASecondLater) {
    Points(0, 2);
    // Elite entries hold three values: enemy, delay and point. The second entry, enemy 101 without
    // delay at point 1, would have appeared in the first frame if it were used.
    Level("", R"("EliteMonster": [201, 1, 2, 101, 0, 1])");
    spawner->StartSpawn(BattleMode::Challenge, 3, 2);
    Seconds(1);
    EXPECT_EQ(spawnLog, (std::vector<Spawned>{{201, 1}}));
    EXPECT_EQ(Enemies()[0]->transform()->position(), (engine::Vector3{0, 0, 12}));
    Seconds(0.25f);
    EXPECT_FALSE(mgr->checkGameWin);
    Seconds(0.25f);
    EXPECT_TRUE(mgr->checkGameWin);
    EXPECT_EQ(spawnLog.size(), 1u);
    EXPECT_EQ(spawner->portals.size(), 2u) << "both entries' points show portals";
}

TEST_F(WaveRoutineTest, PauseHoldsTroopSpawnsAndTheShipIntervalUntilTheNextFrame) {
    Points(0, 1);
    Slots(3);
    Level("101, 3, 0, 1, 1", R"("Ships": [501, 0, 1, 3, 0, 102, 1])");
    spawner->StartSpawn(BattleMode::Challenge, 3, 2);
    Seconds(0.5f);
    EXPECT_EQ(SpawnEvents(), 2) << "the first troop and the first ship at 0.25 s (the crew is not counted)";
    // The routines look at the pause in different places. The troop routine tests it before a
    // spawn, so the troop due at 1.25 s is held back. The ship routine tests it after a spawn, so
    // the second ship still sails and the wait for the third does not begin.
    spawner->isPause = true;
    Seconds(5);
    EXPECT_EQ(SpawnEvents(), 3) << "the second ship sails at 1.25 s; its routine then holds";
    spawner->isPause = false;
    Frames(1);
    EXPECT_EQ(SpawnEvents(), 4) << "the held troop spawns in the next frame";
    // The pause ended at 5.5 s and the held troop came at 5.75 s. The interval of 1 s counts from
    // there, so nothing may appear up to 6.5 s and both third spawns fall at 6.75 s.
    Frames(3);
    EXPECT_EQ(SpawnEvents(), 4);
    Frames(1);
    EXPECT_EQ(SpawnEvents(), 6) << "a full interval after the pause: the third troop and the third ship";
}

TEST_F(WaveRoutineTest, FailedSpawnLogsEndsItsRoutineAndTheWinStillArms) {
    struct Case {
        std::string lists;
        std::string line;
    };
    const Case cases[] = {
        {R"("Troops": [101, 2, 0, 1, 5])",
         "troop entry 0 stops: fixed spawn point 5 does not exist (1 fixed"},
        {R"("Troops": [101, 2, 0, 1, 0])", "troop entry 0 stops: there are no random spawn points"},
        {R"("Troops": [101, 2, 0, 1, -2])", "troop entry 0 stops: spawn position -2 names no point"},
        {R"("Troops": [999, 2, 0, 1, 1])", "troop entry 0 stops: enemy 999 has no row"},
        {R"("EliteMonster": [201, 0])", "elite monster entry 0 stops: the list holds 2 values"},
        {R"("Ships": [501, 0, 1, 1, 3, 102, 1])", "ship entry 0 stops: ship slot 3 does not exist (1 slots)"},
        {R"("Ships": [999, 0, 1, 1, 0, 102, 1])", "ship entry 0 stops: ship 999 has no row"},
        {R"("ArmGroup": [77, 1, 0, 1, 1, 2, 2, 0])", "arm group entry 0 stops: the formation of troop 77"},
    };
    // One fixed point, no random point and one slot make positions 5 and 0 and slot 3 unusable,
    // while position 1 stays valid for the missing enemy row.
    Points(0, 1);
    Slots(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lists);
        Rows(R"("EnemyGroup": [{"Id": 302, )" + c.lists + R"(, "EnemyAtk": 1, "EnemyHP": 1}])");
        log.Clear();
        events.Clear();
        spawner->StartSpawn(BattleMode::Challenge, 3, 2);
        Frames(2);
        EXPECT_EQ(log.Count(c.line), 1) << log.Dump();
        EXPECT_TRUE(spawner->groups.empty());
        // With the field empty and the win test armed, the next frame ends the battle as won.
        // Otherwise a bad row would leave a battle that cannot finish.
        Frames(1);
        EXPECT_EQ(events.lines().back(), "GameOver(true)") << "the battle can still be won";
    }
}

TEST_F(WaveRoutineTest, DestroyedPointIsReportedAndTheOtherRoutineStillCounts) {
    Points(0, 2);
    Level("101, 1, 0.5, 1, 1, 101, 1, 3, 1, 2");
    spawner->StartSpawn(BattleMode::Challenge, 3, 2);
    // Spawner2_0 is fixed point 1, where entry 0 is due at 0.5 s. It goes after the start has
    // gathered the points, so the routine meets a dead reference when its delay ends.
    engine::Object::Destroy(engine::GameObject::Find("Spawner2_0"));
    Frames(2);
    EXPECT_TRUE(log.Has("switch spawnPosition is null"));
    EXPECT_TRUE(log.Has("troop entry 0 stops: its spawn point was destroyed"));
    EXPECT_EQ(spawner->groups.size(), 1u);
    EXPECT_FALSE(mgr->checkGameWin) << "entry 1 still runs";
    Seconds(2.5f);
    EXPECT_EQ(spawnLog, (std::vector<Spawned>{{101, 3}}));
    EXPECT_TRUE(mgr->checkGameWin);
}

TEST_F(WaveRoutineTest, PortalsMarkThePointsInUseHiddenThenShownOneByOne) {
    Points(3, 2);
    // Position 0 marks the three random points and position 2 one fixed point, which makes four
    // portals. The delays of 100 s keep spawns, and their scatter draws, out of this part.
    Level("101, 1, 100, 1, 0, 101, 1, 100, 1, 2");
    // The wait for the first portal, 0.5 s, is drawn during the start. Each later wait is drawn
    // when the portal before it appears, so the script has to be filled before that frame runs.
    rng.Script({Draw::Float(0, 1, 0.5f)});
    spawner->StartSpawn(BattleMode::Challenge, 3, 2);
    EXPECT_TRUE(log.Has("switch init portals"));
    ASSERT_EQ(spawner->portals.size(), 4u) << "every random point and fixed point 2";
    const engine::Vector3 where[] = {{10, 0, 0}, {11, 0, 0}, {12, 0, 0}, {0, 0, 12}};
    for (size_t i = 0; i < 4; ++i) {
        engine::GameObject* p = spawner->portals[i].Get();
        EXPECT_EQ(p->GetName(), "darkportal1(Clone)");
        EXPECT_EQ(p->transform()->position(), where[i]);
        EXPECT_FALSE(p->activeSelf()) << "hidden at first";
    }
    Seconds(0.25f);
    EXPECT_FALSE(spawner->portals[0]->activeSelf());
    rng.Script({Draw::Float(0, 1, 0.25f)});
    Seconds(0.25f);
    EXPECT_TRUE(spawner->portals[0]->activeSelf());
    EXPECT_FALSE(spawner->portals[1]->activeSelf());
    // Portal 1 appears at 0.75 s and draws 0, which still costs one frame, so portal 2 follows at
    // 1 s. That one draws 1 and portal 3 appears at 2 s.
    rng.Script({Draw::Float(0, 1, 0), Draw::Float(0, 1, 1)});
    Seconds(0.25f);
    EXPECT_TRUE(spawner->portals[1]->activeSelf());
    Seconds(0.25f);
    EXPECT_TRUE(spawner->portals[2]->activeSelf());
    EXPECT_FALSE(spawner->portals[3]->activeSelf());
    Seconds(1);
    EXPECT_TRUE(spawner->portals[3]->activeSelf());

    // The ship slot number counts as a point number; Boss, tower and endless battles keep them hidden.
    struct Case {
        BattleMode mode;
        std::string rows;
        size_t portals;
    };
    const Case cases[] = {
        {BattleMode::Boss, R"("EnemyGroupRob": [{"Id": 3, "EnemyAtk": 1, "EnemyHP": 1}],
                             "Boss": [{"Id": 2, "Troops": [101, 1, 100, 1, 1]}])",
         1},
        {BattleMode::ClimbTower, R"("EnemyGroupPortal": [{"Id": 3, "Ships": [501, 100, 1, 1, 2, 102, 1]}])",
         1},
        {BattleMode::Idle, R"("EnemyGroup": [{"Id": 302}], "Common": [{"IdlegGroups": [101, 1, 100, 1, 0]}])",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Rows(c.rows);
        spawner->StartSpawn(c.mode, 3, 2);
        EXPECT_EQ(spawner->portals.size(), c.portals);
        // Waits are drawn between 0 and 1 s, so after 2 s the first portal would be showing if
        // this mode revealed its portals.
        Seconds(2);
        for (const auto& p : spawner->portals)
            EXPECT_FALSE(p->activeSelf());
    }
}
