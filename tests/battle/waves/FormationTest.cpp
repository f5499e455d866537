// Formations: the corner and the slots, the members spawned through the spawner, the march with and without
// its speed bonus, the far and near cycles, the flag's fall and the return to the pool.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/behaviours/BaseBehaviour.h"
#include "battle/fixture/BattleFixture.h"
#include "battle/pool/EzPool.h"
#include "battle/units/UnitMgr.h"
#include "battle/waves/Formation.h"
#include "engine/core/Transform.h"
#include "engine/script/ScriptState.h"
#include "support/Near.h"

using namespace battletest;

namespace {

using State = Formation::FormationState;

// All member prefabs share these components and differ in name alone, so a test can tell from the
// object's name which Enemy row a slot was filled from. The name is pasted into the JSON unescaped
// and must not contain quotes or backslashes.
std::string Member(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [
        {"type": "Battle.Unit", "unitTag": 4}, {"type": "Battle.Health", "maxHealth": 100, "health": 100},
        {"type": "Battle.Attr"}, {"type": "Battle.DropItem"}, {"type": "Battle.BaseBehaviour"}],
        "children": [{"name": "gun", "components": [{"type": "Battle.WeaponAttr"},
                     {"type": "Battle.RangeWeapon", "targetTag": 4, "targetRule": 1}]}]})";
}

// Troop 7 fights close, troop 8 from afar; 9 names an enemy the table lacks; 10's members load slowly.
const char* kTables = R"({
    "Common": [{}],
    "Enemy": [
        {"Id": 101, "Model": "grunt", "ModelSize": 1, "Hp": 100, "MoveSpeed": 2},
        {"Id": 102, "Model": "banner", "ModelSize": 1, "Hp": 100, "MoveSpeed": 2},
        {"Id": 201, "Model": "archer", "ModelSize": 1, "Hp": 100, "MoveSpeed": 1, "IsFar": 1},
        {"Id": 202, "Model": "banner", "ModelSize": 1, "Hp": 100, "MoveSpeed": 1, "IsFar": 1},
        {"Id": 103, "Model": "slow", "ModelSize": 1, "Hp": 100, "MoveSpeed": 2}],
    "EnemyTroop": [
        {"Id": 7, "MoveSpeed": 2, "IntervalDis": 0.7, "EnemyId": 101, "RangePara": 1, "EnemyFlagId": 102},
        {"Id": 8, "MoveSpeed": 1, "IntervalDis": 0.7, "EnemyId": 201, "RangePara": 100, "EnemyFlagId": 202},
        {"Id": 9, "MoveSpeed": 1, "IntervalDis": 0.7, "EnemyId": 999, "RangePara": 1, "EnemyFlagId": 102},
        {"Id": 10, "MoveSpeed": 2, "IntervalDis": 0.7, "EnemyId": 103, "RangePara": 1, "EnemyFlagId": 102}],
    "BuffEffect": [
        {"Id": 30, "BuffType": 18, "EffectTime": -1, "EffectPara": [1, 0.2]},
        {"Id": 31, "BuffType": 18, "EffectTime": -1, "EffectPara": [0, 0.5]},
        {"Id": 32, "BuffType": 1, "EffectTime": -1, "EffectPara": [0, 0.25]},
        {"Id": 33, "BuffType": 18, "EffectTime": -1, "EffectPara": [1]}]})";

using vtest::ExpectNear;

// Make takes a formation from the pool and sets it up, and MemberInSlot finds a unit by its slot.
// Target adds something to fight, and RunTo moves the clock to a time counted from `start`. Tests
// that build several formations clear the enemies between them, which also returns the formation
// to the pool.
class FormationTest : public BattleFixture {
protected:
    FormationTest() {
        Tables(kTables);
        // "slow" is left out on purpose: the test of late members registers it itself, with a load
        // delay.
        Assets({{"grunt.prefab", Member("grunt")},
                {"banner.prefab", Member("banner")},
                {"archer.prefab", Member("archer")},
                {"formation.prefab",
                 R"({"name": "formation", "components": [{"type": "Battle.Formation"}],
                     "children": [{"name": "start"}]})"}},
               0);
        pool = Pool();
        mgr = UnitRegistry();
        clock.Step(0.1f);
    }

