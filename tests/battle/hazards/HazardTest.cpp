// The area hazards: the poison cloud, the black-hole field, the land mine and the big monster's sweep
// rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/attributes/BlackholeAttr.h"
#include "battle/fixture/BattleFixture.h"
#include "battle/hazards/BigMonsterMoveRectTrap.h"
#include "battle/hazards/BlackholeAddBehaviour.h"
#include "battle/hazards/LandMineBehaviour.h"
#include "battle/hazards/Poison.h"
#include "battle/pool/AutoDespawn.h"
#include "battle/pool/EzPool.h"
#include "battle/units/UnitMgr.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Transform.h"
#include "engine/physics/SphereCollider.h"
#include "engine/script/ScriptState.h"
#include "support/Near.h"

using namespace battletest;
using hazards::BigMonsterMoveRectTrap;

namespace {

// Checks four area hazards by spawning them from small JSON prefabs, placing units at measured
// distances and stepping a manual clock. The fixture registers the prefabs, opens the pool and
// switches the battle on; a test then puts units on both sides, sets the hazard's fields and
// advances time. Results are read from shared records of damage, buff requests, spawns, sounds and
// events, which pile up until a test clears them. Hazards come from a pool, so several tests spawn
// the same object again to see that its timers and hit lists start afresh.
const char* kCloud = R"({"name": "dragonpoison1", "components": [
    {"type": "Battle.Unit"}, {"type": "Battle.Attr"}, {"type": "Battle.AutoDespawn", "time": 2},
    {"type": "Battle.Poison"}]})";

// Two clocks run in this prefab: timeInterval paces the pulls, while the fireRate of 0.4 is taken
// over as the interval of the damage checks. They differ so that a test can tell which of the two
// fired.
const char* kBlackHole = R"({"name": "blackhole1", "components": [
    {"type": "Battle.Unit"}, {"type": "Battle.Attr"}, {"type": "Battle.BlackholeAttr", "fireRate": 0.4},
    {"type": "Battle.BlackholeAddBehaviour", "timeInterval": 0.5}]})";

// The clip player sits on a child, so the mine has to search its descendants for it. triggerRange
// is 1 here, while the larger blast radius, exploseRange, is set by each test.
const char* kMine = R"({"name": "landmine", "components": [
    {"type": "Battle.Unit"}, {"type": "Battle.Attr"},
    {"type": "Battle.LandMineBehaviour", "fireSound": "mine_boom", "triggerRange": 1}],
    "children": [{"name": "model", "components": [
        {"type": "ClipPlayer", "clips": [{"name": "stand", "length": 1, "loop": true},
                                         {"name": "attack", "length": 0.5}]}]}]})";

// Corners clockwise seen from above: 2 wide across x, 2 deep along z, around the object.
const char* kSweep = R"({"name": "sweep", "components": [{"type": "BigMonsterMoveRectTrap",
    "m_pointTr": [{"ref": "c0", "component": "Transform"}, {"ref": "c1", "component": "Transform"},
                  {"ref": "c2", "component": "Transform"}, {"ref": "c3", "component": "Transform"}]}],
    "children": [{"name": "c0", "position": [-1, 0, 1]}, {"name": "c1", "position": [1, 0, 1]},
                 {"name": "c2", "position": [1, 0, -1]}, {"name": "c3", "position": [-1, 0, -1]}]})";

using vtest::ExpectNear;

class HazardTest : public BattleFixture {
protected:
    // Runs before each test body. The prefabs are registered ahead of the pool so that spawning by
    // name can find them. The two effect prefabs are bare objects, since the tests look at nothing
    // but their names and positions.
    HazardTest() {
        Assets({{"dragonpoison1.prefab", kCloud},
                {"blackhole1.prefab", kBlackHole},
                {"landmine.prefab", kMine},
                {"sweep.prefab", kSweep},
                {"aerialbombhit1.prefab", R"({"name": "aerialbombhit1"})"},
                {"minehit3.prefab", R"({"name": "minehit3"})"}},
               0);
        Pool();
        mgr = UnitRegistry();
        mgr->checkDamage = true;
        agent->isFight = true;  // behaviours take their battle step only while the battle is fought
    }

