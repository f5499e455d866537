// The unit registry: registration, removal, clearing a side, the target queries, the mass operations and
// the sums.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "battle/behaviours/BaseBehaviour.h"
#include "battle/fixture/BattleFixture.h"
#include "battle/pool/EzPool.h"
#include "battle/pool/PoolObject.h"
#include "battle/ships/UnitShip.h"
#include "battle/units/UnitMgr.h"
#include "battle/visuals/Dead.h"
#include "battle/visuals/TowerDead.h"
#include "battle/waves/DropItem.h"
#include "battle/waves/Formation.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/script/ScriptState.h"

using namespace battletest;

namespace {

// Counts the calls and, unlike a death component that finishes its work, never gives the object
// back. A test can thus see both that the registry called it and that the registry then left the
// object alone.
class CountingDead : public Dead {
public:
    int calls = 0;
    void DoDead() override { ++calls; }
};

// Registers another unit when its object is switched off (a disable step that reaches the registry).
class RegisterOnDisable : public engine::Behaviour {
public:
    // A Ref reads as null once its unit is destroyed, so a late disable does not touch a dead
    // pointer.
    engine::Ref<Unit> other;

protected:
    // This runs in the middle of a pool return, while the registry is still clearing a side. The
    // registry is looked up at that moment and tested, because Instance() gives null once it has
    // been destroyed.
    void OnDisable() override {
        UnitMgr* mgr = UnitMgr::Instance();
        if (Unit* u = other.Get(); u && mgr) mgr->AddEnemy(u);
    }
};

// The tests read these values back: gold 5 appears as AddGold(5) and "boom" as the effect spawned
// on death. The blanks around the sound name matter, since the removal test expects it trimmed.
// The inactive child shows whether layers reach objects that are switched off.
const char* kOrc = R"({"name": "orc", "components": [
    {"type": "Battle.Unit", "unitTag": 4}, {"type": "Battle.Health", "maxHealth": 100, "health": 100},
    {"type": "Battle.Attr", "die": "boom", "dieSound": " orc_die "}, {"type": "Battle.DropItem", "gold": 5},
    {"type": "BoxCollider"}, {"type": "Battle.BaseBehaviour"}],
    "children": [{"name": "gun", "components": [{"type": "Battle.WeaponAttr"}, {"type": "Battle.RangeWeapon"}]},
                 {"name": "flag", "active": false}]})";

// Two sorts of unit are used. Orc() takes one from the pool, for tests that check where the object
// goes; Enemy() and Friend() build plain units with chosen tags, place and taunt, for the queries
// and sums.
class RegistryTest : public BattleFixture {
protected:
    // The prefabs have to be in place before a test spawns them by name. The two pointers are
    // borrowed from the fixture, which is why a test may destroy mgr but must not use it
    // afterwards.
    RegistryTest() {
        Assets({{"orc.prefab", kOrc},
                {"boom.prefab", R"({"name": "boom"})"},
                {"ruin.prefab", R"({"name": "ruin"})"},
                {"block.prefab", R"({"name": "block",
                    "components": [{"type": "Battle.Formation"}]})"}},
               0);
        pool = Pool();
        mgr = UnitRegistry();
    }

    TestUnit Enemy(engine::Vector3 at = {}, UnitTag tags = UnitTag::Land, int taunt = 0) {
        return Side(UnitTeam::Enemy, at, tags, taunt);
    }
    TestUnit Friend(engine::Vector3 at = {}, UnitTag tags = UnitTag::Land, int taunt = 0) {
        return Side(UnitTeam::Friend, at, tags, taunt);
    }
    TestUnit Side(UnitTeam team, engine::Vector3 at, UnitTag tags, int taunt) {
        // The taunt is written before the unit is registered, because AddFriend adds the value it
        // finds at that moment to totalTaunt.
        TestUnit u = Make(UnitSpec("u").At(at).Tags(tags).WithAttr([taunt](Attr& a) { a.taunt = taunt; }));
        if (team == UnitTeam::Enemy)
            mgr->AddEnemy(u.unit);
        else
            mgr->AddFriend(u.unit);
        return u;
    }
    /// A pooled orc, registered as an enemy.
    TestUnit Orc() {
        // The unit comes from the pool so that removal has a PoolObject to give back; the isPooled
        // checks depend on it.
        TestUnit u = Collect(EzPool::Spawn("orc", true));
        mgr->AddEnemy(u.go);
        return u;
    }
    // Wraps FindUnit so that a test names only what it varies: by default land units within 100 of
    // the origin, with no tag and no handle excluded.
    UnitMgr::Handle Find(UnitTeam team, TargetRule rule, float range = 100, engine::Vector3 center = {},
                         UnitTag tag = UnitTag::Land, UnitTag exclude = UnitTag::None,
                         const UnitMgr::HandleList* list = nullptr) {
        return mgr->FindUnit(team, tag, exclude, rule, range, center, list);
    }

    EzPool* pool = nullptr;
    UnitMgr* mgr = nullptr;
};

}  // namespace