    /// A formation from the pool at `at`, set up as the arm-group routine does.
    Formation* Make(int troop, int buff, int rows, int columns, engine::Vector3 at = {0, 0, -20}) {
        engine::GameObject* go = EzPool::Spawn("formation", at, true);
        EXPECT_NE(go, nullptr);
        if (!go) return nullptr;
        auto* f = go->GetComponent<Formation>();
        // The result goes into lastInit because the formation is returned even when Init fails,
        // which lets a test inspect the refused object. A caller that needs a working formation
        // has to check lastInit first.
        lastInit = f->Init(troop, buff, rows, columns);
        return f;
    }
    Unit* MemberInSlot(const Formation* f, int slot) {
        // Searches by the unit's own slot index, since a position in m_members need not equal the
        // slot, least of all after members have left. Empty references are skipped, and a slot
        // without a unit gives null.
        for (const auto& ref : f->m_members)
            if (Unit* u = ref.Get(); u && u->m_formationIndex == slot) return u;
        return nullptr;
    }
    /// A friend the members can hit.
    TestUnit Target(engine::Vector3 at) {
        // The qualification is needed: this fixture's own Make hides the base class overload that
        // takes a UnitSpec.
        TestUnit t = BattleFixture::Make(UnitSpec("tower").Tags(UnitTag::Land).At(at));
        mgr->AddFriend(t.unit);
        return t;
    }
    /// Steps 0.1 s frames until `seconds` have passed since the formation was set up.
    void RunTo(double seconds) {
        // Times are absolute, so RunTo(2.9) after RunTo(1.0) runs only 19 more frames. The small
        // tolerance keeps rounding in the summed steps from adding an extra frame.
        while (clock.real() - start < seconds - 1e-6)
            clock.Step(0.1f);
    }

    EzPool* pool = nullptr;
    UnitMgr* mgr = nullptr;
    // Result of the latest Init; each successful spawn in Make overwrites it.
    bool lastInit = false;
    // Zero point for RunTo, in the clock's real time. A test sets it right after Make, otherwise
    // the time spent in setup would count as well.
    double start = 0;
};

}  // namespace