    // Makes a unit and enters it in the registry on its side. The default weight of 0 is within
    // any gravity the black-hole tests use, and 1000 hit points let a unit outlive the blasts, so
    // a test that needs a heavy or a dying unit has to say so.
    TestUnit Put(UnitTeam team, engine::Vector3 at, UnitTag tags = UnitTag::Land, double hp = 1000,
                 float weight = 0) {
        TestUnit u = Make(UnitSpec("u")
                              .Team(team)
                              .At(at)
                              .Tags(tags)
                              .Hp(hp)
                              .Box({0.5f, 1, 0.5f})
                              .WithAttr([weight](Attr& a) { a.weight = weight; }));
        if (team == UnitTeam::Enemy)
            mgr->AddEnemy(u.unit);
        else
            mgr->AddFriend(u.unit);
        return u;
    }
    /// A pooled hazard on a side.
    TestUnit Spawn(const std::string& name, UnitTeam team, engine::Vector3 at = {}) {
        // Collect wraps the pooled object in the same handle that Make returns, so hazards and
        // plain units can be inspected alike. The hazard joins the registry too, which is why
        // KillAllFriends or KillAllEnemies also takes it away.
        TestUnit u = Collect(EzPool::Spawn(name, at, true));
        if (team == UnitTeam::Enemy)
            mgr->AddEnemy(u.go);
        else
            mgr->AddFriend(u.go);
        return u;
    }
    /// The buff requests of one type, as "target uid <- caster uid".
    std::vector<std::string> Requests(BuffType type) const {
        // Keeps the order in which the requests were recorded and does not remove duplicates, so a
        // unit asked twice shows up twice. Tests that expect several targets in no fixed order
        // sort both lists first.
        std::vector<std::string> out;
        for (const BuffRecord& r : buffs.records())
            if (r.type == static_cast<int32_t>(type))
                out.push_back(std::to_string(r.targetUid) + " <- " + std::to_string(r.casterUid));
        return out;
    }
    static std::string Uid(const TestUnit& u) { return std::to_string(u.unit->unitId->uid); }

    UnitMgr* mgr = nullptr;
};

// ---- poison cloud ----

TEST_F(HazardTest, PoisonCloudTicksOnItsFirstFrameThenEachIntervalAndLeavesWhenItsLifeRunsOut) {
    // The same scene is played once for each side, with the targets on the opposite one, so a
    // cloud that judged sides by a fixed team would fail one of the rounds.
    for (const UnitTeam side : {UnitTeam::Friend, UnitTeam::Enemy}) {
        SCOPED_TRACE(side == UnitTeam::Friend ? "a friend's cloud" : "an enemy's cloud");
        const UnitTeam other = side == UnitTeam::Friend ? UnitTeam::Enemy : UnitTeam::Friend;
        TestUnit shooter = Put(side, {20, 0, 0});
        // The distance is the root of 2² + 2², about 2.83, just inside the radius of 3; the unit
        // at 3.1 is just outside. Together they pin the edge of the cloud.
        TestUnit walker = Put(other, {2, 0, 2});  // within 3 horizontally
        TestUnit flyer = Put(other, {0, 0, 1}, UnitTag::Air);
        TestUnit outside = Put(other, {3.1f, 0, 0});
        TestUnit own = Put(side, {0, 0, 0});
        TestUnit cloud = Spawn("dragonpoison1", side);
        auto* poison = cloud.go->GetComponent<Poison>();
        poison->updateInterval = 1;
        poison->raduis = 3;
        // The shooter is named as attacker, 25 is the damage of one tick and 3 the life in
        // seconds. The prefab's AutoDespawn would have ended the cloud after 2 seconds, before its
        // third tick, so it has to be off from here on.
        poison->Init(shooter.unit->unitId, 25, 3);
        EXPECT_FALSE(cloud.go->GetComponent<AutoDespawn>()->enabled()) << "the cloud ends itself";
        EXPECT_EQ(poison->unitId, cloud.unit->unitId);
        EXPECT_TRUE(poison->enabled());
        // Dropped so that the later look at UnitDead sees nothing but what happens during the
        // cloud's life.
        events.Clear();

        std::vector<int> tickFrames;
        int removedAt = 0;
        // Frames last 0.25 s, so a life of 3 s ends at frame 12. Ticks fall on frames 1, 5 and 9,
        // and the next would be due at frame 13; running on to 14 shows that it never comes. Three
        // ticks of 25 leave the walker at 925.
        for (int frame = 1; frame <= 14; ++frame) {
            const int before = HitsOn(walker);
            clock.Step(0.25f);
            if (HitsOn(walker) > before) tickFrames.push_back(frame);
            if (!removedAt && cloud.unit->unitId->IsDead()) removedAt = frame;
        }
        EXPECT_EQ(tickFrames, (std::vector<int>{1, 5, 9})) << "first tick at once, then one a second";
        EXPECT_EQ(removedAt, 12) << "removed in the frame its life reaches 0";
        EXPECT_FALSE(poison->enabled());
        EXPECT_FALSE(cloud.go->activeSelf()) << "back in its pool";
        EXPECT_EQ(events.Starting("UnitDead"), std::vector<std::string>{"UnitDead(" + Uid(cloud) + ")"});
        EXPECT_EQ(HitsOn(flyer), 0) << "a cloud never reaches air units";
        EXPECT_EQ(HitsOn(outside), 0);
        EXPECT_EQ(HitsOn(own), 0);
        for (const DamageRecord& r : damage.records()) {
            EXPECT_EQ(r.attackerUid, shooter.unit->unitId->uid);
            EXPECT_EQ(r.amount, 25);
            EXPECT_FALSE(r.isBurn);
        }
        EXPECT_EQ(walker.health->health, 1000 - 3 * 25);
        // Needed before the second round: the loop over the damage records expects one shooter,
        // and hits left from this round would carry the other one's uid.
        damage.Clear();
        mgr->KillAllEnemies();
        mgr->KillAllFriends();
    }
}

