// The burning-ground trap: arming from the planter, the tick timing, who is burnt, and the patch leaving
// the registry when its time is up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/fixture/BattleFixture.h"
#include "battle/hazards/UnitTrap.h"
#include "battle/pool/EzPool.h"
#include "battle/units/UnitMgr.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace battletest;

namespace {

// The patch's own unit carries no tag, so no search ever finds the patch itself.
const char* kPatch = R"({"name": "burnground", "components": [
    {"type": "Battle.Unit"}, {"type": "Battle.Attr"}, {"type": "Battle.UnitTrap"}]})";

// Cases share one pattern: Put places the planter and its targets around the origin, Plant lays a
// patch there, the clock is stepped, and the recorded hits, events and unit handles are read back.
class UnitTrapTest : public BattleFixture {
protected:
    UnitTrapTest() {
        Assets({{"burnground.prefab", kPatch}}, 0);
        Pool();
        mgr = UnitRegistry();
        mgr->checkDamage = true;  // friends can be burnt too
    }

    // The spec names no team; the side comes from the registry call made here. Plant reads the
    // planter's unitTeam, so a planter has to go through Put first.
    TestUnit Put(UnitTeam team, engine::Vector3 at, UnitTag tags = UnitTag::Land, double hp = 1000) {
        TestUnit u = Make(UnitSpec("u").At(at).Tags(tags).Hp(hp));
        if (team == UnitTeam::Enemy)
            mgr->AddEnemy(u.unit);
        else
            mgr->AddFriend(u.unit);
        return u;
    }

    /// Spawns a patch from the pool on the planter's side, registers it and arms it, as the weapons do.
    UnitTrap* Plant(const TestUnit& planter, float time, float range = 2, float damage = 10,
                    engine::Vector3 at = {}) {
        engine::GameObject* go = EzPool::Spawn("burnground", at, true);
        if (planter.unit->unitTeam == UnitTeam::Enemy)
            mgr->AddEnemy(go);
        else
            mgr->AddFriend(go);
        auto* trap = go->GetComponent<UnitTrap>();
        // Arming comes after registration, because Set falls back on the patch's own side when it
        // gets no planter.
        trap->Set(planter.unit->unitId, time, range, damage);
        return trap;
    }

    UnitMgr* mgr = nullptr;
};

TEST_F(UnitTrapTest, SetArmsThePatchFromItsPlanter) {
    TestUnit tower = Put(UnitTeam::Friend, {10, 0, 0}, UnitTag::Tower);
    UnitTrap* trap = Plant(tower, 3, 2.5f, 7);
    EXPECT_EQ(trap->targetTeam, UnitTeam::Friend);
    EXPECT_EQ(trap->m_host, tower.unit->unitId);
    EXPECT_EQ(trap->effectTime, 3);
    EXPECT_EQ(trap->effectRange, 2.5f);
    EXPECT_EQ(trap->effectDamage, 7);
    EXPECT_TRUE(trap->m_isBurn);
    EXPECT_FALSE(trap->m_haveSpawn);
    // The range goes into x and z only, so a wider patch spreads over the ground without growing
    // taller.
    const engine::Vector3 s = trap->transform()->localScale();
    EXPECT_EQ(s.x, 2.5f);
    EXPECT_EQ(s.y, 1);
    EXPECT_EQ(s.z, 2.5f);

    // A reused patch starts its count again.
    trap->m_timeEffect = 2;
    // The counters and the flag are dirtied by hand, so the zeros below can only come from the
    // second Set.
    trap->m_timeInterval = 0.5f;
    trap->m_haveSpawn = true;
    trap->Set(tower.unit->unitId, 1, 1, 1);
    EXPECT_EQ(trap->m_timeEffect, 0);
    EXPECT_EQ(trap->m_timeInterval, 0);
    EXPECT_FALSE(trap->m_haveSpawn);

    // Without a planter the patch's own side stands in.
    trap->Set(nullptr, 1, 1, 1);
    // Plant registered the patch as a friend like its tower, so both routes give Friend; the log
    // line shows that the fallback ran.
    EXPECT_EQ(trap->targetTeam, UnitTeam::Friend);
    EXPECT_TRUE(log.Has("no planter"));
}

