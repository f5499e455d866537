// The barrack's squad, the shared soldier lists and their home ring, revival pops and the table values.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <string>
#include <vector>

#include "battle/barrack/Barrack.h"
#include "battle/behaviours/BaseBehaviour.h"
#include "battle/fixture/BattleFixture.h"
#include "battle/units/TableLookup.h"
#include "battle/units/UnitMgr.h"
#include "config/tables/TableRows.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/script/ScriptState.h"
#include "support/Near.h"

namespace {

using namespace battletest;
using engine::Vector3;

// Gives each test empty shared lists and builds towers and soldiers for it. A home place is kept
// twice, in the soldier's behaviour and in the shared positions map under its handle; Home and
// Recorded read one each, so that a test can check that both agree or that both are missing.
class BarrackTest : public BattleFixture {
protected:
    // The shared lists outlive battles by design; every case starts and ends with them empty, as the
    // scripts empty them between battles.
    void SetUp() override { Barrack::ClearAllSoldiers(); }
    void TearDown() override {
        Barrack::ClearAllSoldiers();
        BattleFixture::TearDown();
    }

    /// A barrack tower of a side.
    Barrack* Tower(BarrackType type, UnitTeam team, const std::string& name = "barrack") {
        TestUnit t = Make(UnitSpec(name).Team(team).Tags(UnitTag::Tower));
        auto* b = t.go->AddComponent<Barrack>();
        b->barrackType = type;
        return b;
    }
    /// A soldier with a behaviour and a (disabled) navigation agent, under a fresh handle.
    TestUnit Soldier(UnitTeam team, const std::string& name = "soldier", bool behaviour = true) {
        UnitSpec spec(name);
        spec.Team(team).Tags(UnitTag::Land | UnitTag::Soldier).Agent();
        if (behaviour)
            spec.Also([](engine::GameObject& go) {
                // The agent starts disabled, so an enabled one after a layout shows that the
                // layout switched it on.
                go.AddComponent<BaseBehaviour>();
                go.GetComponent<engine::NavMeshAgent>()->SetEnabled(false);
            });
        TestUnit u = Make(spec);
        // The handle is what the shared lists hold and what positions is keyed by, so it is given
        // before the soldier joins a barrack.
        GiveHandle(u.unit);
        return u;
    }
    // Gives null in three cases: no behaviour, no entry under initPosition, or an entry of another
    // type, for which the pointer form of any_cast gives null instead of throwing.
    static const Vector3* Home(const TestUnit& u) {
        auto* b = u.go->GetComponent<BaseBehaviour>();
        if (!b) return nullptr;
        auto it = b->m_commonData.find(Barrack::initPosition);
        return it == b->m_commonData.end() ? nullptr : std::any_cast<Vector3>(&it->second);
    }
    // positions is keyed by the handle, not the unit, so a soldier revived under a fresh handle is
    // not found at its old place.
    static const Vector3* Recorded(const TestUnit& u) {
        auto it = Barrack::positions.find(u.unit->unitId);
        return it == Barrack::positions.end() ? nullptr : &it->second;
    }
    // A failed ASSERT returns from this helper alone, not from the calling test; it keeps the null
    // pointer from being read.
    static void ExpectNear(const Vector3* got, Vector3 want, const char* what) {
        ASSERT_NE(got, nullptr) << what;
        vtest::ExpectNear(*got, want, 1e-3f, what);
    }
    static size_t Count(const Barrack::HandleList& list, const TestUnit& u) {
        return std::count(list.begin(), list.end(), u.unit->unitId);
    }
};

TEST_F(BarrackTest, RingLayoutTable) {
    // Three soldiers on a ring of radius 4 stand 120 degrees apart, so the second is at x = 4 *
    // cos 120 = -2 and z = 4 * sin 120 = 4 * sqrt(3) / 2.
    const float r3 = 4 * std::sqrt(3.f) / 2;  // 3.464
    struct Case {
        const char* name;
        BarrackType type;
        UnitTeam team;
        int count;
        std::vector<int> dead, bare;  // indexes of dead handles and of soldiers without a behaviour
        float range;
        bool grid;                   // an "egrids" object at (10, 1, -5)
        std::vector<Vector3> homes;  // the live soldiers with a behaviour, in order
    };
    // Place k of n is the centre plus range times (cos, 0, sin) of k * 360 / n degrees. With one
    // of four dead the step stays 90 degrees and the three live ones take 0, 90 and 180, so the
    // gap falls at 270. A soldier without a behaviour uses up its place: with the second one bare,
    // the others stand at 0, 180 and 270. The grid at (10, 1, -5) with range 3 gives x = 13 and x
    // = 7, and passes on its height.
    const Case cases[] = {
        {"three friendly spearmen",
         BarrackType::Spearmen,
         UnitTeam::Friend,
         3,
         {},
         {},
         4,
         false,
         {{4, 0, 0}, {-2, 0, r3}, {-2, 0, -r3}}},
        // The dead handle counts in the step but takes no place: a gap at the end of the ring.
        {"the second of four dead",
         BarrackType::Melee,
         UnitTeam::Friend,
         4,
         {1},
         {},
         2,
         false,
         {{2, 0, 0}, {0, 0, 2}, {-2, 0, 0}}},
        {"a soldier without a behaviour keeps its place",
         BarrackType::Range,
         UnitTeam::Friend,
         4,
         {},
         {1},
         1,
         false,
         {{1, 0, 0}, {-1, 0, 0}, {0, 0, -1}}},
        {"enemies around the enemy grid",
         BarrackType::Hoplite,
         UnitTeam::Enemy,
         2,
         {},
         {},
         3,
         true,
         {{13, 1, -5}, {7, 1, -5}}},
        {"enemies without a grid around the origin",
         BarrackType::Range,
         UnitTeam::Enemy,
         2,
         {},
         {},
         3,
         false,
         {{3, 0, 0}, {-3, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Barrack::ClearAllSoldiers();
        // The grid pointer lives on the spawner across the cases, so the fourth case's grid must
        // not stay set for the fifth.
        spawner->egridsGo = nullptr;
        if (c.grid) {
            spawner->egridsGo = engine::GameObject::Create("egrids");
            spawner->egridsGo->transform()->SetPosition({10, 1, -5});
        }
        Barrack* b = Tower(c.type, c.team);
        std::vector<TestUnit> squad;
        for (int i = 0; i < c.count; ++i) {
            const bool bare = std::find(c.bare.begin(), c.bare.end(), i) != c.bare.end();
            squad.push_back(Soldier(c.team, "s" + std::to_string(i), !bare));
            b->SpawnSolider(squad.back().unit);
        }
        // Marked dead after joining, so the handles are still in the shared list when the ring is
        // laid out.
        for (int i : c.dead)
            squad[i].unit->unitId->isDead = true;

        Barrack::ResetSoldierHomePlace(c.type, c.team, c.range);

        // Walks the expected homes apart from the soldiers, since dead and bare ones have no entry
        // there. The ASSERT in the loop guards the index, and the check after the loop makes sure
        // no expected place is left over.
        size_t next = 0;
        for (int i = 0; i < c.count; ++i) {
            const bool dead = std::find(c.dead.begin(), c.dead.end(), i) != c.dead.end();
            const bool bare = std::find(c.bare.begin(), c.bare.end(), i) != c.bare.end();
            if (dead || bare) {
                EXPECT_EQ(Recorded(squad[i]), nullptr) << "soldier " << i << " gets no home place";
                EXPECT_EQ(Home(squad[i]), nullptr) << "soldier " << i;
                continue;
            }
            ASSERT_LT(next, c.homes.size());
            ExpectNear(Home(squad[i]), c.homes[next], "initPosition");
            ExpectNear(Recorded(squad[i]), c.homes[next], "positions");
            EXPECT_TRUE(squad[i].go->GetComponent<engine::NavMeshAgent>()->enabled())
                << "the agent of an active soldier is switched on";
            ++next;
        }
        EXPECT_EQ(next, c.homes.size());
    }
    EXPECT_EQ(log.Count("no enemy grid"), 1) << "the missing grid is told once";
}

TEST_F(BarrackTest, TwoBarracksOfOneKindAndSideShareOneRing) {
    // The agents' destinations are checked here, so the ground is laid before any soldier is made.
    Ground();
    Barrack* west = Tower(BarrackType::Hoplite, UnitTeam::Friend, "west");
    Barrack* east = Tower(BarrackType::Hoplite, UnitTeam::Friend, "east");
    Barrack* rival = Tower(BarrackType::Hoplite, UnitTeam::Enemy, "rival");
    TestUnit w1 = Soldier(UnitTeam::Friend, "w1"), w2 = Soldier(UnitTeam::Friend, "w2");
    TestUnit e1 = Soldier(UnitTeam::Friend, "e1"), e2 = Soldier(UnitTeam::Friend, "e2");
    TestUnit foe = Soldier(UnitTeam::Enemy, "foe");
    west->SpawnSolider(w1.unit);
    west->SpawnSolider(w2.unit);
    rival->SpawnSolider(foe.unit);
    // Two handles on the friendly side make a step of 180 degrees, which puts w2 at -5. The same
    // soldier has to move once the second barrack joins.
    Barrack::ResetSoldierHomePlace(BarrackType::Hoplite, UnitTeam::Friend, 5);
    ExpectNear(Home(w2), {-5, 0, 0}, "the first squad alone: half a turn apart");

    east->SpawnSolider(e1.unit);
    e2.go->SetActive(false);  // an inactive soldier is given its place but does not walk
    east->SpawnSolider(e2.unit);
    // Now four handles share the ring, in the order they joined: w1, w2, e1 and e2 at 0, 90, 180
    // and 270 degrees.
    Barrack::ResetSoldierHomePlace(BarrackType::Hoplite, UnitTeam::Friend, 5);

    EXPECT_EQ(Barrack::allFriendHoplite.size(), 4u);
    EXPECT_EQ(Barrack::allEnemyHoplite.size(), 1u) << "the other side keeps a ring of its own";
    // foe joined a list, but the layout was asked for the friendly side, so it has no home yet.
    EXPECT_EQ(Home(foe), nullptr);
    ExpectNear(Home(w1), {5, 0, 0}, "w1");
    ExpectNear(Home(w2), {0, 0, 5}, "w2");
    ExpectNear(Home(e1), {-5, 0, 0}, "e1");
    ExpectNear(Home(e2), {0, 0, -5}, "e2");
    for (const TestUnit* u : {&w1, &w2, &e1}) {
        auto* agent = u->go->GetComponent<engine::NavMeshAgent>();
        EXPECT_TRUE(agent->isActiveAndEnabled());
        EXPECT_NEAR(Vector3::HorizontalDistance(agent->destination(), *Home(*u)), 0, 1e-3f)
            << u->go->GetName();
    }
    EXPECT_FALSE(e2.go->GetComponent<engine::NavMeshAgent>()->enabled());
    EXPECT_EQ(west->soldiers.size(), 2u);
    EXPECT_EQ(east->soldiers.size(), 2u);
}

TEST_F(BarrackTest, TableDrivenSoldierValues) {
    Tables(R"({"TowerInLevel": [{"Level": 7, "Soldier_ATK_3": 12.5, "Soldier_HP_3": 300, "Soldier_HP_5": 80},
                                 {"Level": 2, "Soldier_ATK_3": 1}],
              "Soldier": [{"Id": 2, "SpawnRange": 6}]})");
    struct Case {
        int soldierId, level;
        const char* type;
        float value;
        bool found;
        const char* logged;
    };
    // The column name is built from the type and the soldier id, so id 3 with ATK reads
    // Soldier_ATK_3 and id 9 asks for a field that does not exist. Soldier 1 has a field but no
    // value in the table text, which counts as found with 0. A missing level fails as well and is
    // logged under another message.
    const Case cases[] = {
        {3, 7, "ATK", 12.5f, true, nullptr},
        {3, 7, "HP", 300, true, nullptr},
        {5, 7, "HP", 80, true, nullptr},
        {1, 7, "ATK", 0, true, nullptr},  // present in the row, left at its default
        {3, 2, "ATK", 1, true, nullptr},  // by the Level key, not the row's place
        {9, 7, "ATK", 0, false, "TowerInLevel has no field Soldier_ATK_9"},
        {3, 7, "DEF", 0, false, "TowerInLevel has no field Soldier_DEF_3"},
        {3, 8, "ATK", 0, false, "table TowerInLevel has no row 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.soldierId) + " " + c.type + " @" + std::to_string(c.level));
        EXPECT_FLOAT_EQ(Barrack::GetValue(c.soldierId, c.level, c.type), c.value);
        // -1 is not the value of any case, so the check after the call shows that a failed lookup
        // writes 0 and does not leave the argument alone.
        float v = -1;
        EXPECT_EQ(Barrack::TryGetValue(c.soldierId, c.level, c.type, v), c.found);
        EXPECT_FLOAT_EQ(v, c.value);
        if (c.logged) {
            EXPECT_EQ(log.Count(c.logged), 1) << "told once for two reads";
        }
    }

    ASSERT_NE(TableLookup::Soldier(2), nullptr);
    EXPECT_FLOAT_EQ(TableLookup::Soldier(2)->SpawnRange, 6);
    EXPECT_EQ(TableLookup::Soldier(4), nullptr);
    EXPECT_EQ(TableLookup::Soldier(4), nullptr);
    EXPECT_EQ(log.Count("table Soldier has no row 4"), 1);
    EXPECT_EQ(TableLookup::TowerIn(11), nullptr);
    EXPECT_EQ(log.Count("table TowerIn has no row 11"), 1);
}

TEST_F(BarrackTest, KillAllSoldiersRemovesTheSquadAndRelaysTheRing) {
    Tables(R"({"Soldier": [{"Id": 2, "SpawnRange": 6}]})");
    UnitMgr* registry = UnitRegistry();
    Barrack* mine = Tower(BarrackType::Spearmen, UnitTeam::Friend, "mine");
    Barrack* other = Tower(BarrackType::Spearmen, UnitTeam::Friend, "other");
    // KillAllSoldiers takes the range for the new layout from this row; without it the other squad
    // would keep its old places.
    mine->soldierDef = TableLookup::Soldier(2);
    std::vector<TestUnit> a, b;
    for (int i = 0; i < 3; ++i) {
        a.push_back(Soldier(UnitTeam::Friend, "a" + std::to_string(i)));
        registry->AddFriend(a.back().unit);
        mine->SpawnSolider(a.back().unit);
    }
    for (int i = 0; i < 2; ++i) {
        b.push_back(Soldier(UnitTeam::Friend, "b" + std::to_string(i)));
        registry->AddFriend(b.back().unit);
        other->SpawnSolider(b.back().unit);
    }
    Barrack::ResetSoldierHomePlace(BarrackType::Spearmen, UnitTeam::Friend, 6);
    registry->RemoveFriend(a[1].go, false);  // already dead: leaves the lists, no second removal
    // The events so far, with any notice for a1, are dropped, so UnitDead lines after this come
    // from KillAllSoldiers.
    events.Clear();

    mine->KillAllSoldiers();

    EXPECT_TRUE(mine->soldiers.empty());
    for (const TestUnit& u : a) {
        EXPECT_TRUE(u.unit->unitId->IsDead()) << u.go->GetName();
        EXPECT_EQ(Count(Barrack::allFriendSpearmen, u), 0u);
        EXPECT_EQ(Recorded(u), nullptr) << "no home place is kept for a removed soldier";
    }
    EXPECT_EQ(registry->friends.size(), 2u) << "only the other squad is left in the battle";
    EXPECT_EQ(Barrack::allFriendSpearmen.size(), 2u);
    // With five handles the step was 72 degrees and b0 stood at 216. With two left the step is
    // 180, so b0 moves to 0 degrees and b1 to 180, at radius 6.
    ExpectNear(Home(b[0]), {6, 0, 0}, "the other squad closes the ring");
    ExpectNear(Home(b[1]), {-6, 0, 0}, "b1");
    // One notice for each soldier that was still alive, in squad order, carrying the uid of its
    // handle.
    EXPECT_EQ(events.Starting("UnitDead("),
              (std::vector<std::string>{"UnitDead(" + std::to_string(a[0].unit->unitId->uid) + ")",
                                        "UnitDead(" + std::to_string(a[2].unit->unitId->uid) + ")"}))
        << "the soldier that was already dead is not removed twice";
}

TEST_F(BarrackTest, EnemySquadsLeaveWithTheirDeathNotice) {
    UnitMgr* registry = UnitRegistry();
    Barrack* camp = Tower(BarrackType::Melee, UnitTeam::Enemy, "camp");
    TestUnit s = Soldier(UnitTeam::Enemy, "raider");
    registry->AddEnemy(s.unit);
    camp->SpawnSolider(s.unit);
    const std::string death = "UnitDead(" + std::to_string(s.unit->unitId->uid) + ")";
    camp->KillAllSoldiers();  // without a soldier row the ring is left as it is
    EXPECT_TRUE(registry->enemies.empty());
    EXPECT_TRUE(Barrack::allEnemyMeleeSoldiers.empty());
    EXPECT_EQ(events.Starting("UnitDead("), (std::vector<std::string>{death}));
}

TEST_F(BarrackTest, PopDeadSoldierGivesTheOldestDeadWithItsLastPlace) {
    Barrack* b = Tower(BarrackType::Melee, UnitTeam::Friend);
    std::vector<TestUnit> squad;
    for (int i = 0; i < 4; ++i) {
        squad.push_back(Soldier(UnitTeam::Friend, "s" + std::to_string(i)));
        b->SpawnSolider(squad.back().unit);
    }
    // Radius 2 and four soldiers: s1 stands at (0, 0, 2) and s3 at (0, 0, -2). These are the
    // places the pops have to return later.
    Barrack::ResetSoldierHomePlace(BarrackType::Melee, UnitTeam::Friend, 2);
    // Starts away from zero, so the check after the failed pop shows that the argument is
    // overwritten with a zero vector.
    Vector3 place{9, 9, 9};
    EXPECT_FALSE(b->PopDeadSoldier(place));
    EXPECT_EQ(place, Vector3{}) << "nothing to revive";

    // s3 is marked first and s1 second, yet s1 is popped first: the order of joining the squad
    // decides, not the order of dying.
    squad[3].unit->unitId->isDead = true;
    squad[1].unit->unitId->isDead = true;
    // The handle is copied, as the pop takes it out of the lists and the test still needs it to
    // search them.
    const auto second = squad[1].unit->unitId;
    ASSERT_TRUE(b->PopDeadSoldier(place));
    ExpectNear(&place, {0, 0, 2}, "the oldest dead first, at its last home place");
    EXPECT_EQ(b->soldiers.size(), 3u);
    EXPECT_EQ(
        std::count(Barrack::allFriendMeleeSoldiers.begin(), Barrack::allFriendMeleeSoldiers.end(), second), 0)
        << "the popped handle leaves the shared list";
    EXPECT_EQ(Barrack::positions.count(second), 0u) << "and the home places";

    // The dead one still listed keeps its share of the step until it is popped as well.
    Barrack::ResetSoldierHomePlace(BarrackType::Melee, UnitTeam::Friend, 2);
    // Three handles are left: s0, s2 and the dead s3. The step is 120 degrees, so s2 stands at 2 *
    // (cos 120, sin 120) = (-1, sqrt(3)) in x and z.
    ExpectNear(Home(squad[2]), {-1, 0, std::sqrt(3.f)}, "three handles: a third of a turn apart");
    // s3 was dead when the second layout ran and got no new place, so its entry from the first one
    // must still be there.
    ASSERT_TRUE(b->PopDeadSoldier(place));
    ExpectNear(&place, {0, 0, -2}, "s3 keeps the place of the layout before it died");
    EXPECT_FALSE(b->PopDeadSoldier(place));
}

TEST_F(BarrackTest, RevivalsInALongBattleDoNotGrowTheSharedLists) {
    Barrack* b = Tower(BarrackType::Range, UnitTeam::Friend);
    std::vector<TestUnit> squad;
    for (int i = 0; i < 3; ++i) {
        squad.push_back(Soldier(UnitTeam::Friend, "s" + std::to_string(i)));
        b->SpawnSolider(squad.back().unit);
    }
    Barrack::ResetSoldierHomePlace(BarrackType::Range, UnitTeam::Friend, 3);
    // 50 rounds over three soldiers, who fall in turn. If one dead handle stayed behind per round,
    // the lists would end at 53 entries instead of 3.
    for (int round = 0; round < 50; ++round) {
        TestUnit& fallen = squad[round % 3];
        fallen.unit->unitId->isDead = true;
        Vector3 place;
        ASSERT_TRUE(b->PopDeadSoldier(place));
        // Joining with the old handle would put a dead entry back into the squad, and that takes a
        // share of the step without getting a place.
        GiveHandle(fallen.unit);  // revived through the registry under a fresh handle
        b->SpawnSolider(fallen.unit);
        Barrack::ResetSoldierHomePlace(BarrackType::Range, UnitTeam::Friend, 3);
    }
    EXPECT_EQ(b->soldiers.size(), 3u);
    EXPECT_EQ(Barrack::allFriendRangeSoldiers.size(), 3u);
    EXPECT_EQ(Barrack::positions.size(), 3u);
}

TEST_F(BarrackTest, AirSquadsHaveNoRingAndBadSpawnsAreRefused) {
    Barrack* air = Tower(BarrackType::Air, UnitTeam::Friend);
    TestUnit flyer = Soldier(UnitTeam::Friend, "flyer");
    air->SpawnSolider(flyer.unit);
    air->SpawnSolider(flyer.unit);
    air->SpawnSolider(nullptr);
    EXPECT_EQ(air->soldiers.size(), 1u) << "the same handle twice would take two places";
    EXPECT_EQ(log.Count("is already in the squad"), 1);
    EXPECT_EQ(log.Count("no unit given"), 1);
    // Air has no shared list, so code that takes this pointer has to expect null.
    EXPECT_EQ(Barrack::SharedList(BarrackType::Air, UnitTeam::Friend), nullptr);
    for (auto* list : {&Barrack::allFriendMeleeSoldiers, &Barrack::allFriendSpearmen,
                       &Barrack::allFriendHoplite, &Barrack::allFriendRangeSoldiers})
        EXPECT_TRUE(list->empty());
    Barrack::ResetSoldierHomePlace(BarrackType::Air, UnitTeam::Friend, 4);
    EXPECT_EQ(Home(flyer), nullptr);
    EXPECT_TRUE(Barrack::positions.empty());

    Barrack::ResetSoldierHomePlace(BarrackType::Melee, UnitTeam::Friend, 4);  // an empty ring: nothing
    EXPECT_EQ(Barrack::SharedList(BarrackType::Melee, UnitTeam::None), &Barrack::allFriendMeleeSoldiers)
        << "a side other than Enemy counts as friends";
}

TEST_F(BarrackTest, ResetClearsTheSummonBonusesOnly) {
    Tables(R"({"Soldier": [{"Id": 2, "SpawnRange": 6}]})");
    Barrack* b = Tower(BarrackType::Hoplite, UnitTeam::Friend);
    TestUnit s = Soldier(UnitTeam::Friend);
    b->SpawnSolider(s.unit);
    b->soldierDef = TableLookup::Soldier(2);
    b->isPause = true;
    b->summonCount = 3;
    b->summonDamage = b->summonHp = b->summonRebirthSpeed = b->damageAddition = b->healthAddition = 1.5f;
    b->summonRebirthRate = b->summonMoveSpeedAdRate = 0.2f;
    b->summonExploseRangeAddition = b->summonRangeAddition = 0.7f;
    b->summonAmmo = 4;
    // Reset zeroes the summon and addition values set above, except summonCount and the two range
    // additions. The type, the soldier row, the squad and the pause flag survive, so a reset in
    // the middle of a battle does not lose soldiers.
    b->Reset();
    for (float v : {b->summonDamage, b->summonHp, b->summonRebirthSpeed, b->damageAddition, b->healthAddition,
                    b->summonRebirthRate, b->summonMoveSpeedAdRate})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(b->summonAmmo, 0);
    EXPECT_EQ(b->summonCount, 3);
    EXPECT_FLOAT_EQ(b->summonExploseRangeAddition, 0.7f);
    EXPECT_FLOAT_EQ(b->summonRangeAddition, 0.7f);
    EXPECT_EQ(b->barrackType, BarrackType::Hoplite);
    EXPECT_NE(b->soldierDef, nullptr);
    EXPECT_EQ(b->soldiers.size(), 1u);
    EXPECT_TRUE(b->isPause) << "unlike the base Reset";
}

TEST_F(BarrackTest, SetSoldierVisibleSwitchesTheLiveSoldiersOnly) {
    Barrack* b = Tower(BarrackType::Melee, UnitTeam::Friend);
    TestUnit live = Soldier(UnitTeam::Friend, "live"), dead = Soldier(UnitTeam::Friend, "dead");
    b->SpawnSolider(live.unit);
    b->SpawnSolider(dead.unit);
    dead.unit->unitId->isDead = true;
    // The dead soldier's object is left as it is: it stays active here although the squad is
    // hidden.
    b->SetSoldierVisible(false);
    EXPECT_FALSE(live.go->activeSelf());
    EXPECT_TRUE(dead.go->activeSelf());
    b->SetSoldierVisible(true);
    EXPECT_TRUE(live.go->activeSelf());
}

TEST_F(BarrackTest, ScriptView) {
    Tables(R"({"TowerInLevel": [{"Level": 7, "Soldier_ATK_3": 12.5}]})");
    Barrack* b = Tower(BarrackType::Spearmen, UnitTeam::Friend);
    TestUnit s = Soldier(UnitTeam::Friend);
    Lua().SetGlobal("b", b);
    Lua().SetGlobal("s", s.unit);
    auto run = [this](const std::string& code) { return Lua().DoString(code, "test").ToString(); };
    EXPECT_EQ(run("return Battle.BarrackType.Air .. ' ' .. Battle.Barrack.initPosition"), "4 initPosition");
    // The one soldier stands at 0 degrees on a ring of radius 4, so x is 4. The script looks up
    // positions by the unit's handle, as C++ does.
    EXPECT_EQ(run("b:SpawnSolider(s) Battle.Barrack.ResetSoldierHomePlace(Battle.BarrackType.Spearmen, "
                  "Battle.UnitTeam.Friend, 4) local p = Battle.Barrack.positions[s.UnitId] "
                  "return #Battle.Barrack.allFriendSpearmen .. ' ' .. p.x .. ' ' .. #b.soldiers"),
              "1 4.0 1");
    // The place, an output argument in C++, comes back to Lua as a second result.
    EXPECT_EQ(
        run("s.UnitId.IsDead = true local ok, p = b:PopDeadSoldier() return tostring(ok) .. ' ' .. p.x"),
        "true 4.0");
    EXPECT_EQ(run("return Battle.Barrack.GetValue(3, 7, 'ATK')"), "12.5");
    EXPECT_EQ(run("b.summonHp = 2 b:Reset() Battle.Barrack.ClearAllSoldiers() "
                  "return b.summonHp .. ' ' .. #Battle.Barrack.allFriendSpearmen"),
              "0.0 0");
}

}  // namespace