// ---- black-hole field ----

TEST_F(HazardTest, BlackHolePullsUnitsNoHeavierThanItsGravityAndNeverHeroes) {
    TestUnit soldier = Put(UnitTeam::Enemy, {1, 0, 0}, UnitTag::Land, 1000, 50);
    TestUnit equal = Put(UnitTeam::Enemy, {0, 0, 1}, UnitTag::Land, 1000, 60);
    TestUnit giant = Put(UnitTeam::Enemy, {-1, 0, 0}, UnitTag::Land, 1000, 80);
    // The hero and the flyer keep the default weight of 0, well under the gravity, so it is their
    // tags and not their weight that spare them. The last unit, at 6, lies beyond the range of 5.
    TestUnit hero = Put(UnitTeam::Enemy, {0, 0, -1}, UnitTag::Land | UnitTag::Hero);
    TestUnit flyer = Put(UnitTeam::Enemy, {0.5f, 0, 0}, UnitTag::Air);
    TestUnit far = Put(UnitTeam::Enemy, {6, 0, 0});
    TestUnit field = Spawn("blackhole1", UnitTeam::Friend);
    field.attr->damage = 30;
    auto* hole = field.go->GetComponent<BlackholeAddBehaviour>();
    hole->exploseRange = 5;
    hole->blackholeGravity = 60;
    EXPECT_EQ(hole->m_checkDamageInterval, 0.4f) << "the interval of the field's own BlackholeAttr";

    clock.Step(0.25f);
    EXPECT_TRUE(Requests(BuffType::Blackhole).empty()) << "the first pull waits for timeInterval";
    // The clock now stands at 0.5 s, past the damage interval of 0.4 and level with the pull
    // interval of 0.5, so both happen within this one step. The first step, at 0.25 s, was short
    // of both.
    clock.Step(0.25f);
    const std::string f = Uid(field);
    std::vector<std::string> pulled = Requests(BuffType::Blackhole);
    // The order in which the field finds its targets is no part of the rule, so both lists are
    // sorted as text before they are compared.
    std::sort(pulled.begin(), pulled.end());
    std::vector<std::string> expected{Uid(soldier) + " <- " + f, Uid(equal) + " <- " + f};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(pulled, expected)
        << "weights 50 and 60 under a gravity of 60; not 80, nor the hero or the flyer";
    for (const BuffRecord& r : buffs.records()) {
        EXPECT_EQ(r.duration, 1);
        EXPECT_EQ(r.value, 60);
        EXPECT_FALSE(r.isAura);
    }
    EXPECT_EQ(soldier.buffs->blackholeSource.Get(), field.unit);
    ExpectNear(hole->center, {0, 0, 0});

    // The damage check at 0.4 s hurt every land unit in range but the hero.
    EXPECT_EQ(HitsOn(soldier), 1);
    EXPECT_EQ(HitsOn(giant), 1) << "too heavy to pull, still hurt";
    EXPECT_EQ(HitsOn(hero), 0);
    EXPECT_EQ(HitsOn(flyer), 0);
    EXPECT_EQ(HitsOn(far), 0);
    EXPECT_EQ(soldier.health->health, 1000 - 30);
}

