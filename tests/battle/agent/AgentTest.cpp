// The battle agent: settings, the fifteen events, floating numbers through the pool, battle sounds, the
// tallies and its script view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/fixture/BattleFixture.h"
#include "battle/pool/EzPool.h"
#include "battle/units/UnitMgr.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/script/ScriptState.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "framework/audio/AudioManager.h"

using namespace battletest;

namespace {

// Adds a shortcut for script checks: Run executes a chunk and returns its result as text, so
// expected values are written the way the script prints them.
class AgentTest : public BattleFixture {
protected:
    std::string Run(const std::string& code) { return Lua().DoString(code, "test").ToString(); }
};

}  // namespace

TEST_F(AgentTest, SettingsStartAtTheirDefaults) {
    EXPECT_EQ(BattleAgent::Instance(), agent);
    EXPECT_TRUE(agent->isInBattleUI);
    EXPECT_EQ(agent->atkFix, 1);
    EXPECT_TRUE(agent->showDamage);
    EXPECT_TRUE(agent->isReadyBattle);
    EXPECT_FALSE(agent->isFight);
    ASSERT_EQ(agent->battleInfos.size(), 2u);
    EXPECT_EQ(agent->battleInfos.at(UnitTeam::Enemy)->healRate, 0);
    EXPECT_EQ(agent->battleInfos.at(UnitTeam::Friend)->airDamage, 0);
    EXPECT_TRUE(agent->friendDamages.empty() && agent->enemyDamages.empty());

    auto friendInfo = std::make_shared<BattleInfo>();
    friendInfo->healRate = 0.25f;
    // Holding the old record keeps its memory in use, so the new one cannot get the same address
    // and the comparison by pointer below is reliable.
    auto oldEnemy = agent->battleInfos.at(UnitTeam::Enemy);
    // The given record is taken over by pointer, not copied, while a null one is replaced by a new
    // default.
    agent->SetBattleInfo(friendInfo, nullptr);
    EXPECT_EQ(agent->battleInfos.at(UnitTeam::Friend), friendInfo);
    EXPECT_NE(agent->battleInfos.at(UnitTeam::Enemy), oldEnemy) << "a new default record";
    EXPECT_EQ(agent->battleInfos.at(UnitTeam::Enemy)->healRate, 0);

    agent->SetBattleReady(false);
    EXPECT_FALSE(agent->isReadyBattle);

    // The first frame takes the siblings.
    UnitMgr* mgr = UnitRegistry();
    // The unit manager is fetched before this step so that it exists when the agent looks for its
    // siblings in its first frame.
    clock.Step(0.02f);
    EXPECT_EQ(agent->unitMgr.Get(), mgr);
    EXPECT_EQ(agent->battleAgent.Get(), agent);

    // Destruction takes effect at once, so from here on `agent` must not be used; only the static
    // Instance is read.
    engine::Object::DestroyImmediate(agent);
    EXPECT_EQ(BattleAgent::Instance(), nullptr);
}

TEST_F(AgentTest, EveryDispatcherRaisesItsEventWithItsArgumentsInOrder) {
    engine::GameObject* enemyGo = engine::GameObject::Create("orc");
    agent->DispatchChallengeStart();
    agent->DispatchAddGold(12.5f);
    agent->DispathGameOver(true);
    agent->DispatchDespawnAllUnits();
    agent->DispatchShieldChange(UnitTeam::Friend, -4);
    agent->DispatchTowerHpChangeEvent(UnitTeam::Enemy, 3, 80, 100);
    agent->DispatchHeroHpChangeEvent(UnitTeam::Friend, 7, 60, 90, 2);
    agent->EnemyHpChange(-3);
    agent->DispatchEnemyEnterRange(enemyGo->transform());
    // 2 to the power of 40 does not fit in 32 bits, so a narrowed id would show. The record prints
    // 1099511627776 with six significant digits, as 1.09951e+12.
    agent->DispatchUnitDead(int64_t(1) << 40);
    agent->DispatchHeroDead(UnitTeam::Friend, 7, 2, 11, 5);
    agent->DispatchIdleAimEvent();
    agent->DispatchAimEvent();
    // The pause event is not dispatched by hand: pausing the player raises it, and it must land in
    // the record between Aim and SpawnEnemy.
    clock.player().SetPaused(true);
    agent->DispatchEnemySpawn(1203);
    // One comparison checks names, order and arguments together. Calls with several numbers use a
    // different one in each place, such as 7, 2, 11, 5 for the dead hero, so swapped arguments
    // would show.
    EXPECT_EQ(events.lines(),
              (std::vector<std::string>{
                  "ChallengeStart", "AddGold(12.5)", "GameOver(true)", "DespawnAllUnits",
                  "ShieldChange(Friend, -4)", "TowerHpChange(Enemy, 3, 80, 100)",
                  "HeroHpChange(Friend, 7, 60, 90, 2)", "EnemyHpChange(-3)", "EnemyEnterRange(orc)",
                  "UnitDead(1.09951e+12)", "HeroDead(Friend, 7, 2, 11, 5)", "IdleAim", "Aim",
                  "ApplicationPause(true)", "SpawnEnemy(1203)"}));
}