// Registration sets up everything the other systems rely on. The test first puts the gun's mask
// and the collider into a wrong state, so that a pass shows registration corrected them.
TEST_F(RegistryTest, RegistrationGivesSideHandleLayerWeaponsAndCollider) {
    EXPECT_EQ(UnitMgr::Instance(), mgr);
    const int enemyLayer = engine::LayerMask::NameToLayer("Enemy");
    const int friendLayer = engine::LayerMask::NameToLayer("Friend");
    EXPECT_EQ(mgr->enemyMask, 1 << enemyLayer);
    EXPECT_EQ(mgr->friendMask, 1 << friendLayer);

    engine::GameObject* go = EzPool::Spawn("orc", true);
    TestUnit orc = Collect(go);
    ASSERT_EQ(orc.unit->weapons.size(), 1u);
    auto* gun = orc.unit->weapons[0]->GetComponent<RangeWeapon>();
    // Bit 0 is the Default layer. Registration clears the enemy bit, sets the friend bit and has
    // to leave bit 0 alone, so plain scenery still stops the bullets.
    gun->bulletLayerMask = (1 << enemyLayer) | 1;  // its own side and Default, from the template
    orc.unit->bc->SetEnabled(false);

    mgr->AddEnemy(go);
    EXPECT_EQ(orc.unit->unitTeam, UnitTeam::Enemy);
    EXPECT_EQ(orc.unit->unitId->uid, 1);
    // The orc's prefab lists no BuffMgr, so registration is what adds it.
    EXPECT_NE(go->GetComponent<BuffMgr>(), nullptr);
    EXPECT_EQ(gun->targetTeam, UnitTeam::Friend);
    EXPECT_EQ(gun->bulletLayerMask.value, (1 << friendLayer) | 1) << "the other side in, its own side out";
    EXPECT_EQ(orc.Child("gun")->layer(), enemyLayer);
    EXPECT_EQ(orc.Child("flag")->layer(), enemyLayer) << "inactive objects of the subtree too";
    EXPECT_TRUE(orc.unit->bc->enabled());
    ASSERT_EQ(mgr->enemies.size(), 1u);

    // Listed once: a second registration is refused with a warning and keeps the handle.
    auto handle = orc.unit->unitId;
    mgr->AddEnemy(orc.unit);
    EXPECT_EQ(mgr->enemies.size(), 1u);
    EXPECT_EQ(orc.unit->unitId, handle);
    EXPECT_TRUE(log.Has("is already listed"));

    // Friends add their taunt; every registration advances the handle counter.
    TestUnit tower = Friend({}, UnitTag::Tower, 3);
    EXPECT_EQ(mgr->totalTaunt, 3);
    // The number is 2 and not 3, so the refused registration above used up no number.
    EXPECT_EQ(tower.unit->unitId->uid, 2);
    EXPECT_EQ(tower.go->layer(), friendLayer);

    engine::Object::DestroyImmediate(mgr);
    EXPECT_EQ(UnitMgr::Instance(), nullptr);
}

// Each listener appends a word to one shared list, which then shows the order across separate
// event sources. The order matters to listeners: the dead event finds the unit with its behaviour
// still running.
TEST_F(RegistryTest, RemovingAnEnemyPaysPlaysAndReportsInOrder) {
    TestUnit orc = Orc();
    auto handle = orc.unit->unitId;
    std::vector<std::string> order;
    agent->AddGoldEvent.Add([&](float) { order.push_back("gold"); });
    agent->UnitDeadEvent.Add([&](int64_t) { order.push_back("dead"); });
    struct Listen {
        engine::EventToken token;
        // The spawn trace is static and outlives the test, while the lambda refers to the local
        // list. Removing it in a destructor also covers an early return from a failed ASSERT, and
        // the list, declared earlier, is destroyed after this.
        ~Listen() { BattleTrace::Spawn().Remove(token); }
    } listen{BattleTrace::Spawn().Add([&](const SpawnRecord& r) { order.push_back("spawn " + r.name); })};
    orc.unit->OnDeadEvent.Add([&](Unit*) {
        // The state is read when the event fires, not afterwards, so the word records whether the
        // pause came before or after the notice.
        order.push_back(orc.go->GetComponent<BaseBehaviour>()->m_pause ? "paused" : "running");
    });
    events.Clear();
    sounds.Clear();

    mgr->RemoveEnemy(orc.go, true);
    EXPECT_TRUE(mgr->enemies.empty());
    // Whoever still holds the handle learns of the death from it, even when the object is back in
    // the pool and may be reused.
    EXPECT_TRUE(handle->IsDead());
    EXPECT_FALSE(orc.unit->bc->enabled());
    EXPECT_TRUE(orc.go->GetComponent<PoolObject>()->isPooled) << "back in the pool";
    EXPECT_EQ(order, (std::vector<std::string>{"gold", "spawn boom", "dead", "running"}))
        << "the behaviour pauses last";
    EXPECT_TRUE(orc.go->GetComponent<BaseBehaviour>()->m_pause);
    // The 1 in UnitDead is the uid given at registration.
    EXPECT_EQ(events.lines(), (std::vector<std::string>{"AddGold(5)", "UnitDead(1)"}));
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds.records()[0].name, "orc_die");

    // Not listed: nothing at all.
    events.Clear();
    // A second removal must not pay gold or report again, and a null object is accepted and
    // ignored.
    mgr->RemoveEnemy(orc.go, true);
    mgr->RemoveEnemy(nullptr, true);
    EXPECT_TRUE(events.lines().empty());
}

