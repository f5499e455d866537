// The chain lasers: the chain strike and its links, the skin laser's heavy hit, the commander chain's build,
// cut, top-up and damage ticks; links that arrive late or outlive their host go back to the pool.
#include <gtest/gtest.h>

#include "battle/attributes/Attr.h"
#include "battle/projectiles/KindKit.h"
#include "battle/weapons/Commander_weapon_t_1_6.h"
#include "battle/weapons/LaserWeapon.h"
#include "battle/weapons/Skin15RayWeapon.h"
#include "engine/core/Time.h"

using namespace kindtest;

namespace {

// The weapons are started through Start or StartFire and then moved on by Follow, so a chain that
// has ended stays ended and can be looked at.
class ChainLaserTest : public KindFixture {
protected:
    ChainLaserTest() {
        StartFight();
        Bullets({"bullet1", "beam2", "impact1"});
    }
    // A chain tower: host damage 10 (attack 1), damage rate 1, links "bullet1" then "beam2", one firing of
    // 1 s every 0.25 s.
    template <class W>
    TestUnit Chain(int bounces) {
        TestUnit u = Tower<W>([](W& w, WeaponAttr& a) {
            GunNumbers{.fireRate = 0.25f, .maxAmmo = 5}.ApplyTo(a);
            a.initDamageRate = 1;
            w.bullet2 = "beam2";
            w.fireDuration = 1;
        });
        // The host's numbers are set once the weapon is built. With a rate of 1 the first hit is
        // the full 10, which makes the bounce hits easy to read as fractions of it.
        u.attr->damage = 10;
        u.attr->bounceCount = bounces;
        return u;
    }
    // Enemies in a row at z 6, `gap` apart from x 0.
    std::vector<TestUnit> Row(int n, float gap) {
        // With a gap of 4 the units stand at x 0, 4, 8 and 12. Each is within 5 of its neighbour
        // but not of the one after, so a chain has to pass along the row in order.
        std::vector<TestUnit> out;
        for (int i = 0; i < n; ++i)
            out.push_back(Foe("orc", {gap * float(i), 0, 6}));
        return out;
    }
    // The amounts handed to the damage resolution, in order.
    std::vector<float> Amounts() const {
        // The amounts are not sorted by target, so a test clears the log first to see just its own
        // firing.
        std::vector<float> out;
        for (const DamageRecord& r : damage.records())
            out.push_back(r.amount);
        return out;
    }
    static std::vector<int64_t> Uids(const std::vector<std::shared_ptr<UnitId>>& ids) {
        std::vector<int64_t> out;
        // An empty entry becomes -1 instead of being dropped, so the order and the length stay
        // comparable.
        for (const auto& id : ids)
            out.push_back(id ? id->uid : -1);
        return out;
    }
    static std::vector<int64_t> Uids(const std::vector<TestUnit>& units) {
        std::vector<int64_t> out;
        for (const TestUnit& u : units)
            out.push_back(u.unit->GetUnitId()->uid);
        return out;
    }
    // The tower and its row out of the cases that follow.
    static void LeaveAll(const TestUnit& tower, const std::vector<TestUnit>& row) {
        Leave(tower);
        for (const TestUnit& u : row)
            Leave(u);
    }
    // `frames` frames of 0.1 s, the weapon fired while it fires (never started again).
    void Follow(Weapon& w, int frames) {
        // Fire comes before the clock step, so the first call in a Follow still sees the time at
        // which it began.
        for (int i = 0; i < frames; ++i) {
            if (w.isFiring) w.Fire();
            clock.Step(0.1f);
        }
    }
    template <class W>
    W& Start(const TestUnit& tower, const TestUnit& target) {
        // No time passes after StartFire, so checks made right after this call see what the start
        // itself did.
        clock.RunFor(0.4f, 0.1f);  // past the first cooldown
        W& w = Gun<W>(tower);
        w.target = target.unit->GetUnitId();
        w.StartFire();
        return w;
    }
};

// Bounces deal half of the host's 10. If the rate compounded, the third hit would be 2.5, but
// every bounce stays at 5. Five bounces over four units still give four hits.
TEST_F(ChainLaserTest, TheChainStrikesOnceAtItsStartWithTheBounceRateThatDoesNotCompound) {
    struct Case {
        int bounces;
        float gap;
        std::vector<float> amounts;
    };
    const Case cases[] = {
        {0, 4, {10}},
        {3, 4, {10, 5, 5, 5}},
        {3, 6, {10}},           // nobody within 5 of the first
        {5, 4, {10, 5, 5, 5}},  // the chain never comes back to a unit in it
    };
    for (const Case& c : cases) {
        TestUnit tower = Chain<LaserWeapon>(c.bounces);
        std::vector<TestUnit> row = Row(4, c.gap);
        // The log is emptied before each start, so the amounts of an earlier case can't leak into
        // this one.
        damage.Clear();
        auto& w = Start<LaserWeapon>(tower, row[0]);
        EXPECT_EQ(Amounts(), c.amounts) << c.bounces << " bounces, " << c.gap << " apart";
        EXPECT_EQ(w.lasers.size(), c.amounts.size());
        // The row is in chain order, so the units struck are its first ones, as many as there are
        // amounts.
        std::vector<TestUnit> struck(row.begin(),
                                     row.begin() + static_cast<std::ptrdiff_t>(c.amounts.size()));
        EXPECT_EQ(Uids(w.targets), Uids(struck)) << "in chain order";
        // The strike uses up the whole magazine of 5 at once, not one unit of it.
        EXPECT_EQ(w.weaponAttr->ammo, 0);
        EXPECT_EQ(w.lastFireTime, engine::Time::time());
        // 0.4 s is longer than the fire rate of 0.25 s, so a laser that ticked would have struck
        // again by now.
        Follow(w, 4);
        EXPECT_EQ(damage.size(), c.amounts.size()) << "the links only follow their units";
        // This brings the firing to 1.2 s, past its duration of 1 s.
        Follow(w, 8);
        EXPECT_FALSE(w.isFiring) << "stopped after fireDuration";
        EXPECT_TRUE(w.lasers.empty());
        EXPECT_EQ(InUse("beam2"), 0);
        EXPECT_EQ(InUse("bullet1"), 1) << "only the beam's own kept object";
        LeaveAll(tower, row);
    }
}

// Link 1 runs from the first unit to the second. Its far end must freeze when the second dies,
// while its near end goes on following the first.
TEST_F(ChainLaserTest, ALinkKeepsPointingWhereItsUnitDied) {
    TestUnit tower = Chain<LaserWeapon>(1);
    std::vector<TestUnit> row = Row(2, 4);
    auto& w = Start<LaserWeapon>(tower, row[0]);
    ASSERT_EQ(w.lasers.size(), 2u);
    const engine::Vector3 spot = w.lasers[1].end.GetPosition();
    Kill(row[1]);
    // The dead unit's object is moved far off, so an end still read from it would show up at once.
    row[1].go->transform()->SetPosition({20, 0, 20});
    Follow(w, 2);
    EXPECT_TRUE(Near(w.lasers[1].end.position, spot));
    row[0].go->transform()->SetPosition({1, 0, 6});
    Follow(w, 1);
    EXPECT_TRUE(Near(w.lasers[1].start.position, {1, 1, 6})) << "a live end follows its unit's box";
}

// In Pvp a plain unit takes 500 and a boss 10000. In the Challenge and EndLessBattle modes the
// plain unit takes 10500, the sum of the two.
TEST_F(ChainLaserTest, TheSkinLasersHeavyHitFollowsTheTargetAndTheMode) {
    struct Case {
        UnitTag tags;
        BattleMode mode;
        float heavy;
    };
    const Case cases[] = {
        {UnitTag::Land | UnitTag::Boss, BattleMode::Pvp, 10000},
        {UnitTag::Land, BattleMode::Pvp, 500},
        {UnitTag::Land, BattleMode::Challenge, 10500},
        {UnitTag::Land, BattleMode::EndLessBattle, 10500},
    };
    for (const Case& c : cases) {
        SetMode(c.mode);
        TestUnit tower = Chain<Skin15RayWeapon>(1);
        // The target is built in full because its tags change with the case and its hit points are
        // fixed at 5000.
        TestUnit orc = Enlist(UnitSpec("orc")
                                  .Team(UnitTeam::Enemy)
                                  .Tags(c.tags)
                                  .At({0, 0, 6})
                                  .Box({1, 2, 1}, {0, 1, 0})
                                  .Hp(5000));
        // This unit stands 4 away, within bounce reach, and takes the 5 of the chain's one bounce.
        TestUnit next = Foe("next", {4, 0, 6});
        damage.Clear();
        auto& w = Start<Skin15RayWeapon>(tower, orc);
        EXPECT_EQ(Amounts(), (std::vector<float>{10, 5, c.heavy})) << "the chain, then the heavy hit";
        EXPECT_EQ(Uids(w.targets), Uids(std::vector<TestUnit>{orc})) << "its own link to the target only";
        EXPECT_EQ(InUse("beam2"), 0) << "the chain's links went back";
        w.StopFire();
        Leave(tower);
        Leave(orc);
        Leave(next);
    }
}

// The pool's object comes two frames after the request, while the firing is stopped in the same
// frame as it began. The object thus arrives for a link that is gone.
TEST_F(ChainLaserTest, ALinkThatArrivesAfterTheFiringStoppedGoesBackToThePool) {
    Assets({{"late.prefab", R"({"name": "late"})"}}, 2);  // loads two frames after it is asked for
    TestUnit tower = Chain<LaserWeapon>(1);
    Gun<LaserWeapon>(tower).bullet2 = "late";
    std::vector<TestUnit> row = Row(2, 4);
    auto& w = Start<LaserWeapon>(tower, row[0]);
    // The chain already counts its second link, although the object for it has not been loaded.
    ASSERT_EQ(w.lasers.size(), 2u);
    w.StopFire();
    clock.RunFor(0.5f, 0.1f);
    // The object must really have come. Otherwise the zero in use below would hold without showing
    // anything.
    EXPECT_GE(Spawned("late"), 1);
    EXPECT_EQ(InUse("late"), 0);
}

// The weapon type is picked at run time, so the steps of Start are repeated here through the base
// class.
TEST_F(ChainLaserTest, AChainWhoseHostDiesMidChainIsTornDown) {
    for (bool commander : {false, true}) {
        TestUnit tower = commander ? Chain<Commander_weapon_t_1_6>(2) : Chain<LaserWeapon>(2);
        std::vector<TestUnit> row = Row(3, 4);
        clock.RunFor(0.4f, 0.1f);
        Weapon& w = *tower.weapons[0];
        w.target = row[0].unit->GetUnitId();
        w.StartFire();
        Follow(w, 2);
        ASSERT_EQ(InUse("beam2"), 2) << commander;
        Kill(tower);
        // The clock moves without a call to Fire, so taking down the chain can't depend on the
        // weapon being fired again.
        clock.Step(0.1f);
        EXPECT_FALSE(w.isFiring) << commander;
        EXPECT_EQ(InUse("beam2"), 0) << commander;
        LeaveAll(tower, row);
    }
}

class CommanderChainTest : public ChainLaserTest {};

// A chain of three ticks 10, 5, 5, and one of a single link just 10. With a gap of 6 the second
// unit is out of reach, so two bounces add nothing.
TEST_F(CommanderChainTest, TheChainReachesUnitsWithinTheBounceRangeAndTicksTenAndFive) {
    struct Case {
        int bounces;
        float gap;
        size_t links;
    };
    for (const Case& c : {Case{0, 4, 1}, Case{2, 4, 3}, Case{2, 6, 1}}) {
        TestUnit tower = Chain<Commander_weapon_t_1_6>(c.bounces);
        std::vector<TestUnit> row = Row(3, c.gap);
        damage.Clear();
        auto& w = Start<Commander_weapon_t_1_6>(tower, row[0]);
        EXPECT_EQ(w.lasers.size(), c.links);
        EXPECT_TRUE(damage.records().empty()) << "no damage at the start";
        Follow(w, 2);
        EXPECT_TRUE(damage.records().empty()) << "the first tick comes one fireRate after the start";
        // Together with the two frames before, Fire has now been called at 0, 0.1, 0.2 and 0.3 s.
        // The last is the first call past 0.25 s, so exactly one tick is due.
        Follow(w, 2);
        std::vector<float> tick(c.links, 5.f);
        tick[0] = 10;
        EXPECT_EQ(Amounts(), tick) << c.bounces << " bounces, " << c.gap << " apart";
        EXPECT_TRUE(w.isFiring) << "it fires until it is stopped";
        w.StopFire();
        LeaveAll(tower, row);
    }
}

// The units stand at x 0, 4, 8 and 12. Once the second dies, the third is 8 from the main target
// and out of reach, while "side" is 4 from it. From "side" the third unit is about 8.9 away, so
// the chain stays at two links.
TEST_F(CommanderChainTest, ADeadLinkCutsTheChainThereAndTheTopUpGrowsItAgain) {
    TestUnit tower = Chain<Commander_weapon_t_1_6>(3);
    std::vector<TestUnit> row = Row(4, 4);
    auto& w = Start<Commander_weapon_t_1_6>(tower, row[0]);
    ASSERT_EQ(w.lasers.size(), 4u);
    ASSERT_EQ(InUse("beam2"), 3);
    Kill(row[1]);
    TestUnit side = Foe("side", {0, 0, 10});  // within reach of the main target, as the cut unit was not
    Follow(w, 1);
    EXPECT_EQ(Uids(w.targets), Uids(std::vector<TestUnit>{row[0], side}))
        << "the links to the dead unit and after it are gone; the top-up starts again from the main target";
    EXPECT_EQ(w.lasers.size(), 2u);
    EXPECT_EQ(InUse("beam2"), 1);
    // The main target holds up the whole chain, so its death ends the firing even though "side"
    // still lives.
    Kill(row[0]);
    Follow(w, 1);
    EXPECT_FALSE(w.isFiring) << "a dead main target ends the firing";
    EXPECT_EQ(InUse("beam2"), 0);
}

// The beam time is cut to 0.15 s by hand, so it runs out within the three frames that follow.
// Unlike the plain beam, this weapon goes on firing with both links in place.
TEST_F(CommanderChainTest, RunningOutOfBeamTimeStartsTheReloadButKeepsTheChain) {
    TestUnit tower = Chain<Commander_weapon_t_1_6>(1);
    std::vector<TestUnit> row = Row(2, 4);
    auto& w = Start<Commander_weapon_t_1_6>(tower, row[0]);
    w.weaponAttr->ammo = 0.15f;
    Follow(w, 3);
    EXPECT_TRUE(w.isFiring);
    EXPECT_EQ(w.lasers.size(), 2u);
    EXPECT_GT(w.reloadTime, 0) << "reloading";
}

}  // namespace