TEST_F(AgentTest, ChallengeStartAndGameOverSwitchTheFightBeforeTheirHandlers) {
    std::vector<bool> seen;
    // Each handler notes the switch as it finds it. The fight starts out false, so {true, false}
    // is possible only if each dispatcher sets the switch before it raises its event.
    agent->ChallengeStartEvent.Add([&] { seen.push_back(agent->isFight); });
    agent->GameOverEvent.Add([&](bool) { seen.push_back(agent->isFight); });
    agent->DispatchChallengeStart();
    agent->DispathGameOver(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));

    // Without subscribers the switch still moves.
    agent->ChallengeStartEvent.Clear();
    agent->GameOverEvent.Clear();
    agent->DispatchChallengeStart();
    EXPECT_TRUE(agent->isFight);
    agent->DispathGameOver(false);
    EXPECT_FALSE(agent->isFight);
}

TEST_F(AgentTest, ARaiseCallsTheSubscribersAsTheyWereWhenItBegan) {
    std::vector<std::string> calls;
    // Declared ahead of the first handler, which captures it by reference. The real token is
    // assigned below, before a raise can run that handler.
    engine::EventToken second = 0;
    agent->AddGoldEvent.Add([&](float) {
        calls.push_back("first");
        agent->AddGoldEvent.Remove(second);  // leaving inside a raise skips nobody in that raise
        // A handler added during a raise has to wait for the next one. The first raise therefore
        // calls "first" and "second", although "second" was just removed, and leaves out "late".
        agent->AddGoldEvent.Add([&](float) { calls.push_back("late"); });
    });
    second = agent->AddGoldEvent.Add([&](float) { calls.push_back("second"); });
    agent->DispatchAddGold(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    agent->DispatchAddGold(1);
    // The second raise runs "first" again, which adds another "late", yet only the one from the
    // raise before is called. Removing the used token a second time does no harm.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST_F(AgentTest, FloatingNumbersComeFromThePoolUnderTheUiParent) {
    // The %s is filled in by `make`, so the three prefabs differ only in name and the clone's name
    // tells which one was chosen. The text sits on a child, hence the lookups through
    // GetComponentInChildren.
    const char* label = R"({"name": "%s", "components": [{"type": "RectTransform"}],
        "children": [{"name": "text", "components": [{"type": "RichText"}]}]})";
    auto make = [label](const char* name) {
        char buf[512];
        std::snprintf(buf, sizeof buf, label, name);
        return std::string(buf);
    };
    Assets({{"bloodnum.prefab", make("bloodnum")},
            {"healthnum.prefab", make("healthnum")},
            {"burnnum.prefab", make("burnnum")}},
           0);
    EzPool* pool = Pool();
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->AddComponent<engine::Camera>();
    cam->transform()->SetPosition({0, 0, -10});
    engine::GameObject* ui = engine::GameObject::Create("uiPool");
    agent->uiPool = ui->AddComponent<engine::RectTransform>();
    // The mode matters: the same call in EditHero, at the end of this test, shows nothing.
    SetMode(BattleMode::Challenge);

    // Fixes the random offset at 0.25 within its range of -0.3 to 0.3, so x = 1 becomes 1.25 in
    // the journal.
    rng.Script({Draw::Float(-0.3f, 0.3f, 0.25f)});
    // The sign is dropped and the fraction cut off, not rounded: -37.8 shows as "37". The second
    // of the three flags gives the double size; with it false, the next number keeps scale 1.
    agent->ShowNum(-37.8f, {1, 0, 2}, false, true, false);
    // A failure must end the test here, because the first record is read next.
    ASSERT_EQ(spawns.size(), 1u)
        << "the agent journals the number, the pool's own request is not journalled again";
    EXPECT_EQ(spawns.records()[0].text, "37");
    EXPECT_FLOAT_EQ(spawns.records()[0].position.x, 1.25f);
    ASSERT_EQ(ui->transform()->childCount(), 1);
    engine::GameObject* num = ui->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(num->GetName(), "bloodnum(Clone)");
    EXPECT_EQ(num->GetComponentInChildren<engine::RichText>()->text(), "37");
    EXPECT_EQ(num->transform()->localScale(), engine::Vector3(2, 2, 2));
    EXPECT_EQ(pool->spawnedCounts[PoolType::UI], 1);

    // Burn wins over heal; a plain number has the ordinary size.
    rng.Expect(Draw::Float(-0.3f, 0.3f, 0));
    agent->ShowNum(5.9f, {}, true, false, true);
    engine::GameObject* burn = ui->transform()->GetChild(1)->gameObject();
    EXPECT_EQ(burn->GetName(), "burnnum(Clone)");
    EXPECT_EQ(burn->GetComponentInChildren<engine::RichText>()->text(), "5");
    EXPECT_EQ(burn->transform()->localScale(), engine::Vector3(1, 1, 1));

    // The editing modes show nothing, whatever the switch says.
    SetMode(BattleMode::EditHero);
    agent->ShowNum(5, {}, false, false, false);
    // Still the two numbers from before, so the call in the editing mode added nothing under the
    // UI parent.
    EXPECT_EQ(ui->transform()->childCount(), 2);
}