// With a death component present, the registry hands the object over rather than returning it to
// the pool itself. The crew has no such choice: it goes down with the ship, although it came from
// the pool.
TEST_F(RegistryTest, ADeathComponentTakesTheObjectAndShipsLoseTheirCrew) {
    TestUnit orc = Orc();
    auto* dead = orc.go->AddComponent<CountingDead>();
    auto* ship = orc.go->AddComponent<UnitShip>();
    engine::GameObject* crew = EzPool::Spawn("boom", true);
    crew->transform()->SetParent(orc.go->transform());
    ship->m_ownUnits.emplace_back(crew);
    // A Ref can be asked whether its object still exists; the plain pointer would dangle after the
    // removal below.
    const engine::Ref<engine::GameObject> crewRef(crew);

    mgr->RemoveEnemy(orc.go, false);
    EXPECT_EQ(dead->calls, 1);
    EXPECT_TRUE(orc.go->activeSelf()) << "the death component returns it later";
    EXPECT_TRUE(crewRef.IsNull()) << "passengers die with their ship, destroyed at once";
    EXPECT_TRUE(ship->m_ownUnits.empty());
    // The gold is still paid, so the flag silences only the death notice and not the reward.
    EXPECT_EQ(events.lines(), (std::vector<std::string>{"AddGold(5)"}))
        << "no death notice without dispatchDead";
}

// Registration added 2 + 4 = 6. The removal takes off the current 5 and not the 2 once added,
// which leaves 1, although the remaining friend has a taunt of 4.
TEST_F(RegistryTest, RemovingAFriend) {
    TestUnit tower = Collect(EzPool::Spawn("orc", true));
    tower.attr->taunt = 2;
    mgr->AddFriend(tower.go);
    tower.attr->taunt = 5;  // raised since registration: its removal takes what it has now
    TestUnit other = Friend({}, UnitTag::Tower, 4);
    EXPECT_EQ(mgr->totalTaunt, 6);
    events.Clear();
    mgr->RemoveFriend(tower.go, true);
    EXPECT_EQ(mgr->totalTaunt, 1);
    EXPECT_TRUE(tower.go->GetComponent<PoolObject>()->isPooled);
    EXPECT_TRUE(tower.unit->bc->enabled()) << "a friend keeps its collider";
    EXPECT_EQ(events.lines(), (std::vector<std::string>{"UnitDead(1)"})) << "no gold";
    EXPECT_TRUE(sounds.records().empty()) << "no death sound";

    // Without playDead the ruin root goes back instead of the object.
    TestUnit ruined = Collect(EzPool::Spawn("orc", true));
    engine::GameObject* ruin = EzPool::Spawn("ruin", true);
    // TowerDead names a second object, the ruin. When the flag is false that one goes back and the
    // tower's own object stays out, so the two isPooled checks are opposite.
    ruined.go->AddComponent<TowerDead>()->root = ruin;
    mgr->AddFriend(ruined.go);
    mgr->RemoveFriend(ruined.go, false);
    EXPECT_TRUE(ruin->GetComponent<PoolObject>()->isPooled);
    EXPECT_FALSE(ruined.go->GetComponent<PoolObject>()->isPooled);
}

