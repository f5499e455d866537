// The registry's win and loss tests: arming, the rules of each battle mode, the order within a frame and
// what stays armed after a result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/fixture/BattleFixture.h"
#include "battle/shields/ForceField.h"
#include "battle/units/UnitMgr.h"
#include "engine/script/ScriptState.h"

using namespace battletest;

namespace {

/// One listed unit of a case: its tags, its settlement flag and whether a force field sits on its object.
struct Member {
    UnitTag tags = UnitTag::Land;
    bool ignoreSettlement = false;
    bool forceField = false;
};

struct Case {
    const char* name;
    BattleMode mode;
    std::vector<Member> side;
    bool ends;
};

class WinLossTest : public BattleFixture {
protected:
    WinLossTest() { mgr = UnitRegistry(); }

    TestUnit Add(UnitTeam team, const Member& m) {
        TestUnit u = Make(UnitSpec("u").Tags(m.tags).Also([&m](engine::GameObject& go) {
            if (m.forceField) go.AddComponent<ForceField>();
        }));
        u.unit->ignoreSettlement = m.ignoreSettlement;
        if (team == UnitTeam::Enemy)
            mgr->AddEnemy(u.unit);
        else
            mgr->AddFriend(u.unit);
        return u;
    }
    /// The game-over notices raised so far (the recorder also sees deaths and clearances).
    std::vector<std::string> Results() const {
        std::vector<std::string> out;
        for (const std::string& l : events.lines())
            if (l.starts_with("GameOver")) out.push_back(l);
        return out;
    }
    /// A friend tower, so the loss test of the default modes holds while a win is looked at.
    void HoldDefence() { Add(UnitTeam::Friend, {UnitTag::Tower}); }

    UnitMgr* mgr = nullptr;
};

const Member kTower{UnitTag::Tower};
const Member kHero{UnitTag::Hero};
const Member kSoldier{UnitTag::Land};
const Member kBoss{UnitTag::Land | UnitTag::Boss};
const Member kBossTower{UnitTag::Tower | UnitTag::Boss};
const Member kIgnoredTower{UnitTag::Tower, true};
const Member kIgnoredHero{UnitTag::Hero, true};
const Member kIgnoredSoldier{UnitTag::Land, true};
const Member kFieldTower{UnitTag::Tower, false, true};
const Member kFieldHero{UnitTag::Hero, false, true};

}  // namespace

TEST_F(WinLossTest, ArmingSwitchesDamageOnAndStopDisarmsAll) {
    EXPECT_FALSE(mgr->checkGameWin || mgr->checkGameLose || mgr->checkDamage);
    mgr->StartCheckGameWin();
    EXPECT_TRUE(mgr->checkGameWin && mgr->checkDamage);
    EXPECT_FALSE(mgr->checkGameLose);
    mgr->StopCheck();
    mgr->StartCheckGameLose();
    EXPECT_TRUE(mgr->checkGameLose && mgr->checkDamage);
    EXPECT_FALSE(mgr->checkGameWin);
    mgr->StopCheck();
    EXPECT_FALSE(mgr->checkGameWin || mgr->checkGameLose || mgr->checkDamage);

    // Disarmed, an empty battle ends nothing.
    clock.Step(0.1f);
    EXPECT_TRUE(Results().empty());
}