TEST_F(AgentTest, BattleSoundsAreTrimmedAndFollowTheSwitches) {
    Assets({{"boom.prefab", R"({"name": "boom"})"}}, 0);
    EzPool* pool = Pool();
    auto* audio = Vorlin::Audio::AudioManager::Instance();
    ASSERT_NE(audio, nullptr);

    // Spaces and the tab are cut from both ends before the name is used, so the journal and the
    // pool both know it as "boom".
    agent->TryPlaySound(" \tboom  ", {1, 2, 3});
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds.records()[0].name, "boom");
    EXPECT_EQ(sounds.records()[0].position, engine::Vector3(1, 2, 3));
    // The first sound is given one frame before the pool is checked; the later counts in this test
    // are read without a step.
    clock.Step(0.02f);
    EXPECT_EQ(pool->spawnedCounts[PoolType::Sound], 1);
    ASSERT_TRUE(pool->poolDictionary.contains("boom"));

    // Two requests that are dropped before the journal: a name that is empty once trimmed, and a
    // valid one while the battle UI is off. The journal therefore still holds one entry.
    agent->TryPlaySound("   ", {});
    agent->isInBattleUI = false;
    agent->TryPlaySound("boom", {});
    agent->isInBattleUI = true;
    EXPECT_EQ(sounds.size(), 1u);

    // This switch belongs to the audio manager, not the agent, and its effect is read from the
    // pool's count: it stays at 1 while sounds are off and moves to 2 once they are back.
    audio->SetIsSoundOn(false);
    agent->TryPlaySound("boom", {});
    EXPECT_EQ(pool->spawnedCounts[PoolType::Sound], 1) << "nothing plays while sounds are off";
    audio->SetIsSoundOn(true);
    agent->TryPlaySound("boom", {});
    EXPECT_EQ(pool->spawnedCounts[PoolType::Sound], 2);
}

TEST_F(AgentTest, TalliesAddTheSizeOfEachAmount) {
    // Amounts count by size whatever their sign, and repeated ids add up: 40 + 2.5 = 42.5 for id
    // 300.
    agent->CountDamage(UnitTeam::Friend, 300, -40);
    agent->CountDamage(UnitTeam::Friend, 300, 2.5f);
    agent->CountDamage(UnitTeam::Enemy, 100002, 7);
    // A team other than Friend lands in the enemy tally, which gives 7 + 1 = 8. The sums are exact
    // in binary, so the maps can be compared with plain equality.
    agent->CountDamage(UnitTeam::None, 100002, 1);
    EXPECT_EQ(agent->friendDamages, (std::map<int, float>{{300, 42.5f}}));
    EXPECT_EQ(agent->enemyDamages, (std::map<int, float>{{100002, 8}}));
}

TEST_F(AgentTest, ScriptView) {
    // `f` and `log` are globals on purpose: a later chunk must pass the very same function to
    // Remove, and another one reads the log. A local would be gone when this chunk ends.
    Run("log = {} local a = Battle.BattleAgent.Instance "
        "f = function(team, id, unitPos, killerId, killerPos) "
        "  log[#log + 1] = table.concat({team, id, unitPos, killerId, killerPos}, ',') end "
        "a.HeroDeadEvent:Add(f)");
    agent->DispatchHeroDead(UnitTeam::Enemy, 4, 1, 9, 3);
    Run("Battle.BattleAgent.Instance.HeroDeadEvent:Remove(f)");
    // Raised again after the removal: had the handler stayed, the log would hold the entry twice,
    // joined by a semicolon. The leading 1 in the entry is Enemy as the script sees it.
    agent->DispatchHeroDead(UnitTeam::Enemy, 4, 1, 9, 3);
    EXPECT_EQ(Run("return table.concat(log, ';')"), "1,4,1,9,3");

    agent->CountDamage(UnitTeam::Friend, 300, 12);
    // The tally is a float, and the script prints a whole float with its fraction, hence "12.0"
    // and not "12".
    EXPECT_EQ(Run("return Battle.BattleAgent.Instance.friendDamages[300]"), "12.0");
    EXPECT_EQ(
        Run("local a = Battle.BattleAgent.Instance a.atkFix = 2 a.showDamage = false a.isInBattleUI = false "
            "a:SetBattleReady(false) a:CountDamage(Battle.UnitTeam.Enemy, 5, -3) "
            "return a.enemyDamages[5]"),
        "3.0");
    // Read from C++ to show that the script's assignments reached the agent itself and not a copy.
    EXPECT_EQ(agent->atkFix, 2);
    EXPECT_FALSE(agent->showDamage || agent->isInBattleUI || agent->isReadyBattle);
    // The chunk before switched the battle UI off, so it has to be turned on again first or the
    // sound would be dropped. The name is trimmed on this path too.
    Run("Battle.BattleAgent.Instance.isInBattleUI = true Battle.BattleAgent.Instance:TryPlaySound(' hit ', "
        "Vector3(0, 0, 0))");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds.records()[0].name, "hit");
}