TEST_F(HazardTest, BlackHoleLeavesAUnitToANearerField) {
    // Both units lie within the range of 5 of both fields: the first is 2 from A and 4 from B, the
    // second the other way round. Distance alone can therefore decide who gets them.
    TestUnit nearA = Put(UnitTeam::Enemy, {2, 0, 0});
    TestUnit nearB = Put(UnitTeam::Enemy, {4, 0, 0});
    TestUnit a = Spawn("blackhole1", UnitTeam::Friend, {0, 0, 0});
    TestUnit b = Spawn("blackhole1", UnitTeam::Friend, {6, 0, 0});
    auto* holeA = a.go->GetComponent<BlackholeAddBehaviour>();
    auto* holeB = b.go->GetComponent<BlackholeAddBehaviour>();
    for (auto* h : {holeA, holeB}) {
        h->exploseRange = 5;
        h->blackholeGravity = 100;
    }
    holeB->timeInterval = 1000;  // A pulls first
    // Two frames of 0.25 s bring A to its first pull. It takes both units, even the one closer to
    // B, because B has not claimed anything yet.
    clock.Run(2, 0.25f);
    EXPECT_EQ(nearA.buffs->blackholeSource.Get(), a.unit);
    EXPECT_EQ(nearB.buffs->blackholeSource.Get(), a.unit);

    buffs.Clear();
    // The roles are swapped through the timers: A's interval is now out of reach, while B's count
    // is set level with its own interval, so B pulls on the next step however short it is.
    // Clearing the records first leaves only that pull to compare.
    holeA->timeInterval = 1000;
    holeB->time = 1000;  // now B pulls
    clock.Step(0.1f);
    EXPECT_EQ(Requests(BuffType::Blackhole), std::vector<std::string>{Uid(nearB) + " <- " + Uid(b)})
        << "the unit 2 from A stays with A; the one 2 from B goes to B";
    EXPECT_EQ(nearA.buffs->blackholeSource.Get(), a.unit);
    EXPECT_EQ(nearB.buffs->blackholeSource.Get(), b.unit);

    buffs.Clear();
    // A's count is lifted to its interval in the same way. The unit it lost is still in range, but
    // B, now its source, is nearer, so A asks for its own unit alone.
    holeA->time = 1000;  // and A again: it keeps its own unit and leaves B's
    clock.Step(0.1f);
    EXPECT_EQ(Requests(BuffType::Blackhole), std::vector<std::string>{Uid(nearA) + " <- " + Uid(a)});
}

TEST_F(HazardTest, BlackHoleDamageIntervalCarriesItsRemainder) {
    // The damage tally checked at the end is read in this mode.
    SetMode(BattleMode::Challenge);
    TestUnit orc = Put(UnitTeam::Enemy, {1, 0, 0});
    TestUnit field = Spawn("blackhole1", UnitTeam::Friend);
    field.attr->damage = 10;
    field.attr->id = 42;  // the shooter's id, copied in by its weapon
    auto* hole = field.go->GetComponent<BlackholeAddBehaviour>();
    hole->exploseRange = 5;
    // Puts the pull out of reach, so that the damage timer is the one thing under test.
    hole->timeInterval = 1000;

    struct Frame {
        int hits;
        float remainder;
    };
    // With an interval of 0.4 and steps of 0.3 the count goes 0.3, then 0.6 with a hit and 0.2
    // kept, then 0.5 with a hit and 0.1 kept. A count set back to 0 at a hit would reach just 0.3
    // on the third step and miss the second hit.
    const Frame frames[] = {{0, 0.3f}, {1, 0.2f}, {2, 0.1f}};
    for (const Frame& f : frames) {
        clock.Step(0.3f);
        EXPECT_EQ(HitsOn(orc), f.hits);
        EXPECT_NEAR(hole->m_checkDamageTime, f.remainder, 1e-5f);
    }
    for (const DamageRecord& r : damage.records())
        EXPECT_EQ(r.attackerUid, field.unit->unitId->uid) << "the field is the attacker";
    // Two hits of 10 make 20. The attacker's uid and the tally key are separate: the hit names the
    // field, the tally uses the id in its attributes.
    EXPECT_EQ(agent->friendDamages.at(42), 20) << "tallied under the shooter's id the field carries";

    // A field taken from its pool again starts its count afresh, with the interval of its attributes.
    field.go->GetComponent<BlackholeAttr>()->fireRate = 2;
    // Switching the object off and on stands for a trip through the pool. fireRate was changed
    // beforehand, so an interval of 2 afterwards proves that it is read again when the object is
    // enabled.
    field.go->SetActive(false);
    field.go->SetActive(true);
    EXPECT_EQ(hole->m_checkDamageTime, 0);
    EXPECT_EQ(hole->m_checkDamageInterval, 2);
    EXPECT_FALSE(hole->m_pause);
}

// ---- land mine ----