// Clearing a side is quieter than removing its units one by one: handles die and objects go back,
// but no gold is paid and no deaths are reported. The side may also grow while it is being
// cleared, and such a newcomer must survive.
TEST_F(RegistryTest, ClearingASide) {
    TestUnit a = Orc();
    TestUnit b = Orc();
    TestUnit late = Make(UnitSpec("late").Tags(UnitTag::Land));
    // Returning b to the pool switches it off, which registers the late unit in the midst of
    // KillAllEnemies.
    b.go->AddComponent<RegisterOnDisable>()->other = late.unit;
    engine::GameObject* block = EzPool::Spawn("block", true);
    engine::GameObject* idleBlock = EzPool::Spawn("block", true);
    // This block is switched off by hand and not given back, so it is inactive without being
    // pooled; the check below tells the two states apart.
    idleBlock->SetActive(false);
    // Both flags start true, so each one found false later was cleared by the call.
    mgr->checkGameWin = mgr->checkGameLose = true;
    SetMode(BattleMode::EndLessBattle);
    events.Clear();

    mgr->KillAllEnemies();
    EXPECT_TRUE(a.unit->unitId->IsDead() && b.unit->unitId->IsDead());
    EXPECT_TRUE(a.go->GetComponent<PoolObject>()->isPooled && b.go->GetComponent<PoolObject>()->isPooled);
    ASSERT_EQ(mgr->enemies.size(), 1u) << "a unit registered while the side was cleared stays listed";
    EXPECT_EQ(mgr->enemies[0].Get(), late.unit);
    // Registering and removing units may change the enemies' health total, so those lines are
    // allowed; anything else, such as AddGold or UnitDead, fails the test.
    for (const std::string& line : events.lines())
        EXPECT_TRUE(line.starts_with("EnemyHpChange") || line == "DespawnAllUnits")
            << line << ": no notice, no gold";
    EXPECT_EQ(events.lines().back(), "DespawnAllUnits");
    EXPECT_FALSE(mgr->checkGameWin);
    EXPECT_TRUE(mgr->checkGameLose) << "EndLessBattle keeps the loss test";
    EXPECT_TRUE(block->GetComponent<PoolObject>()->isPooled) << "formations go back too";
    EXPECT_FALSE(idleBlock->GetComponent<PoolObject>()->isPooled) << "inactive ones are left alone";

    // In this mode the loss test is switched off as well. The second call also removes the late
    // unit, which leaves the side empty.
    SetMode(BattleMode::Challenge);
    mgr->checkGameLose = true;
    mgr->KillAllEnemies();
    EXPECT_TRUE(mgr->enemies.empty());
    EXPECT_FALSE(mgr->checkGameLose);

    // Friends: every friend and every ruin goes back, the taunt sum restarts.
    TestUnit tower = Collect(EzPool::Spawn("orc", true));
    tower.attr->taunt = 3;
    mgr->AddFriend(tower.go);
    engine::GameObject* ruin = EzPool::Spawn("ruin", true);
    // Ruins are kept in a list apart from the friends, so KillAllFriends has to return and empty
    // both.
    mgr->deadTowers.emplace_back(ruin);
    mgr->checkGameWin = true;
    events.Clear();
    mgr->KillAllFriends();
    EXPECT_TRUE(mgr->friends.empty());
    EXPECT_EQ(mgr->totalTaunt, 0);
    EXPECT_TRUE(mgr->deadTowers.empty());
    EXPECT_TRUE(ruin->GetComponent<PoolObject>()->isPooled && tower.go->GetComponent<PoolObject>()->isPooled);
    EXPECT_EQ(events.lines().back(), "DespawnAllUnits");
    EXPECT_TRUE(mgr->checkGameWin) << "the test flags are untouched";
}

// Every unit but the first stands 1 from the centre, so each would win by distance if its own
// filter failed. The far one at 5 is found only when all the filters hold.
TEST_F(RegistryTest, FindUnitTestsRangeTagsHandlesAndExclusions) {
    EXPECT_EQ(Find(UnitTeam::Enemy, TargetRule::None), nullptr) << "an empty side draws nothing";
    TestUnit edge = Enemy({3, 50, 4});  // 5 away horizontally, far above
    TestUnit hidden = Enemy({1, 0, 0}, UnitTag::Land | UnitTag::Invisible);
    TestUnit air = Enemy({1, 0, 0}, UnitTag::Air);
    TestUnit gone = Enemy({1, 0, 0});
    // The unit is marked dead but stays listed, as it still counts in the range of the random
    // start, which is 5 here.
    gone.unit->unitId->SetIsDead(true);
    TestUnit boss = Enemy({1, 0, 0}, UnitTag::Land | UnitTag::Boss);
    // The boss is live, visible and of the right tag, so only this list keeps it from being the
    // nearest.
    UnitMgr::HandleList without{boss.unit->unitId};

    // Each script entry gives the lower bound, the exclusive upper bound and the result of one
    // expected draw. Here it is the index at which the scan of the five units starts.
    rng.Script({Draw::Int(0, 5, 0)});
    EXPECT_EQ(Find(UnitTeam::Enemy, TargetRule::Nearest, 5, {}, UnitTag::Land, UnitTag::None, &without),
              edge.unit->unitId)
        << "exactly at the range counts; height never matters";
    // The same query with a range just below 5 loses its only candidate.
    rng.Script({Draw::Int(0, 5, 0)});
    EXPECT_EQ(Find(UnitTeam::Enemy, TargetRule::Nearest, 4.99f, {}, UnitTag::Land, UnitTag::None, &without),
              nullptr);
    // Comparisons with NaN are false, so a unit has to pass a test of being within range; a test
    // for being outside it would let everyone in.
    rng.Script({Draw::Int(0, 5, 0)});
    EXPECT_EQ(Find(UnitTeam::Enemy, TargetRule::Nearest, std::nanf(""), {}, UnitTag::Land), nullptr)
        << "a NaN range finds nothing";
    // Invisible units are never found, whatever the tags ask for.
    rng.Script({Draw::Int(0, 5, 1)});
    EXPECT_EQ(Find(UnitTeam::Enemy, TargetRule::None, 100, {}, UnitTag::Invisible), nullptr);
    rng.Script({Draw::Int(0, 5, 0)});
    EXPECT_EQ(
        Find(UnitTeam::Enemy, TargetRule::Nearest, 100, {}, UnitTag::Land | UnitTag::Air, UnitTag::Boss),
        air.unit->unitId)
        << "nearest live, visible, not excluded";
}