TEST_F(WinLossTest, WinByMode) {
    const std::vector<Case> cases = {
        {"default, no enemy", BattleMode::Idle, {}, true},
        {"default, a soldier left", BattleMode::Idle, {kSoldier}, false},
        {"default, only an ignored soldier left", BattleMode::Idle, {kIgnoredSoldier}, false},
        {"boss mode, enemies left but no boss", BattleMode::Boss, {kSoldier, kTower}, true},
        {"boss mode, a boss left", BattleMode::Boss, {kSoldier, kBoss}, false},
        {"pvp, only soldiers left", BattleMode::Pvp, {kSoldier, kSoldier}, true},
        {"pvp, an ignored tower does not count", BattleMode::Pvp, {kIgnoredTower}, true},
        {"pvp, a hero without the flag counts", BattleMode::Pvp, {kIgnoredTower, kHero}, false},
        {"pvp, a tower counts", BattleMode::Pvp, {kTower}, false},
        {"pvp, a hero behind a force field does not count", BattleMode::Pvp, {kFieldHero}, true},
        {"championship, as pvp", BattleMode::Championship, {kIgnoredHero, kFieldTower}, true},
        {"championship, a hero counts", BattleMode::Championship, {kHero}, false},
        {"hero arena, no enemy", BattleMode::HeroArena, {}, true},
        {"hero arena, every enemy ignored", BattleMode::HeroArena, {kIgnoredSoldier, kIgnoredHero}, true},
        {"hero arena, a soldier without the flag", BattleMode::HeroArena, {kIgnoredHero, kSoldier}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mgr->KillAllEnemies();
        mgr->StopCheck();
        events.Clear();
        SetMode(c.mode);
        for (const Member& m : c.side)
            Add(UnitTeam::Enemy, m);
        if (mgr->friends.empty()) HoldDefence();

        mgr->StartCheckGameWin();
        agent->isFight = true;
        clock.Step(0.1f);
        EXPECT_EQ(agent->isFight, !c.ends);
        if (c.ends) {
            EXPECT_EQ(Results(), std::vector<std::string>{"GameOver(true)"});
            EXPECT_FALSE(mgr->checkGameWin);
        } else {
            EXPECT_TRUE(Results().empty());
            EXPECT_TRUE(mgr->checkGameWin) << "stays armed until it succeeds";
        }
    }
}

TEST_F(WinLossTest, LossByMode) {
    const std::vector<Case> cases = {
        {"default, no friend", BattleMode::Idle, {}, true},
        {"default, a tower", BattleMode::Idle, {kTower}, false},
        {"default, an ignored tower still holds", BattleMode::Idle, {kIgnoredTower}, false},
        {"default, only towers behind force fields", BattleMode::Idle, {kFieldTower, kFieldTower}, true},
        {"default, heroes and soldiers but no tower", BattleMode::Idle, {kHero, kSoldier}, true},
        {"boss mode follows the default rule", BattleMode::Boss, {kHero}, true},
        {"boss mode, a tower holds", BattleMode::Boss, {kFieldTower, kTower}, false},
        {"pvp, a hero holds", BattleMode::Pvp, {kHero}, false},
        {"pvp, only ignored towers", BattleMode::Pvp, {kIgnoredTower, kSoldier}, true},
        {"pvp, a tower behind a force field", BattleMode::Pvp, {kFieldTower}, true},
        {"championship, a tower holds", BattleMode::Championship, {kTower}, false},
        {"championship, no friend", BattleMode::Championship, {}, true},
        {"hero arena, no friend", BattleMode::HeroArena, {}, true},
        {"hero arena, every friend ignored", BattleMode::HeroArena, {kIgnoredHero}, true},
        {"hero arena, a soldier without the flag", BattleMode::HeroArena, {kSoldier, kIgnoredHero}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mgr->KillAllFriends();
        mgr->StopCheck();
        events.Clear();
        SetMode(c.mode);
        for (const Member& m : c.side)
            Add(UnitTeam::Friend, m);

        mgr->StartCheckGameLose();
        mgr->StartCheckGameWin();
        Add(UnitTeam::Enemy, kBossTower);  // an enemy every win rule counts
        clock.Step(0.1f);
        if (c.ends) {
            EXPECT_EQ(Results(), std::vector<std::string>{"GameOver(false)"});
            EXPECT_FALSE(mgr->checkGameWin || mgr->checkGameLose) << "a loss disarms both";
        } else {
            EXPECT_TRUE(Results().empty());
            EXPECT_TRUE(mgr->checkGameWin && mgr->checkGameLose);
        }
        mgr->KillAllEnemies();
    }
}

TEST_F(WinLossTest, WinComesFirstInAFrameWhereBothSucceed) {
    // No unit on either side: both tests would succeed in this frame.
    mgr->StartCheckGameWin();
    mgr->StartCheckGameLose();
    clock.Step(0.1f);
    EXPECT_EQ(Results(), std::vector<std::string>{"GameOver(true)"});
    EXPECT_FALSE(mgr->checkGameWin || mgr->checkGameLose);
    EXPECT_TRUE(mgr->checkDamage) << "results leave damage to friends on";
    clock.Step(0.1f);
    EXPECT_EQ(Results().size(), 1u) << "nothing is reported twice";
}

TEST_F(WinLossTest, EndlessBattleKeepsTheLossTestAfterAWin) {
    SetMode(BattleMode::EndLessBattle);
    TestUnit tower = Add(UnitTeam::Friend, kTower);
    mgr->StartCheckGameWin();
    mgr->StartCheckGameLose();
    clock.Step(0.1f);
    EXPECT_EQ(Results(), std::vector<std::string>{"GameOver(true)"});
    EXPECT_FALSE(mgr->checkGameWin);
    EXPECT_TRUE(mgr->checkGameLose);

    // The next wave comes; the defence falls.
    Add(UnitTeam::Enemy, kSoldier);
    clock.Step(0.1f);
    EXPECT_EQ(Results().size(), 1u);
    mgr->RemoveFriend(tower.go, false);
    clock.Step(0.1f);
    EXPECT_EQ(Results(), (std::vector<std::string>{"GameOver(true)", "GameOver(false)"}));
    EXPECT_FALSE(mgr->checkGameLose);
}

TEST_F(WinLossTest, EndlessBattleRunsTheLossTestInTheFrameOfTheWin) {
    SetMode(BattleMode::EndLessBattle);
    mgr->StartCheckGameWin();
    mgr->StartCheckGameLose();
    clock.Step(0.1f);
    EXPECT_EQ(Results(), (std::vector<std::string>{"GameOver(true)", "GameOver(false)"}));
    EXPECT_FALSE(mgr->checkGameWin || mgr->checkGameLose);
}

TEST_F(WinLossTest, KillAllEnemiesDisarmsExceptTheEndlessLossTest) {
    HoldDefence();
    mgr->StartCheckGameWin();
    mgr->StartCheckGameLose();
    mgr->KillAllEnemies();
    EXPECT_FALSE(mgr->checkGameWin || mgr->checkGameLose);

    SetMode(BattleMode::EndLessBattle);
    mgr->StartCheckGameWin();
    mgr->StartCheckGameLose();
    mgr->KillAllEnemies();
    EXPECT_FALSE(mgr->checkGameWin);
    EXPECT_TRUE(mgr->checkGameLose);
    clock.Step(0.1f);
    EXPECT_TRUE(Results().empty()) << "a cleared side is no win";
}

TEST_F(WinLossTest, AHandlerMayChangeTheListsDuringTheNotice) {
    HoldDefence();
    agent->GameOverEvent.Add([this](bool) {
        Add(UnitTeam::Enemy, kSoldier);
        mgr->KillAllFriends();
    });
    mgr->StartCheckGameWin();
    mgr->StartCheckGameLose();
    clock.Step(0.1f);
    EXPECT_EQ(Results(), std::vector<std::string>{"GameOver(true)"});
    EXPECT_FALSE(mgr->checkGameLose) << "the loss test was disarmed by the win";
}

TEST_F(WinLossTest, ScriptsArmAndDisarm) {
    auto run = [this](const std::string& code) { return Lua().DoString(code, "test").ToString(); };
    EXPECT_EQ(run("local m = Battle.UnitMgr.Instance m:StartCheckGameWin() m:StartCheckGameLose() "
                  "return tostring(m.checkDamage)"),
              "true");
    EXPECT_TRUE(mgr->checkGameWin && mgr->checkGameLose && mgr->checkDamage);
    run("Battle.UnitMgr.Instance:StopCheck()");
    EXPECT_FALSE(mgr->checkGameWin || mgr->checkGameLose || mgr->checkDamage);
}