TEST_F(HazardTest, MineGoesOffWhenAnEnemyStepsWithinRangeAndHitsEveryUnitInItsBlastOnce) {
    TestUnit layer = Put(UnitTeam::Friend, {20, 0, 0});
    // At 1.5 this unit is too far away to set the mine off, yet well inside the blast radius of 3.
    // It is hit later, when another unit comes close enough.
    TestUnit waiting = Put(UnitTeam::Enemy, {1.5f, 0, 0});
    TestUnit mine = Spawn("landmine", UnitTeam::Friend);
    auto* m = mine.go->GetComponent<LandMineBehaviour>();
    // The mine looks for targets by layer, so without this mask it would have no enemies to find.
    m->layerMask = mgr->enemyMask;
    m->exploseRange = 3;
    m->landMineSource = layer.unit;
    mine.attr->damage = 40;
    ASSERT_NE(m->anim.Get(), nullptr) << "found among the descendants";

    clock.Step(0.1f);
    EXPECT_FALSE(m->exploded) << "1.5 away is outside the trigger range";
    EXPECT_EQ(damage.size(), 0u);

    // About 0.71 from the mine, so inside the trigger range of 1. Its extra collider makes the
    // blast find it twice, and a hit for each collider would cost it 80 instead of 40.
    TestUnit stepper = Put(UnitTeam::Enemy, {0.5f, 0, 0.5f});
    stepper.go->AddComponent<engine::SphereCollider>();  // two colliders, still one unit
    TestUnit outside = Put(UnitTeam::Enemy, {5, 0, 0});
    // A collider on the enemy layer with no unit behind it. The blast has to step over it: one
    // line goes to the log and the real units are still hit.
    engine::GameObject* crate = engine::GameObject::Create("crate");
    crate->SetLayer(mgr->enemyLayer);
    crate->AddComponent<engine::SphereCollider>();
    crate->transform()->SetPosition({0, 0, -1});
    clock.Step(0.1f);

    EXPECT_TRUE(m->exploded);
    EXPECT_EQ(m->target, stepper.unit->unitId);
    EXPECT_EQ(HitsOn(stepper), 1);
    EXPECT_EQ(HitsOn(waiting), 1);
    EXPECT_EQ(HitsOn(outside), 0);
    for (const DamageRecord& r : damage.records()) {
        EXPECT_EQ(r.amount, 40);
        EXPECT_EQ(r.attackerUid, layer.unit->unitId->uid) << "the layer of the mine is the attacker";
    }
    EXPECT_EQ(log.Count("unit is null"), 1);
    EXPECT_TRUE(m->anim->IsPlaying("attack"));
    EXPECT_TRUE(mine.unit->unitId->IsDead());
    EXPECT_FALSE(mine.go->activeSelf()) << "returned to its pool";
    EXPECT_EQ(events.Starting("UnitDead"), std::vector<std::string>{"UnitDead(" + Uid(mine) + ")"})
        << "the removal's notice";
    // The first record is the mine itself, taken from the pool by this test, and the second is the
    // explosion effect at the mine's position.
    ASSERT_EQ(spawns.size(), 2u);
    EXPECT_EQ(spawns.records()[1].name, "aerialbombhit1");
    ExpectNear(spawns.records()[1].position, {0, 0, 0});
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds.records()[0].name, "mine_boom");

    // Later calls do nothing.
    damage.Clear();
    // Calls the explosion directly on a mine that has already gone off. The exploded state has to
    // stop it, or units would be hurt twice by one mine.
    m->DoSelf();
    EXPECT_EQ(damage.size(), 0u);
}

TEST_F(HazardTest, MineGoesOffOnItsOwnAfterDiLeiTimeInEveryLifeOfThePooledObject) {
    Tables(R"({"Common": [{"DiLeiTime": 2}]})");
    // At 2.5 the unit is outside the trigger range but inside the blast, so an explosion here can
    // come from nothing but the timer, and it still leaves a hit to count.
    TestUnit orc = Put(UnitTeam::Enemy, {0, 0, 2.5f});
    // Each call begins a new life of the mine and sets the mask and the blast radius again. No
    // source is given, so these mines explode without a layer.
    auto lay = [&] {
        TestUnit mine = Spawn("landmine", UnitTeam::Friend);
        auto* m = mine.go->GetComponent<LandMineBehaviour>();
        m->layerMask = mgr->enemyMask;
        m->exploseRange = 3;
        return m;
    };
    // The battle timer counts in ticks of 1/15 s, so the 2 s end within a tick of the mark.
    LandMineBehaviour* m = lay();
    clock.RunFor(1.8f, 0.1f);
    EXPECT_FALSE(m->exploded);
    clock.RunFor(0.2f, 0.1f);
    EXPECT_TRUE(m->exploded);
    EXPECT_EQ(HitsOn(orc), 1);

    // Laid again from the pool, it explodes again, two seconds after this life began.
    LandMineBehaviour* again = lay();
    // The rest of the test relies on this: if the pool handed out another object, leftovers of the
    // earlier life could not show.
    ASSERT_EQ(again, m) << "the same pooled object";
    EXPECT_FALSE(again->exploded);
    // One second of this life passes before the mine is taken away. If its countdown lived on, it
    // would end one second into the next life, and the check at 1.5 s would find the mine
    // exploded.
    clock.RunFor(1, 0.1f);
    // Taken away early and laid once more: the count of the earlier life does not set it off.
    mgr->KillAllFriends();
    again = lay();
    clock.RunFor(1.5f, 0.1f);
    EXPECT_FALSE(again->exploded);
    clock.RunFor(0.5f, 0.1f);
    EXPECT_TRUE(again->exploded);
    // Three lives but two hits: the second was ended by KillAllFriends, which removes a mine
    // without setting it off.
    EXPECT_EQ(HitsOn(orc), 2);
}