TEST_F(UnitTrapTest, TicksOncePerSecondOfItsLifetime) {
    struct Case {
        float lifetime, frame;
        std::vector<float> tickTimes;  // when the ticks land, approximately
    };
    // A lifetime of 0.9 ends before the first full second and burns nobody. At 1.0 the tick and
    // the end fall on the same frame, and the tick still counts. At 3.5 the last half second earns
    // no fourth tick.
    for (const Case& c : {Case{0.9f, 0.1f, {}}, Case{0.9f, 0.3f, {}}, Case{1.0f, 0.25f, {1}},
                          Case{3.5f, 0.1f, {1, 2, 3}}, Case{3.5f, 0.25f, {1, 2, 3}}}) {
        SCOPED_TRACE("lifetime " + std::to_string(c.lifetime) + ", frames of " + std::to_string(c.frame));
        TestUnit tower = Put(UnitTeam::Friend, {10, 0, 0}, UnitTag::Tower);
        TestUnit orc = Put(UnitTeam::Enemy, {1, 0, 0});
        UnitTrap* trap = Plant(tower, c.lifetime);
        // The handle is taken while the patch is live, since its death and uid are checked after
        // the patch has gone back to the pool.
        const auto patch = trap->GetComponent<Unit>()->unitId;
        // The UnitDead list is compared exactly, so it may hold only what is raised while the
        // clock runs.
        events.Clear();

        std::vector<float> ticks;
        float t = 0;
        // Runs a second past the lifetime, so a late tick would show up: for 3.5 that covers the
        // one that would fall at 4.
        while (t < c.lifetime + 1) {
            const int before = HitsOn(orc);
            clock.Step(c.frame);
            t += c.frame;
            if (HitsOn(orc) > before) ticks.push_back(t);
        }
        ASSERT_EQ(ticks.size(), c.tickTimes.size());
        // Half a frame of tolerance absorbs float rounding in the summed time, yet a tick landing
        // one frame off still fails.
        for (size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], c.tickTimes[i], c.frame * 0.5f) << "tick " << i;
        EXPECT_TRUE(trap->m_haveSpawn);
        EXPECT_TRUE(patch->IsDead()) << "the patch left the registry";
        EXPECT_FALSE(trap->gameObject()->activeSelf()) << "and went back to its pool";
        EXPECT_EQ(events.Starting("UnitDead"),
                  std::vector<std::string>{"UnitDead(" + std::to_string(patch->uid) + ")"})
            << "with its death notice";
        // All cases run in one fixture, and an orc left at (1, 0, 0) would stand inside the next
        // patch too.
        damage.Clear();
        mgr->KillAllEnemies();
        mgr->KillAllFriends();
    }
}

TEST_F(UnitTrapTest, ALongFrameTicksOnceAndTheNextFrameAgain) {
    // Raises the cap on a frame's delta time so that the 2.5 second step reaches the trap whole.
    engine::Time::SetMaximumDeltaTime(10);
    TestUnit tower = Put(UnitTeam::Friend, {10, 0, 0}, UnitTag::Tower);
    TestUnit orc = Put(UnitTeam::Enemy, {0, 0, 1});
    UnitTrap* trap = Plant(tower, 10);
    clock.Step(2.5f);
    EXPECT_EQ(HitsOn(orc), 1) << "at most one tick per frame";
    EXPECT_FLOAT_EQ(trap->m_timeInterval, 1.5f) << "the remainder carries over";
    // 1.5 carried over plus 0.1 makes 1.6, enough for a tick that leaves 0.6; the step after that
    // reaches only 0.7 and burns nobody.
    clock.Step(0.1f);
    EXPECT_EQ(HitsOn(orc), 2);
    EXPECT_NEAR(trap->m_timeInterval, 0.6f, 1e-5f);
    clock.Step(0.1f);
    EXPECT_EQ(HitsOn(orc), 2);
}