TEST_F(FormationTest, CornerFlagSlotAndMembers) {
    struct Case {
        int rows, columns;
        engine::Vector3 corner;
        int flag;
        // Slot -> its place in the formation's own frame (x right, z toward the origin).
        std::vector<std::pair<int, engine::Vector3>> slots;
    };
    // Slots are numbered along each row from the left, front row first, 0.7 apart. In the 2 x 4
    // grid slot 7 is row 1, column 3: x is -1.4 + 3 * 0.7 = 0.7 and z is -0.7. With an even side
    // the grid cannot be centred, so it reaches further to the left or the back. In all three
    // cases the flag slot lies on the formation's own origin.
    const Case cases[] = {
        {3, 3, {-0.7f, 0, 0.7f}, 4, {{0, {-0.7f, 0, 0.7f}}, {4, {0, 0, 0}}, {8, {0.7f, 0, -0.7f}}}},
        {2,
         4,
         {-1.4f, 0, 0},
         2,
         {{0, {-1.4f, 0, 0}},
          {2, {0, 0, 0}},
          {3, {0.7f, 0, 0}},
          {4, {-1.4f, 0, -0.7f}},
          {7, {0.7f, 0, -0.7f}}}},
        {1, 1, {0, 0, 0}, 0, {{0, {0, 0, 0}}}},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.rows) + " x " + std::to_string(c.columns);
        // Standing off the z axis gives the formation a slanted heading, so a slot computed
        // without its rotation would fail the checks below.
        Formation* f = Make(7, 0, c.rows, c.columns, {3, 0, -20});
        ASSERT_TRUE(lastInit) << what;
        engine::Transform* t = f->transform();
        ExpectNear(t->forward(), engine::Vector3{-3, 0, 20}.Normalized(), what + ": faces the origin");
        ExpectNear(f->m_start.Get()->localPosition(), c.corner, what + ": corner");
        EXPECT_EQ(f->m_flagIndex, c.flag) << what;
        EXPECT_EQ(f->m_soliderCount, c.rows * c.columns) << what;
        ASSERT_EQ(f->m_members.size(), size_t(c.rows * c.columns)) << what << ": every member joined";
        for (const auto& [slot, local] : c.slots) {
            // CaculatePos returns world positions; they are turned back into the formation's frame
            // so that the table can ignore place and heading.
            ExpectNear(t->InverseTransformPoint(f->CaculatePos(slot)), local,
                       what + ": slot " + std::to_string(slot));
            Unit* m = MemberInSlot(f, slot);
            ASSERT_NE(m, nullptr) << what << ": slot " << slot;
            ExpectNear(m->transform()->position(), f->CaculatePos(slot),
                       what + ": member stands in its slot");
            EXPECT_EQ(m->IsFormationFlag(), slot == c.flag) << what << ": slot " << slot;
            EXPECT_EQ(m->gameObject()->GetName(), slot == c.flag ? "banner(Clone)" : "grunt(Clone)")
                << what << ": the flag slot gets the troop's flag enemy";
        }
        for (const auto& ref : f->m_members) {
            Unit* m = ref.Get();
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->unitTeam, UnitTeam::Enemy) << what << ": registered";
            const auto* b = m->GetComponent<BaseBehaviour>();
            EXPECT_TRUE(b->enabled() && !b->m_pause) << what << ": its behaviour switched on";
        }
        EXPECT_EQ(f->m_targtTag, UnitTag::Land);
        EXPECT_EQ(f->m_targetRule, TargetRule::Nearest);
        // Troop 7 has a RangePara of 1, which leaves the longer side of the grid as the range: 4
        // for the 2 x 4 case.
        EXPECT_FLOAT_EQ(f->m_serachRange, float(std::max(c.rows, c.columns))) << what;
        EXPECT_EQ(f->GetFormationState(), State::Move);
        // Needed between cases: without it the members of this grid would still be in the battle
        // when the next one is built.
        mgr->KillAllEnemies();  // also sends the formation back
        EXPECT_FALSE(f->gameObject()->activeSelf());
    }
    EXPECT_EQ(log.Errors(), 0) << log.Dump();
}