// Two flags with separate effects: the mine's own flag decides whether survivors are pushed back,
// and the flag of the unit that laid it decides which effect is spawned. All four combinations
// run, so mixing the two up fails at least two of them.
TEST_F(HazardTest, MineKnockBackAndEffectFollowTheCommanderFlags) {
    struct Case {
        bool mineCommander, sourceCommander;
        bool pushes;
        const char* effect;
    };
    for (const Case c :
         {Case{false, false, false, "aerialbombhit1"}, Case{true, false, true, "aerialbombhit1"},
          Case{true, true, true, "minehit3"}, Case{false, true, false, "minehit3"}}) {
        SCOPED_TRACE(std::string("mine commander ") + (c.mineCommander ? "on" : "off") +
                     ", source commander " + (c.sourceCommander ? "on" : "off"));
        TestUnit source = Put(UnitTeam::Friend, {20, 0, 0});
        source.attr->activeCommander = c.sourceCommander;
        // One unit higher than the mine, so a push taken straight from the positions would point
        // upwards; the expected {1, 0, 0} shows that height is dropped before the direction is
        // scaled to length 1.
        TestUnit east = Put(UnitTeam::Enemy, {2, 1, 0});
        TestUnit south = Put(UnitTeam::Enemy, {0, 0, -1});
        TestUnit onTop = Put(UnitTeam::Enemy, {0, 0, 0}, UnitTag::Land, 1000);
        // Ten hit points against a damage of 20, so it dies in the blast. Damage therefore has to
        // come before the push, which leaves out the dead: four units hit, three pushed.
        TestUnit killed = Put(UnitTeam::Enemy, {1, 0, 1}, UnitTag::Land, 10);
        TestUnit mine = Spawn("landmine", UnitTeam::Friend);
        mine.attr->damage = 20;
        mine.attr->activeCommander = c.mineCommander;
        auto* m = mine.go->GetComponent<LandMineBehaviour>();
        m->layerMask = mgr->enemyMask;
        m->exploseRange = 3;
        m->landMineSource = source.unit;
        // Forgets the spawn of the mine itself, so the last record must be the effect.
        spawns.Clear();
        clock.Step(0.1f);
        ASSERT_TRUE(m->exploded);

        if (c.pushes) {
            EXPECT_EQ(east.buffs->hitBackState, 2);
            ExpectNear(east.buffs->hitBackForward, {1, 0, 0}, "horizontal, away from the mine");
            ExpectNear(south.buffs->hitBackForward, {0, 0, -1});
            EXPECT_EQ(onTop.buffs->hitBackState, 2);
            ExpectNear(onTop.buffs->hitBackForward, {0, 0, 0}, "no direction at the mine's own point");
            EXPECT_EQ(Requests(BuffType::HitBack2).size(), 3u) << "the killed one is not pushed";
            for (const BuffRecord& r : buffs.records()) {
                EXPECT_EQ(r.duration, 1);
                // The push is requested without a caster, although the damage names the mine's
                // layer as attacker.
                EXPECT_EQ(r.casterUid, 0);
            }
        } else {
            EXPECT_TRUE(Requests(BuffType::HitBack2).empty());
        }
        EXPECT_TRUE(killed.unit->unitId->IsDead());
        ASSERT_FALSE(spawns.records().empty());
        EXPECT_EQ(spawns.records().back().name, c.effect);
        buffs.Clear();
        damage.Clear();
        mgr->KillAllEnemies();
        mgr->KillAllFriends();
        // Out of the next blast.
        for (const TestUnit* u : {&source, &east, &south, &onTop, &killed})
            u->go->SetActive(false);
    }
}

// ---- moving damage rectangle ----

class SweepTest : public HazardTest {
protected:
    // The damage is a share of the target's hit points plus a flat part, here a tenth plus 50, or
    // 150 for a unit with 1000. The sweep does not enter the unit registry; its side is given by
    // m_team.
    BigMonsterMoveRectTrap* Sweep(UnitTeam team = UnitTeam::Enemy) {
        engine::GameObject* go = EzPool::Spawn("sweep", true);
        auto* r = go->GetComponent<BigMonsterMoveRectTrap>();
        r->m_team = team;
        r->m_damagePara = 0.1f;
        r->m_damageExtra = 50;
        return r;
    }
};