// The scan begins at the random start, wraps round the end of the list and visits each unit once.
// A rule with a preference stops at the first unit that fits it; if none fits, it keeps the last
// candidate seen.
TEST_F(RegistryTest, FindUnitRules) {
    struct Case {
        const char* what;
        TargetRule rule;
        std::vector<UnitTag> tags;  // in list order
        // Where the scan begins. With three units and start 1 the order is 1, 2, 0, so the last
        // one scanned is index 0.
        int start;
        int expect;  // index into the list; -1 for none
    };
    // Each combination also carries Land because every query below asks for Land; the extra tag is
    // what the rule looks at, not what makes the unit a candidate.
    const UnitTag L = UnitTag::Land, A = UnitTag::Air | UnitTag::Land, M = UnitTag::Machine | UnitTag::Land,
                  C = UnitTag::Corps | UnitTag::Land;
    // Three rows show the wrap: MachineFirst from 2 scans 2, 0, 1 and stops at 1; CorpsFirst from
    // 1 scans 1, 2, 0 and stops at 0; AirLast with only air units from 1 ends on 0.
    const Case cases[] = {
        {"None takes the first candidate after the start", TargetRule::None, {L, L, L}, 2, 2},
        {"AirFirst stops at the first air unit", TargetRule::AirFirst, {L, A, A}, 2, 2},
        {"AirFirst without air units takes the last one scanned", TargetRule::AirFirst, {L, L, L}, 1, 0},
        {"AirLast stops at the first ground unit", TargetRule::AirLast, {A, L, A}, 0, 1},
        {"AirLast with only air units takes the last one scanned", TargetRule::AirLast, {A, A, A}, 1, 0},
        {"MachineFirst", TargetRule::MachineFirst, {L, M, L}, 2, 1},
        {"CorpsFirst", TargetRule::CorpsFirst, {C, L, L}, 1, 0},
        {"CorpsFirst without corps takes the last one scanned", TargetRule::CorpsFirst, {L, L, L}, 0, 2},
        {"an unknown rule passes everyone over", static_cast<TargetRule>(2), {L, L}, 0, -1},
    };
    for (const Case& c : cases) {
        // Each case needs a side that holds only its own units, or the indices and the bound of
        // the draw would not match.
        mgr->KillAllEnemies();
        std::vector<TestUnit> units;
        for (UnitTag t : c.tags)
            units.push_back(Enemy({1, 0, 1}, t));
        rng.Script({Draw::Int(0, static_cast<int>(units.size()), c.start)});
        const UnitMgr::Handle got = Find(UnitTeam::Enemy, c.rule, 100, {}, L);
        EXPECT_EQ(got, c.expect < 0 ? nullptr : units[static_cast<size_t>(c.expect)].unit->unitId) << c.what;
    }

    // Nearest: strictly nearer wins, so the first of equally near candidates in scan order.
    mgr->KillAllEnemies();
    TestUnit far = Enemy({5, 0, 0});
    TestUnit nearA = Enemy({0, 0, 2});
    TestUnit nearB = Enemy({2, 0, 0});
    // From index 2 the order is nearB, far, nearA. Both near units are 2 away, so nearA does not
    // replace nearB; from index 0 nearA comes first and wins the same way.
    rng.Script({Draw::Int(0, 3, 2)});
    EXPECT_EQ(Find(UnitTeam::Enemy, TargetRule::Nearest), nearB.unit->unitId);
    rng.Script({Draw::Int(0, 3, 0)});
    EXPECT_EQ(Find(UnitTeam::Enemy, TargetRule::Nearest), nearA.unit->unitId);
}

// On the friend side a query draws twice: first the start, then a budget from 0 to totalTaunt.
// Units with a higher taunt use up more of the budget and are therefore chosen more often.
TEST_F(RegistryTest, FriendTargetsSpendATauntBudget) {
    TestUnit low = Friend({1, 0, 0}, UnitTag::Land, 2);
    TestUnit high = Friend({1, 0, 0}, UnitTag::Land, 3);
    // Its taunt of 4 counts in the total of 9, so the draw's upper bound is 10, but a unit out of
    // range never spends any budget.
    TestUnit outOfRange = Friend({500, 0, 0}, UnitTag::Land, 4);
    EXPECT_EQ(mgr->totalTaunt, 9);
    // Budget 4: taunt 2 < 4 leaves 2, then taunt 3 >= 2 is the target.
    rng.Script({Draw::Int(0, 3, 0), Draw::Int(0, 10, 4)});
    EXPECT_EQ(Find(UnitTeam::Friend, TargetRule::None, 10), high.unit->unitId);
    // Budget 6 outlasts the taunts in range: none.
    rng.Script({Draw::Int(0, 3, 0), Draw::Int(0, 10, 6)});
    // The budget goes 6 - 2 = 4, then 4 - 3 = 1, and no candidate is left to take the remaining 1.
    // A search can thus fail although targets are in range.
    EXPECT_EQ(Find(UnitTeam::Friend, TargetRule::None, 10), nullptr);
    // Budget 0 takes the first candidate.
    rng.Script({Draw::Int(0, 3, 1), Draw::Int(0, 10, 0)});
    // The start is 1, so the unit with taunt 3 is looked at first, and 3 >= 0 holds.
    EXPECT_EQ(Find(UnitTeam::Friend, TargetRule::None, 10), high.unit->unitId);
    // Other rules draw the budget too but do not spend it.
    rng.Script({Draw::Int(0, 3, 0), Draw::Int(0, 10, 9)});
    // Both units in range are equally near, so the first one scanned wins; a budget of 9 would
    // have ended in none had it been spent.
    EXPECT_EQ(Find(UnitTeam::Friend, TargetRule::Nearest, 10), low.unit->unitId);

    // Taunt 0 everywhere: the budget is drawn in [0, 0].
    mgr->KillAllFriends();
    TestUnit plain = Friend({1, 0, 0});
    // With one unit and a total of 0, both draws have the exclusive upper bound 1 and can only
    // give 0.
    rng.Script({Draw::Int(0, 1, 0), Draw::Int(0, 1, 0)});
    EXPECT_EQ(Find(UnitTeam::Friend, TargetRule::None), plain.unit->unitId);
}