TEST_F(FormationTest, MarchSpeedWithAndWithoutTheFlagBearer) {
    struct Case {
        int buff;
        float moveSpeed;
    };
    // Troop speed 2: a share of 0.2 of it, an absolute 0.5, a buff of another kind (for the members), and a
    // speed row that lacks its second value (logged, no bonus).
    const Case cases[] = {{0, 2.f}, {30, 2.4f}, {31, 2.5f}, {32, 2.f}, {33, 2.f}};
    for (const Case& c : cases) {
        const std::string what = "buff " + std::to_string(c.buff);
        Formation* f = Make(7, c.buff, 3, 3, {0, 0, -20});
        ASSERT_TRUE(lastInit) << what;
        EXPECT_FLOAT_EQ(f->m_moveSpeed, c.moveSpeed) << what;
        EXPECT_FLOAT_EQ(f->m_speed.Magnitude(), c.moveSpeed) << what;
        // Only a buff that is not about marching speed is handed on to the members; a speed buff
        // stays with the formation.
        EXPECT_EQ(MemberInSlot(f, 0)->m_formationBuff != nullptr, c.buff == 32) << what;

        // Quarter-second frames count the stun down exactly.
        engine::Transform* t = f->transform();
        // Four frames make one second, so with buff 30 the formation goes from -20 to -17.6.
        clock.Run(4, 0.25f);
        EXPECT_NEAR(t->position().z, -20 + c.moveSpeed, 1e-3f) << what << ": a second of march";

        // The flag falls: the others lose their formation buff and are stunned for 1 s, and so is the
        // formation, which then marches without its bonus.
        const int before = int(buffs.size());
        // Slot 4 is the flag slot of a 3 x 3 grid, so this removes the flag bearer and leaves
        // eight members.
        mgr->RemoveEnemy(MemberInSlot(f, 4)->gameObject(), true);
        EXPECT_TRUE(f->m_stun) << what;
        EXPECT_EQ(int(buffs.size()) - before, 8) << what << ": one stun for each of the other members";
        // The references are used without a null check, which relies on the fallen bearer having
        // left m_members within RemoveEnemy.
        for (const auto& ref : f->m_members) {
            EXPECT_GT(ref.Get()->GetComponent<BuffMgr>()->stun, 0) << what;
            EXPECT_EQ(ref.Get()->m_formationBuff, nullptr) << what;
        }
        const float z = t->position().z;
        clock.Run(4, 0.25f);
        EXPECT_NEAR(t->position().z, z, 1e-4f) << what << ": stunned";
        EXPECT_FALSE(f->m_stun) << what;
        // The distance is 2 in every case, also for buffs 30 and 31. m_moveSpeed still holds the
        // value with the bonus, so it does not tell how fast the formation marches once the flag
        // is down.
        clock.Run(4, 0.25f);
        EXPECT_NEAR(t->position().z, z + 2.f, 1e-3f) << what << ": the troop's own speed";
        EXPECT_FLOAT_EQ(f->m_moveSpeed, c.moveSpeed) << what << ": the value itself stays";

        // An ordinary member leaving stuns nobody.
        mgr->RemoveEnemy(MemberInSlot(f, 0)->gameObject(), true);
        EXPECT_FALSE(f->m_stun) << what;
        mgr->KillAllEnemies();
    }
    // The log is not cleared between the cases, so this also shows that the incomplete row is
    // reported once and not again on each frame.
    EXPECT_EQ(log.Count("BuffEffect row 33 needs two EffectPara values"), 1) << log.Dump();
}

TEST_F(FormationTest, FarFormationMarchesFiresAndStopsNearTheOrigin) {
    // Without a target the formation would never stop to fire, as the next test shows. Troop 8's
    // RangePara of 100 puts this one in reach from the start.
    Target({0, 0, 0});
    Formation* f = Make(8, 0, 1, 1, {0, 0, -10});
    ASSERT_TRUE(lastInit);
    ASSERT_TRUE(f->m_isFarFormation);
    start = clock.real();
    // Speed 1 from 10 away: 3 s of march, 5 of fire, 3 of march, 5 of fire, then within 3 of the origin.
    struct Sample {
        double at;
        int state;
        float z;
    };
    // Marching ends at 3 s (z -7), firing at 8 s, the second march at 11 s (z -4) and the second
    // firing at 16 s. One more second of march reaches z -3, where the formation stays in the
    // attack state for good. The tolerance of 0.15 allows for a switch that falls one 0.1 s frame
    // early or late.
    const Sample samples[] = {{1.0, State::Move, -9.0f},    {2.9, State::Move, -7.1f},
                              {3.5, State::Attack, -7.0f},  {7.9, State::Attack, -7.0f},
                              {9.0, State::Move, -6.0f},    {12.0, State::Attack, -4.0f},
                              {15.5, State::Attack, -4.0f}, {16.5, State::Move, -3.5f},
                              {17.5, State::Attack, -3.0f}, {25.0, State::Attack, -3.0f}};
    for (const Sample& s : samples) {
        RunTo(s.at);
        EXPECT_EQ(f->GetFormationState(), s.state) << "at " << s.at << " s";
        EXPECT_NEAR(f->transform()->position().z, s.z, 0.15f) << "at " << s.at << " s";
    }
    EXPECT_TRUE(f->m_isArrive);
    EXPECT_TRUE(f->IsInFire());
}

TEST_F(FormationTest, FarFormationWithoutATargetKeepsMarching) {
    Formation* f = Make(8, 0, 1, 1, {0, 0, -20});
    start = clock.real();
    // Well past the 3 s after which a formation with a target would halt. Marching all the time at
    // speed 1 covers 8, from -20 to -12.
    RunTo(8);
    EXPECT_EQ(f->GetFormationState(), State::Move);
    EXPECT_NEAR(f->transform()->position().z, -12, 0.15f);
}