TEST_F(SweepTest, HitsEachUnitInsideOnceWithAShareOfItsHitPointsAndStunsAirUnits) {
    SetMode(BattleMode::Challenge);
    TestUnit soldier = Put(UnitTeam::Friend, {0.5f, 0, 0.5f});
    TestUnit boss = Put(UnitTeam::Friend, {-0.5f, 0, 0}, UnitTag::Land | UnitTag::Boss);
    // Lies exactly on the rear edge of the square, which reaches from -1 to 1, so the border
    // counts as inside.
    TestUnit flyer = Put(UnitTeam::Friend, {0, 0, -1}, UnitTag::Air);  // on an edge
    TestUnit outside = Put(UnitTeam::Friend, {0, 0, 1.5f});
    TestUnit enemy = Put(UnitTeam::Enemy, {0, 0, 0});
    TestUnit gone = Put(UnitTeam::Friend, {0, 0, 0});
    // Marked dead by hand so that it stays in the registry at the centre of the rectangle. The
    // sweep has to test for death itself.
    gone.unit->unitId->isDead = true;
    BigMonsterMoveRectTrap* r = Sweep();
    // Standing still keeps the same units inside at each check, so repeated hits would show.
    r->m_moveSpeed = 0;

    clock.RunFor(1.9f, 0.1f);
    EXPECT_EQ(HitsOn(soldier), 1) << "once per life, though it stays inside";
    EXPECT_EQ(HitsOn(boss), 1);
    EXPECT_EQ(HitsOn(flyer), 1);
    EXPECT_EQ(HitsOn(outside), 0);
    EXPECT_EQ(HitsOn(enemy), 0) << "the owner's side is spared";
    EXPECT_EQ(HitsOn(gone), 0);
    EXPECT_EQ(soldier.health->health, 1000 - 150) << "1000 × 0.1 + 50";
    EXPECT_EQ(boss.health->health, 1000 - 50) << "a boss takes the flat part only";
    for (const DamageRecord& r2 : damage.records())
        EXPECT_EQ(r2.attackerUid, 0) << "no attacker";
    // Of the three units hit, the flyer alone is stunned. The uid 0 means that the request has no
    // caster.
    EXPECT_EQ(Requests(BuffType::Stun), std::vector<std::string>{Uid(flyer) + " <- 0"});
    ASSERT_FALSE(buffs.records().empty());
    EXPECT_EQ(buffs.records().back().duration, 5);
    // The soldier and the flyer lose 150 each and the boss 50, so 350 is booked. With no attacker
    // there is no unit id to book under, hence the sweep's own key.
    EXPECT_EQ(agent->enemyDamages.at(BigMonsterMoveRectTrap::kTallyKey), 150 + 50 + 150)
        << "booked by the sweep for its side";
    EXPECT_EQ(agent->enemyDamages.count(0), 0u) << "nothing tallied without an attacker";

    // The life ends at m_durationTime and the rectangle goes back to its pool.
    EXPECT_TRUE(r->gameObject()->activeSelf());
    // At 1.9 s the sweep was still active; at 2.1 s it has passed the end of its life.
    clock.RunFor(0.2f, 0.1f);
    EXPECT_FALSE(r->gameObject()->activeSelf());

    // A new life hits the same units again.
    damage.Clear();
    // The soldier has not moved, so a hit in this life shows that the list of units already hit
    // was emptied.
    r = Sweep();
    clock.RunFor(0.5f, 0.1f);
    EXPECT_EQ(HitsOn(soldier), 1);
}