TEST_F(RegistryTest, RuleNoneOnTheEnemySideSpreadsOverEqualCandidates) {
    std::vector<TestUnit> units;
    for (int i = 0; i < 4; ++i)
        units.push_back(Enemy({1, 0, 0}));
    // The draws are not scripted here. With even chances over four units, 40 searches would miss
    // one of them in only about 4 of 100,000 runs.
    std::set<UnitId*> seen;
    for (int i = 0; i < 40; ++i)
        seen.insert(Find(UnitTeam::Enemy, TargetRule::None).get());
    EXPECT_EQ(seen.size(), 4u) << "the random start spreads the choice";
}

// From index 2 the scan meets c, then d, which is out of range, then a, then b, which is not a
// land unit. The list keeps that order and is not sorted by distance or by index.
TEST_F(RegistryTest, FindUnitsListsEveryCandidateInScanOrder) {
    TestUnit a = Enemy({1, 0, 0});
    TestUnit b = Enemy({1, 0, 0}, UnitTag::Air);
    TestUnit c = Enemy({1, 0, 0});
    TestUnit d = Enemy({90, 0, 0});
    rng.Script({Draw::Int(0, 4, 2)});
    EXPECT_EQ(mgr->FindUnits(UnitTeam::Enemy, UnitTag::Land, 10, {}, nullptr),
              (UnitMgr::HandleList{c.unit->unitId, a.unit->unitId}));
    UnitMgr::HandleList skip{a.unit->unitId};
    rng.Script({Draw::Int(0, 4, 0)});
    // From index 0 the skipped a is left out, and b and c are both listed, although FindUnit with
    // AirFirst would have stopped at b.
    EXPECT_EQ(mgr->FindUnits(UnitTeam::Enemy, UnitTag::Land | UnitTag::Air, UnitTag::None,
                             TargetRule::AirFirst, 10, {}, &skip),
              (UnitMgr::HandleList{b.unit->unitId, c.unit->unitId}))
        << "the rule has no effect";
    // No draw is scripted for this call, as an empty side returns before drawing one.
    EXPECT_TRUE(mgr->FindUnits(UnitTeam::Friend, UnitTag::Land, 10, {}, nullptr).empty());
}

// Wounds are measured as missing health, either in points or as a share of the maximum. The count
// sets how many units are kept, and in these cases they come out in the order they were
// registered, not by severity.
TEST_F(RegistryTest, FindLowHealthUnitKeepsTheMostWounded) {
    auto wounded = [this](double max, double hp, UnitTag tags = UnitTag::Land) {
        TestUnit u = Make(UnitSpec("w").Tags(tags).Hp(max, hp));
        mgr->AddFriend(u.unit);
        return u.unit->unitId;
    };
    // The missing points give the names: 5, 1 and 10. The middle one is the least wounded, so it
    // is the one dropped when two are asked for.
    auto five = wounded(100, 95);
    auto one = wounded(100, 99);
    auto ten = wounded(100, 90);
    EXPECT_EQ(mgr->FindLowHealthUnit(UnitTeam::Friend, 2, false, UnitTag::None),
              (UnitMgr::HandleList{five, ten}));
    EXPECT_EQ(mgr->FindLowHealthUnit(UnitTeam::Friend, 5, false, UnitTag::None),
              (UnitMgr::HandleList{five, one, ten}))
        << "fewer when the side has fewer; unwounded and dead ones are not passed over";
    EXPECT_TRUE(mgr->FindLowHealthUnit(UnitTeam::Friend, 0, false, UnitTag::None).empty());
    EXPECT_TRUE(mgr->FindLowHealthUnit(UnitTeam::Friend, -3, false, UnitTag::None).empty());
    EXPECT_TRUE(mgr->FindLowHealthUnit(UnitTeam::Enemy, 2, false, UnitTag::None).empty());

    // As a share: 10 of 1000 is less than 5 of 100. A maximum of 0 counts as unwounded, never as NaN.
    auto big = wounded(1000, 990, UnitTag::Hero);
    // A share of 0 / 0 would be NaN and spoil every comparison after it, so this unit tests the
    // guard for a zero maximum.
    auto empty = wounded(0, 0);
    EXPECT_EQ(mgr->FindLowHealthUnit(UnitTeam::Friend, 1, true, UnitTag::None), (UnitMgr::HandleList{ten}));
    // The last argument excludes a tag, which drops big, the hero. The unit with no health at all
    // is still listed to fill up the count.
    EXPECT_EQ(mgr->FindLowHealthUnit(UnitTeam::Friend, 5, false, UnitTag::Hero),
              (UnitMgr::HandleList{five, one, ten, empty}));

    // Into a borrowed list: what it held before is gone, also when nothing is asked for.
    UnitMgr::HandleList out{big, big, big};
    mgr->FindLowHealthUnit(out, UnitTeam::Friend, 2, false, UnitTag::Hero);
    EXPECT_EQ(out, (UnitMgr::HandleList{five, ten}));
    mgr->FindLowHealthUnit(out, UnitTeam::Friend, 0, false, UnitTag::None);
    EXPECT_TRUE(out.empty());
}