TEST_F(FormationTest, NearFormationHaltsWhileATargetIsInReach) {
    TestUnit tower = Target({0, 0, -5});
    Formation* f = Make(7, 0, 1, 1, {0, 0, -10});  // speed 2, reach 1
    engine::Transform* t = f->transform();
    int frames = 0;
    // The frame limit turns a formation that never halts into a failed check instead of an endless
    // loop.
    while (f->GetFormationState() == State::Move && frames < 50) {
        clock.Step(0.1f);
        ++frames;
    }
    EXPECT_EQ(f->GetFormationState(), State::Attack);
    // Each frame covers 0.2, so frame 20 ends at z -6, exactly 1 from the tower. Rounding decides
    // whether that already counts as in reach or one more frame is marched to -5.8; the tolerance
    // accepts both.
    EXPECT_NEAR(t->position().z, -5.9f, 0.11f) << "halted on reaching the tower";
    const float z = t->position().z;
    clock.Run(5, 0.1f);
    EXPECT_FLOAT_EQ(t->position().z, z);

    tower.go->transform()->SetPosition({40, 0, 40});  // walks out of reach
    clock.Step(0.1f);
    EXPECT_EQ(f->GetFormationState(), State::Move) << "marches on in the same frame";
    // Forty frames cover up to 8, more than the 6 or so left to the origin, so the formation has
    // arrived before they are over.
    clock.Run(40, 0.1f);
    EXPECT_TRUE(f->m_isArrive);
    // The tower is far out of reach by now, so the attack state here comes from having arrived and
    // not from a target.
    EXPECT_EQ(f->GetFormationState(), State::Attack);
    EXPECT_LE(t->position().Magnitude(), Formation::kNearArriveDistance);
    const engine::Vector3 stop = t->position();
    clock.Run(10, 0.1f);
    ExpectNear(t->position(), stop, "stays where it arrived");
    EXPECT_EQ(f->GetFormationState(), State::Attack);
}

TEST_F(FormationTest, NothingMovesWhileTheBattleIsNotReady) {
    Target({0, 0, -5});
    Formation* f = Make(7, 0, 1, 1, {0, 0, -10});
    agent->SetBattleReady(false);
    clock.Run(30, 0.1f);
    EXPECT_EQ(f->GetFormationState(), State::Move);
    EXPECT_FLOAT_EQ(f->transform()->position().z, -10);
    agent->SetBattleReady(true);
    clock.Step(0.1f);
    // One frame at speed 2 covers 0.2. The 30 frames spent waiting are not made up for.
    EXPECT_NEAR(f->transform()->position().z, -9.8f, 1e-4f);
}

TEST_F(FormationTest, TheLastMemberToLeaveSendsTheFormationBack) {
    Formation* f = Make(7, 0, 1, 1);
    ASSERT_EQ(f->m_members.size(), 1u);
    Unit* only = f->m_members[0].Get();
    EXPECT_TRUE(only->IsFormationFlag());
    // With a single slot the flag bearer is also the last member, so this one removal triggers
    // both the flag's fall and the return to the pool.
    mgr->RemoveEnemy(only->gameObject(), true);
    EXPECT_FALSE(f->m_haveInit);
    EXPECT_FALSE(f->gameObject()->activeSelf()) << "back in the pool";
    EXPECT_TRUE(f->m_members.empty());

    // Taken again, it starts afresh.
    Formation* again = Make(7, 0, 2, 2);
    // The pool hands out the same object, so members, the stun or the init flag of its first use
    // would show here if they were not reset.
    EXPECT_EQ(again, f);
    EXPECT_EQ(again->m_members.size(), 4u);
    EXPECT_FALSE(again->m_stun);
}