TEST_F(SweepTest, PvpModesScaleTheDamageByPVPMonsterAtkFix) {
    Tables(R"({"Common": [{"PVPMonsterAtkFix": 0.8}]})");
    struct Case {
        BattleMode mode;
        double lost;
    };
    // A factor of 0.8 turns 150 into 120. The player-against-player modes use it, while Challenge
    // and GuildBattlePVE keep the full amount.
    for (const Case c :
         {Case{BattleMode::Challenge, 150}, Case{BattleMode::Pvp, 120}, Case{BattleMode::GuildBattle, 120},
          Case{BattleMode::SupplyShip, 120}, Case{BattleMode::Mine, 120}, Case{BattleMode::Championship, 120},
          Case{BattleMode::GuildBattlePVE, 150}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        SetMode(c.mode);
        TestUnit orc = Put(UnitTeam::Enemy, {0, 0, 0});
        Sweep(UnitTeam::Friend);
        clock.RunFor(0.5f, 0.1f);
        EXPECT_NEAR(orc.health->health, 1000 - c.lost, 1e-3);
        // The sweep is on the friends' side, yet clearing the enemies returns it as well.
        // Otherwise it would still lie at the origin and hit the unit of the next round.
        mgr->KillAllEnemies();  // also sends the sweep back at once
    }
}

TEST_F(SweepTest, SetForwardPlacesItBehindItsStartAndItTravelsForward) {
    BigMonsterMoveRectTrap* r = Sweep();
    // The second point is the start and the first the point to head for. From x = 2 towards x = 10
    // the direction is +x, and 5 back from the start gives 2 - 5 = -3.
    r->SetForward({10, 0, 0}, {2, 0, 0});
    ExpectNear(r->m_forward, {1, 0, 0});
    ExpectNear(r->transform()->position(), {-3, 0, 0}, "5 behind the start");
    ExpectNear(r->transform()->forward(), {1, 0, 0});

    // Without a direction there is nothing to step back along, so the object stays on the start
    // itself, and the division by a zero length has to be avoided.
    r->SetForward({2, 0, 0}, {2, 0, 0});
    ExpectNear(r->m_forward, {0, 0, 0}, "no direction between coinciding points");
    ExpectNear(r->transform()->position(), {2, 0, 0});

    // Turned to +x, starting at -2 and sweeping at 4 per second, its front edge (1 ahead) is at 3 at the
    // check of 1 s and at 5 at the check of 1.5 s.
    TestUnit soldier = Put(UnitTeam::Friend, {4.5f, 0, 0.5f});
    // Replaces the placement of the earlier calls altogether: 3 - 5 = -2 is the new position. The
    // whole run of 1.7 s ends within the sweep's life, so the hit belongs to this one pass.
    r->SetForward({10, 0, 0}, {3, 0, 0});
    r->m_moveSpeed = 4;
    clock.RunFor(1, 0.1f);
    EXPECT_EQ(HitsOn(soldier), 0);
    clock.RunFor(0.7f, 0.1f);
    EXPECT_EQ(HitsOn(soldier), 1);
}

TEST_F(SweepTest, DespawningEveryUnitSendsItBackAndBadCornersHitNothing) {
    BigMonsterMoveRectTrap* r = Sweep();
    // The sweep belongs to the enemies, but clearing the friends is enough, because the event goes
    // out whichever side is removed.
    mgr->KillAllFriends();
    EXPECT_FALSE(r->gameObject()->activeSelf()) << "DespawnAllUnitsEvent returns it at once";

    // Off the pool it no longer listens.
    r = Sweep();
    r->gameObject()->SetActive(false);
    // The count is taken after switching off and before the event, so a single line written by a
    // handler that was still attached would be noticed.
    const size_t lines = log.lines().size();
    agent->DispatchDespawnAllUnits();
    EXPECT_EQ(log.lines().size(), lines) << "a switched-off sweep is no longer subscribed";

    r = Sweep();
    TestUnit soldier = Put(UnitTeam::Friend, {0, 0, 0});
    // Three corners do not make the rectangle, so the sweep must hit nothing, even a unit at its
    // centre. Checks go on during the second that follows, yet the complaint is written once and
    // does not flood the log.
    r->m_pointTr.resize(3);
    clock.RunFor(1, 0.1f);
    EXPECT_EQ(HitsOn(soldier), 0);
    EXPECT_EQ(log.Count("fewer than four corner points"), 1) << "written once";
}

TEST_F(SweepTest, ScriptView) {
    BigMonsterMoveRectTrap* r = Sweep();
    Lua().SetGlobal("sweep", r);
    // Each field is written by its script name and some are read back in C++, which shows that
    // scripts work on the component itself. The call to SetForward also proves that script vectors
    // are accepted, heading from the origin towards +z.
    Lua().DoString(
        "sweep.m_team = Battle.UnitTeam.Friend sweep.m_damagePara = 0.25 sweep.m_damageExtra = 5 "
        "sweep.m_stunAirTime = 2 sweep.m_durationTime = 3 sweep.m_damageCheckInterval = 0.2 "
        "sweep.m_moveSpeed = 1 sweep.m_height = 6 sweep.m_width = 1 sweep.m_len = 2 "
        "sweep:SetForward(Vector3(0, 0, 5), Vector3(0, 0, 0))",
        "test");
    EXPECT_EQ(r->m_team, UnitTeam::Friend);
    EXPECT_EQ(r->m_damagePara, 0.25f);
    EXPECT_EQ(r->m_stunAirTime, 2);
    EXPECT_EQ(r->m_height, 6);
    ExpectNear(r->m_forward, {0, 0, 1});
    // The corner list can be measured from a script as well: its length is the four transforms
    // named in the prefab.
    EXPECT_EQ(Lua().DoString("return #sweep.m_pointTr", "test").ToString(), "4");
}

}  // namespace