// The team passed in is the one that acts, so Friend here affects the enemies. DamageEnemies takes
// a share of each unit's maximum, but the sum counts only the health really lost, as a negative
// number.
TEST_F(RegistryTest, MassOperationsAndSums) {
    TestUnit orc = Enemy({1, 0, 0}, UnitTag::Land);
    // SetHealth raises the maximum along with the current value, while writing the field below
    // changes the current value only. That is why a quarter of the orc is 50 and the weak unit can
    // lose no more than 10.
    orc.health->SetHealth(200);
    TestUnit boss = Enemy({2, 0, 0}, UnitTag::Land | UnitTag::Boss);
    TestUnit weak = Enemy({3, 0, 0}, UnitTag::Air);
    weak.health->health = 10;
    SetMode(BattleMode::Challenge);
    events.Clear();
    const float sum = mgr->DamageEnemies(UnitTeam::Friend, 0.25f);
    EXPECT_FLOAT_EQ(sum, -60) << "50 from the orc, all 10 the weak one had";
    EXPECT_EQ(boss.health->health, 100) << "bosses are never touched";
    EXPECT_EQ(weak.health->health, 0);
    EXPECT_EQ(mgr->enemies.size(), 3u) << "nobody is removed";
    ASSERT_EQ(spawns.size(), 2u);
    // The number shown is the full 25 of a maximum of 100, although only 10 could be taken. It
    // belongs to the weak unit, the last one listed.
    EXPECT_EQ(spawns.records()[0].text, "25") << "from the last unit to the first";
    EXPECT_EQ(mgr->DamageEnemies(UnitTeam::Enemy, 1), 0) << "the friend side is empty";

    buffs.Clear();
    mgr->StunAndVulnerableAllEnemies(UnitTeam::Friend, 3, 0.5f);
    // Three enemies with two buffs each, and the boss is among them this time. Each unit gets both
    // buffs before the next one's turn, so record 2 is the first of the second unit.
    ASSERT_EQ(buffs.size(), 6u);
    EXPECT_EQ(buffs.records()[0].type, static_cast<int32_t>(BuffType::Frozen));
    EXPECT_EQ(buffs.records()[1].type, static_cast<int32_t>(BuffType::Vulnerable));
    EXPECT_EQ(buffs.records()[1].value, 0.5f);
    EXPECT_EQ(buffs.records()[1].duration, 3);
    EXPECT_EQ(buffs.records()[2].targetUid, boss.unit->unitId->uid);
    buffs.Clear();
    mgr->StunAndVulnerableAllEnemies(UnitTeam::Friend, 3, 0);
    EXPECT_EQ(buffs.size(), 3u) << "no vulnerability without a value";

    TestUnit t1 = Friend({}, UnitTag::Tower);
    t1.health->SetHealth(300);
    TestUnit t2 = Friend({}, UnitTag::Tower);
    t2.health->health = 40;
    TestUnit hero = Friend({}, UnitTag::Hero);
    hero.health->health = 0;
    // The second argument picks the sum: 0 adds current health, 300 + 40, and 1 adds the maximum,
    // 300 + 100.
    EXPECT_EQ(mgr->GetTowerHp(UnitTeam::Friend, 0), 340);
    EXPECT_EQ(mgr->GetTowerHp(UnitTeam::Friend, 1), 400);
    EXPECT_EQ(mgr->GetHeroHp(UnitTeam::Friend, 0), 0) << "only what is above 0 adds";
    EXPECT_EQ(mgr->GetHeroHp(UnitTeam::Friend, 1), 100);
    EXPECT_EQ(mgr->GetTowerHp(UnitTeam::Enemy, 1), 0);
}

