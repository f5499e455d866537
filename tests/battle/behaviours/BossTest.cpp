// The two bosses: the skill clock of the first (its blast and its fog, its silent weapons) and the cycle of
// the burrowing one (its points of surfacing, its strike, the waves it holds while it is up).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/attributes/Attr.h"
#include "battle/behaviours/BehaviourKit.h"
#include "battle/behaviours/Boss1Behaviour.h"
#include "battle/behaviours/Boss2Behaviour.h"
#include "battle/buffs/BuffType.h"
#include "battle/fixture/BattleFixture.h"
#include "battle/shields/ForceField.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/waves/Spawner.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"

using namespace battletest;
using namespace behaviourtest;

namespace {

// The step also sets the tolerances: a moment can be noticed up to one step late, so most times
// are compared within 1.5 steps, or 0.15 s.
constexpr float kDt = 0.1f;

class BossTest : public BattleFixture {
protected:
    BossTest() {
        StartFight();
        Pool();
        clock.Step(kDt);  // game time starts moving
    }
    template <class B>
    UnitSpec Boss(std::vector<const char*> clips) {
        // The order of the parts matters. The "model" child must exist before its clip player is
        // added, and both come before the behaviour B. The list of clips is captured by value
        // because the lambda runs after this function has returned.
        return UnitSpec("boss")
            .Team(UnitTeam::Enemy)
            .Tags(UnitTag::Land | UnitTag::Boss)
            .Box({2, 2, 2})
            .WithAttr([](Attr& a) { a.damage = 10; })
            .Child("model")
            .Also([clips](engine::GameObject& go) {
                // Each one-shot clip lasts 1 s, which the burrower's times below count on.
                Clips(*go.transform()->Find("model")->gameObject(), clips, 1);
            })
            .Also([](engine::GameObject& go) { go.AddComponent<B>(); });
    }
    // The friends an area hit walks, and what each should take of a boss with damage 10.
    struct Crowd {
        TestUnit soldier, plain, shielded, hidden;
    };
    // A million hit points keep everyone alive through several hits, so a second strike meets the
    // same crowd. The shielded unit is built apart because it needs a ForceField component.
    Crowd Friends() {
        auto make = [this](const char* name, UnitTag tags) {
            return Enlist(UnitSpec(name).Team(UnitTeam::Friend).Tags(tags).At({3, 0, 0}).Hp(1e6));
        };
        Crowd c;
        c.soldier = make("soldier", UnitTag::Land | UnitTag::Soldier);
        c.plain = make("plain", UnitTag::Land);
        c.shielded = Enlist(UnitSpec("shielded")
                                .Team(UnitTeam::Friend)
                                .Tags(UnitTag::Land)
                                .Hp(1e6)
                                .Also([](engine::GameObject& go) { go.AddComponent<ForceField>(); }));
        c.hidden = make("hidden", UnitTag::Land | UnitTag::Invisible);
        return c;
    }
    // Gives the hits on one unit in the order they were recorded since the test began, so a later
    // check counts the earlier strikes too.
    std::vector<float> AmountsOn(const TestUnit& u) const {
        std::vector<float> out;
        for (const DamageRecord& d : damage.records())
            if (d.targetUid == u.unit->unitId->uid) out.push_back(d.amount);
        return out;
    }
    void ExpectAreaHit(const Crowd& c, size_t times, const std::string& what) {
        // Comparing whole lists checks the number of hits and each amount at once: after two
        // blasts a soldier must have exactly {20, 20}.
        EXPECT_EQ(AmountsOn(c.soldier), std::vector<float>(times, 20)) << what << ": soldiers take twice";
        EXPECT_EQ(AmountsOn(c.plain), std::vector<float>(times, 10)) << what;
        EXPECT_TRUE(AmountsOn(c.shielded).empty()) << what << ": a force field spares its unit";
        EXPECT_TRUE(AmountsOn(c.hidden).empty()) << what << ": invisible units are spared";
    }
    // Steps until `done` holds (at most `seconds`); answers the game time then.
    template <class F>
    float Until(F done, float seconds) {
        // The condition is tested before each step, so one that already holds costs no time.
        // Running out of time is not reported: the time is returned all the same, and the caller's
        // own check has to notice.
        for (float t = 0; t < seconds && !done(); t += kDt)
            clock.Step(kDt);
        return engine::Time::time();
    }
};

TEST_F(BossTest, TheFirstBossBlastsAtThirtyTwoEndsAtThirtySixAgainFromSixtySixAndQueuesItsFog) {
    const Crowd crowd = Friends();
    Lines trace;
    TestUnit u = Enlist(
        Boss<Boss1Behaviour>({"skill1", "skill2"})
            .Weapon<ScriptedWeapon>("gun", [&trace](ScriptedWeapon& w, WeaponAttr&) { w.trace = &trace; }));
    auto* boss = u.go->GetComponent<Boss1Behaviour>();
    // Read after the boss is enlisted, so the times below count from its arrival and not from the
    // start of the game.
    const float t0 = engine::Time::time();
    auto& blast = boss->skills[0];
    auto& fog = boss->skills[1];

    EXPECT_NEAR(Until([&] { return blast.doingSkill; }, 40) - t0, 30, kDt * 1.5f);
    EXPECT_FALSE(trace.empty()) << "the weapons work until then";
    // Taken as the skill begins and compared when it ends, so even one weapon call in between
    // would show.
    const size_t shots = trace.size();
    EXPECT_NEAR(Until([&] { return blast.done; }, 5) - t0, 32, kDt * 1.5f);
    // Checked while the skill is still running, which ties the damage to the moment `done` is set,
    // 2 s in, and not to the skill's end at 36.
    ExpectAreaHit(crowd, 1, "the blast");
    EXPECT_NEAR(Until([&] { return !blast.doingSkill; }, 5) - t0, 36, kDt * 1.5f);
    EXPECT_EQ(trace.size(), shots) << "the weapons stay silent during the skill";

    // 66 is 36 + 30: the cool-down counts from the end of the skill, not from its start or its
    // blast.
    EXPECT_NEAR(Until([&] { return blast.doingSkill; }, 40) - t0, 66, kDt * 1.5f);
    EXPECT_FALSE(fog.doingSkill);
    // The fog's cool-down is over at 70, but the blast runs until 72: the fog comes after it.
    const float fogStart = Until([&] { return fog.doingSkill; }, 10) - t0;
    // Half a step below 72 allows for rounding and still rules out a start at 70. The upper bound
    // of 72.25 leaves two steps for the hand-over from one skill to the next.
    EXPECT_GT(fogStart, 72 - kDt / 2);
    EXPECT_LT(fogStart, 72 + kDt * 2.5f);
    ExpectAreaHit(crowd, 2, "the second blast");
    Until([&] { return fog.done; }, 1);
    EXPECT_EQ(Spawned("densefog1"), 1);
    const auto hide = std::find_if(buffs.records().begin(), buffs.records().end(), [](const BuffRecord& b) {
        return b.type == static_cast<int32_t>(BuffType::Hide);
    });
    ASSERT_NE(hide, buffs.records().end()) << "the boss hides in its fog";
    EXPECT_EQ(hide->duration, 6);
}

TEST_F(BossTest, TheBurrowerSurfacesOnTheXAxisStrikesOnceHoldsTheWavesWhileUpAndIgnoresAStun) {
    const Crowd crowd = Friends();
    TestUnit u = Enlist(Boss<Boss2Behaviour>({"up", "down", "attack"}));
    auto* boss = u.go->GetComponent<Boss2Behaviour>();
    const engine::BoxCollider* box = u.go->GetComponent<engine::BoxCollider>();
    const float t0 = engine::Time::time();
    // Stunned past the moment it is due up: it surfaces all the same (its clips wait for the stun's end).
    Weapon::GiveBuff(*u.unit, BuffType::Stun, 15.5f);
    EXPECT_TRUE(boss->isUnderGround);
    EXPECT_TRUE(Util::HasTag(u.unit->unitTag, UnitTag::Invisible));
    EXPECT_EQ(box->size(), engine::Vector3::one() * 0.01f);

    // Stops just short of 15 s, so that the waves can be seen still running and the scripted draws
    // are in place right before the boss asks for them.
    Until([&] { return engine::Time::time() - t0 >= 14.9f; }, 16);
    EXPECT_FALSE(spawner->isPause);
    // The first draw is the distance from the origin and the second the side: 17 and 1 give x =
    // -17.
    rng.Script({Draw::Int(12, 18, 17), Draw::Int(0, 2, 1)});
    EXPECT_NEAR(Until([&] { return boss->isDigging; }, 1) - t0, 15, kDt * 1.5f);
    rng.Free();
    EXPECT_TRUE(spawner->isPause) << "the waves wait while it is up";
    EXPECT_NEAR(u.go->transform()->position().x, -17, 1e-4f);
    EXPECT_NEAR(u.go->transform()->position().z, 0, 1e-4f) << "on the x axis";
    EXPECT_FALSE(Util::HasTag(u.unit->unitTag, UnitTag::Invisible));

    const float up = Until([&] { return !boss->isDigging; }, 3);  // the "up" clip, once the stun ends
    // The stun ends at 15.5 and the 1 s "up" clip plays after it, hence 16.5. Without the stun it
    // would be 16.
    EXPECT_NEAR(up - t0, 16.5f, kDt * 2.5f);
    EXPECT_EQ(box->size(), engine::Vector3(2, 2, 2));
    EXPECT_NEAR(Until([&] { return boss->isFiring; }, 5) - up, 3, kDt * 1.5f);
    // The strike has begun but hurts no one yet; the damage comes 2.5 s later, when `isFired` is
    // set.
    EXPECT_TRUE(damage.records().empty());
    EXPECT_NEAR(Until([&] { return boss->isFired; }, 5) - up, 5.5f, kDt * 1.5f);
    ExpectAreaHit(crowd, 1, "the strike");

    // `isDigging` is true on the way down as well as on the way up, so its second rise marks the
    // start of burrowing.
    EXPECT_NEAR(Until([&] { return boss->isDigging; }, 15) - up, 15, kDt * 1.5f);
    EXPECT_FALSE(spawner->isPause) << "burrowing gives the waves back";
    EXPECT_TRUE(Util::HasTag(u.unit->unitTag, UnitTag::Invisible));
    Until([&] { return !boss->isDigging; }, 2);  // the "down" clip
    EXPECT_TRUE(boss->isUnderGround);
    EXPECT_EQ(box->size(), engine::Vector3::one() * 0.01f);
    // The count covers the whole time above ground, so a repeated strike before burrowing would
    // give two entries and fail.
    ExpectAreaHit(crowd, 1, "one strike a surfacing");
}

TEST_F(BossTest, ABurrowerKilledAboveGroundOrWithoutItsClipsGivesTheWavesBack) {
    for (const bool clips : {true, false}) {
        TestUnit killer = Enlist(UnitSpec("killer").Team(UnitTeam::Friend).Tags(UnitTag::Land));
        TestUnit u =
            Enlist(clips ? Boss<Boss2Behaviour>({"up", "down", "attack"}) : Boss<Boss2Behaviour>({}));
        auto* boss = u.go->GetComponent<Boss2Behaviour>();
        Until([&] { return !boss->isUnderGround; }, 20);
        // Until ends silently when its time is up, so this makes sure the boss really came up
        // before it is killed.
        ASSERT_FALSE(boss->isUnderGround) << clips << ": a missing \"up\" clip ends at once";
        // The boss has to be holding the waves here, or finding them released after its death
        // would prove nothing.
        ASSERT_TRUE(spawner->isPause);
        agent->DamageTarget(killer.unit, u.unit->unitId, 1e9f, false);
        clock.Step(kDt);
        EXPECT_TRUE(u.unit->unitId->IsDead()) << clips;
        EXPECT_FALSE(spawner->isPause) << clips << ": the later waves still come";
        // Removes the killer, so that the second round starts without a friend left from the
        // first.
        UnitRegistry()->KillAllFriends();
        clock.Step(kDt);
    }
}

TEST_F(BossTest, AReusedBurrowerKeepsItsFirstColliderSize) {
    TestUnit u = Enlist(Boss<Boss2Behaviour>({"up", "down", "attack"}));
    auto* boss = u.go->GetComponent<Boss2Behaviour>();
    const engine::BoxCollider* box = u.go->GetComponent<engine::BoxCollider>();
    ASSERT_EQ(box->size(), engine::Vector3::one() * 0.01f) << "under at once";
    u.go->SetActive(false);  // back to the pool while buried
    // The collider measures 0.01 at this second enabling. Measuring it again now would make the
    // buried size the original, and the boss would surface tiny.
    u.go->SetActive(true);
    EXPECT_TRUE(boss->inited);
    EXPECT_EQ(boss->originBoxSize, engine::Vector3(2, 2, 2)) << "not the buried size";
    Until([&] { return !boss->isUnderGround; }, 20);
    EXPECT_EQ(box->size(), engine::Vector3(2, 2, 2)) << "it surfaces at full size";
}

TEST_F(BossTest, AnUndergroundBurrowerLeavesAPauseItDidNotSetAlone) {
    TestUnit killer = Enlist(UnitSpec("killer").Team(UnitTeam::Friend).Tags(UnitTag::Land));
    TestUnit u = Enlist(Boss<Boss2Behaviour>({"up", "down", "attack"}));
    // Set while the boss is still buried and has paused nothing itself. Its death may only undo a
    // pause of its own, so this one has to stay.
    spawner->isPause = true;  // someone else's
    agent->DamageTarget(killer.unit, u.unit->unitId, 1e9f, false);
    clock.Step(kDt);
    ASSERT_TRUE(u.unit->unitId->IsDead());
    EXPECT_TRUE(spawner->isPause);
}

}  // namespace