TEST_F(FormationTest, MembersArrivingAfterTheFormationWasClearedFightAlone) {
    bool loaded = false;
    // Loading the flag's template ahead lets the bearer join during Init, while the other three
    // wait for "slow" to load.
    EzPool::PreLoadPool(
        "banner", [&](bool ok) { loaded = ok; }, true);
    ASSERT_TRUE(loaded);
    Assets({{"slow.prefab", Member("slow")}}, 3);
    Formation* f = Make(10, 0, 2, 2);
    ASSERT_TRUE(lastInit);
    EXPECT_EQ(f->m_members.size(), 1u) << "only the flag bearer's template was loaded";
    // Removes the bearer, the only member so far, and so clears the formation while three spawns
    // are still pending.
    mgr->KillAllEnemies();
    EXPECT_FALSE(f->gameObject()->activeSelf());
    clock.Run(5, 0.1f);
    ASSERT_EQ(mgr->enemies.size(), 3u) << "the late members still enter the battle";
    for (const auto& ref : mgr->enemies) {
        Unit* u = ref.Get();
        // They must not keep a link to a formation that has gone back to the pool and may be set
        // up again for other units.
        EXPECT_FALSE(u->m_isForamtion);
        const auto* b = u->GetComponent<BaseBehaviour>();
        EXPECT_TRUE(b->enabled() && !b->m_pause);
    }
    EXPECT_TRUE(f->m_members.empty()) << "none joined the cleared formation";
}

TEST_F(FormationTest, BadRowsAndCountsSendTheFormationBack) {
    struct Case {
        int troop, buff, rows, columns;
        const char* logged;
    };
    // One case for each thing Init looks up or checks: the troop row, the buff row, the member's
    // enemy row and the grid size. Troop 9 exists and has a valid flag enemy; only its ordinary
    // members are missing from the table.
    const Case cases[] = {
        {77, 0, 3, 3, "EnemyTroop has no row 77"},
        {7, 99, 3, 3, "BuffEffect has no row 99"},
        {9, 0, 3, 3, "Enemy has no row 999"},
        {7, 0, 0, 3, "0 × 3 members"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a message left by an earlier one cannot satisfy the check.
        log.Clear();
        Formation* f = Make(c.troop, c.buff, c.rows, c.columns);
        EXPECT_FALSE(lastInit) << c.logged;
        EXPECT_TRUE(log.Has(c.logged)) << log.Dump();
        EXPECT_FALSE(f->m_haveInit) << c.logged;
        EXPECT_FALSE(f->gameObject()->activeSelf()) << c.logged;
    }
    // Matters above all for troop 9, whose flag bearer could have been spawned before the missing
    // row was noticed.
    EXPECT_TRUE(mgr->enemies.empty()) << "nothing half-made was left behind";

    // Too large a grid is cut to the limit.
    log.Clear();
    // Only the side that is too long is cut; the 2 columns stay, and Init still succeeds.
    Formation* big = Make(7, 0, 40, 2);
    EXPECT_TRUE(lastInit);
    EXPECT_EQ(big->m_raw, Formation::kMaxSide);
    EXPECT_EQ(big->m_members.size(), size_t(Formation::kMaxSide * 2));
    EXPECT_TRUE(log.Has("cut to at most")) << log.Dump();
}

TEST_F(FormationTest, ScriptView) {
    Formation* f = Make(7, 0, 1, 3);
    Lua().SetGlobal("f", f);
    // Scripts see the state as a plain integer, and 1 is the marching state of a newly made
    // formation.
    EXPECT_EQ(Lua().DoString("return f:GetFormationState()", "t").ToString(), "1");
    EXPECT_EQ(Lua().DoString("return tostring(f:IsInFire()) .. ' ' .. #f.m_members", "t").ToString(),
              "false 3");
    // The sum is 3 + 5 + 3: the stopping distance, the seconds of fire and the seconds of march
    // seen in the far formation's timeline. The ".0" shows that the fields reach Lua as floats.
    EXPECT_EQ(Lua().DoString("return f.m_targetDis + f.m_FireDuration + f.m_MoveDuration", "t").ToString(),
              "11.0");
}