// Each filter has its own unit: the flyer fails the land test and the far one the radius of 10.
// The boss escapes only the percentage, so it loses 3 where the others lose 23.
TEST_F(RegistryTest, TheBigMonsterSlamsTheLandUnitsOfTheOtherSide) {
    // With the flag set, the damage dealt is also added up in the agent's table, which the last
    // check reads.
    mgr->checkDamage = true;
    TestUnit soldier = Friend({1, 0, 0}, UnitTag::Land);
    TestUnit boss = Friend({2, 0, 0}, UnitTag::Land | UnitTag::Boss);
    TestUnit flyer = Friend({1, 0, 0}, UnitTag::Air);
    TestUnit far = Friend({50, 0, 0}, UnitTag::Land);
    TestUnit doomed = Friend({1, 0, 0}, UnitTag::Land);
    doomed.health->health = 5;
    SetMode(BattleMode::Challenge);
    buffs.Clear();
    mgr->MegaMonster2(UnitTeam::Enemy, {}, 10, 20, 3, 2);
    EXPECT_EQ(soldier.health->health, 100 - 23) << "20 % of the maximum plus 3";
    EXPECT_EQ(boss.health->health, 97) << "a boss takes the plain damage";
    EXPECT_EQ(flyer.health->health, 100);
    EXPECT_EQ(far.health->health, 100);
    EXPECT_TRUE(doomed.unit->unitId->IsDead()) << "removed by the hit";
    EXPECT_FALSE(mgr->friends.empty());
    // The two are the soldier and the boss; the unit killed by the hit gets no buff, nor do those
    // that were never struck.
    EXPECT_EQ(buffs.size(), 2u) << "survivors are stunned";
    for (const BuffRecord& r : buffs.records()) {
        EXPECT_EQ(r.type, static_cast<int32_t>(BuffType::Stun));
        EXPECT_EQ(r.duration, 2);
    }
    // The unit with 5 health counts with the full 23, so the total is 49 and not the health really
    // lost.
    EXPECT_EQ(agent->enemyDamages.at(100002), 23 + 3 + 23);
}

// The count goes by object name and activity: a matches, b has the name but is switched off, and c
// has another name, which leaves 1.
TEST_F(RegistryTest, TheLookOfTheFriendsAndTheFriend2Count) {
    TestUnit a = Make(UnitSpec("friend_2(Clone)").Child("line_tower", false));
    TestUnit b = Make(UnitSpec("friend_2(Clone)").Child("line_tower", false));
    TestUnit c = Make(UnitSpec("friend_3(Clone)"));
    for (const TestUnit* u : {&a, &b, &c})
        mgr->AddFriend(u->unit);
    b.go->SetActive(false);
    EXPECT_EQ(mgr->GetFriend2Count(), 1);
    // The third unit has no such child, so the call must pass it over without failing.
    mgr->SetUnitLine(true);
    EXPECT_TRUE(a.Child("line_tower")->activeSelf());
    // Nothing is expected of these two calls beyond their return; they run over friends that were
    // given no special material, one of them inactive.
    mgr->SetUnitMaterial(true);
    mgr->SetUnitMaterial(false);
    mgr->SetFriendSheild(a.unit->unitId);
    EXPECT_EQ(mgr->sheildFriend, a.unit->unitId);
}

// The same registry is driven from Lua, to check what the binding converts: teams and tags as
// arguments, a table as a handle list, and lists that can be measured and indexed from 1.
TEST_F(RegistryTest, ScriptView) {
    TestUnit orc = Collect(EzPool::Spawn("orc", true));
    Lua().SetGlobal("orc", orc.go);
    // Results are compared as text. Every run is a chunk of its own, so the local m does not last
    // and each script fetches the registry again.
    auto run = [this](const std::string& code) { return Lua().DoString(code, "test").ToString(); };
    EXPECT_EQ(run("local m = Battle.UnitMgr.Instance m:AddEnemy(orc) return #m.enemies"), "1");
    EXPECT_EQ(
        run("local m = Battle.UnitMgr.Instance "
            "local id = m:FindUnit(Battle.UnitTeam.Enemy, Battle.UnitTag.Land, Battle.TargetRule.None, 10, "
            "Vector3(0, 0, 0)) return id.uid"),
        "1");
    // The only enemy is excluded through a Lua table, and the empty handle that comes back has to
    // read as nil.
    EXPECT_EQ(
        run("local m = Battle.UnitMgr.Instance "
            "local id = m:FindUnit(Battle.UnitTeam.Enemy, Battle.UnitTag.Land, Battle.TargetRule.None, 10, "
            "Vector3(0, 0, 0), {m.enemies[1].UnitId}) return tostring(id)"),
        "nil");
    // The excluded tag is given as the plain number 0 here, so the binding has to accept a number
    // where the C++ side has UnitTag.
    EXPECT_EQ(run("return #Battle.UnitMgr.Instance:FindLowHealthUnit(Battle.UnitTeam.Enemy, 1, false, 0)"),
              "1");
    EXPECT_EQ(run("local m = Battle.UnitMgr.Instance m:RemoveEnemy(orc, true) return #m.enemies .. ' ' .. "
                  "tostring(m.checkDamage) .. ' ' .. m.totalTaunt"),
              "0 false 0");
    EXPECT_EQ(events.lines().back(), "UnitDead(1)");
}