TEST_F(UnitTrapTest, BurnsTheGroundUnitsOfTheOtherSideWithinItsRadius) {
    for (const UnitTeam planterSide : {UnitTeam::Friend, UnitTeam::Enemy}) {
        SCOPED_TRACE(planterSide == UnitTeam::Friend ? "planted by a friend" : "planted by an enemy");
        const UnitTeam other = planterSide == UnitTeam::Friend ? UnitTeam::Enemy : UnitTeam::Friend;
        TestUnit planter = Put(planterSide, {10, 0, 0}, UnitTag::Tower);
        // On the ground this is about 1.8 from the centre, inside the radius of 2; counting the
        // height of 5 it would be about 5.3.
        TestUnit near = Put(other, {1.5f, 5, 1});  // height does not matter
        TestUnit edge = Put(other, {0, 0, 2});     // exactly at the radius
        TestUnit far = Put(other, {2.1f, 0, 0});
        // This unit and the next stand at the very centre, so only their tag or side can spare
        // them.
        TestUnit flyer = Put(other, {0, 0, 0}, UnitTag::Air);
        TestUnit own = Put(planterSide, {0, 0, 0});
        Plant(planter, 1.5f, 2, 12);
        // Five frames of 0.25 pass the one-second tick once and stop before the patch expires at
        // 1.5.
        clock.RunFor(1.25f, 0.25f);

        EXPECT_EQ(HitsOn(near), 1);
        EXPECT_EQ(HitsOn(edge), 1);
        EXPECT_EQ(HitsOn(far), 0);
        EXPECT_EQ(HitsOn(flyer), 0) << "air units are never burnt";
        EXPECT_EQ(HitsOn(own), 0) << "nor the planter's side";
        for (const DamageRecord& r : damage.records()) {
            EXPECT_EQ(r.amount, 12);
            EXPECT_TRUE(r.isBurn);
            EXPECT_EQ(r.attackerUid, planter.unit->unitId->uid);
        }
        EXPECT_EQ(near.health->health, 1000 - 12);
        damage.Clear();
        mgr->KillAllEnemies();
        mgr->KillAllFriends();
    }
}

TEST_F(UnitTrapTest, ADeadPlanterStillBurnsAndAKilledUnitIsRemovedMidTick) {
    SetMode(BattleMode::Challenge);
    TestUnit tower = Put(UnitTeam::Friend, {10, 0, 0}, UnitTag::Tower);
    tower.attr->id = 7;
    // Its 5 hit points are fewer than the 10 of one burn, so it dies while the same tick still has
    // the other enemy to burn.
    TestUnit weak = Put(UnitTeam::Enemy, {0, 0, 1}, UnitTag::Land, 5);
    TestUnit strong = Put(UnitTeam::Enemy, {1, 0, 0});
    Plant(tower, 3, 2, 10);
    // Only the flag on the handle is set; the tower object itself stays in place.
    tower.unit->unitId->isDead = true;  // the planter fell meanwhile
    clock.RunFor(1, 0.25f);

    ASSERT_EQ(damage.size(), 2u);
    for (const DamageRecord& r : damage.records())
        EXPECT_EQ(r.attackerUid, tower.unit->unitId->uid) << "the planter's unit is still the attacker";
    EXPECT_TRUE(weak.unit->unitId->IsDead());
    EXPECT_EQ(mgr->enemies.size(), 1u);
    EXPECT_EQ(strong.health->health, 990);
    // Two burns of 10 make 20: the tally takes the full amount, although the weak unit had only 5
    // to lose.
    EXPECT_EQ(agent->friendDamages.at(7), 20) << "the burns are tallied for the planter";
}

}  // namespace
