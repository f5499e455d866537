// One whole round on the demo board, driven by the demo level script: bricks, buff cells and a volley of
// five balls from the Red turret, played headless at the fixed step until every ball has left the board.
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "brick/fixture/BrickFixture.h"
#include "engine/assets/ContentSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/IContactHandler2D.h"
#include "engine/script/ScriptState.h"
#include "support/TempDir.h"

using namespace bricktest;

namespace {

// Where the first ball met the bottom edge, seen beside the edge's own handler.
struct BottomWatch : engine::Behaviour, engine::IContactHandler2D {
    bool seen = false;
    float x = 0;
    void OnTriggerEnter2D(const engine::Ref<engine::Collider2D>& other) override {
        if (seen || !other || !other->GetComponent<BattleBrickBall>()) return;
        seen = true;
        x = other->transform()->position().x;
    }
};

class BrickRoundTest : public BrickBoard {};

TEST_F(BrickRoundTest, AScriptedRoundPoolsEveryBallOnceAndEndsOnceWithTheTowerAtTheFirstBottomContact) {
    auto* bottom = engine::GameObject::Find("Bottom")->AddComponent<BottomWatch>();
    attr->m_redPara = 40;
    attr->m_redExtraKill = 2;

    // Checks made when the round ends, before the level's own handler moves the rows.
    int rounds = 0;
    int stateAtRound = 0;
    float towerAtRound = 0;
    int scoreAtRound = 0;
    int damageAtRound = 0, hpLostAtRound = 0, deadAtRound = 0, cellsUsedAtRound = 0;
    std::map<Brick*, int> start;
    std::vector<BattleBrickBuff*> cells;
    mgr->NextRound.Add([&] {
        ++rounds;
        stateAtRound = mgr->GameState;
        towerAtRound = mgr->m_towerParent->position().x;
        scoreAtRound = mgr->GetScore();
        for (auto [b, hp] : start) {
            damageAtRound += hp - b->m_num;  // overkill included: a Red hit takes 3 off a brick of 1
            hpLostAtRound += hp - std::max(b->m_num, 0);
            deadAtRound += b->m_dead;
        }
        for (BattleBrickBuff* c : cells)
            cellsUsedAtRound += c->m_dead;
    });
    int shots = 0;
    mgr->ShotWhiteBall.Add([&] { ++shots; });

    auto& lua = Lua();
    std::string script, error;
    ASSERT_TRUE(engine::FolderContentSource(vtest::SourceDir() / "content")
                    .Read("scripts/brick/BrickLevel.lua", script, error))
        << error;
    lua.SetGlobal("BrickLevel", lua.DoString(script, "BrickLevel"));
    lua.DoString(
        "level = BrickLevel.New({balls = 5, tower = 3,\n"
        "  bricks = {{1, 1, 1, 4}, {2, 1, 2, 1}, {3, 1, 1, 2}, {4, 1, 2, 6}, {5, 1, 1, 1}, {6, 1, 2, 3},\n"
        "            {7, 1, 1, 2}, {8, 1, 2, 5}, {2, 3, 1, 1}, {4, 3, 1, 2}, {6, 3, 2, 1}, {8, 3, 1, 3},\n"
        "            {1, 5, 2, 2}, {3, 5, 1, 1}, {5, 5, 2, 4}, {7, 5, 1, 1}},\n"
        "  cells = {{2, 7, 1}, {5, 7, 8}, {7, 7, 4}, {3, 8, 6}, {6, 8, 5}}})",
        "level");
    for (const auto& b : grid->m_listBricks)
        start[b.Get()] = b->m_num;
    for (engine::Transform* c : grid->m_brickParent->children())
        if (auto* cell = c->gameObject()->GetComponent<BattleBrickBuff>()) cells.push_back(cell);
    ASSERT_EQ(start.size(), 16u);
    ASSERT_EQ(cells.size(), 5u);
    Frames(1);

    const engine::Vector3 aim = Screen({-1.3f, 8, 0});
    lua.DoString("level:Aim(Vector3(" + std::to_string(aim.x) + ", " + std::to_string(aim.y) +
                     ", 0)); shot = level:Shoot(Vector3(" + std::to_string(aim.x) + ", " +
                     std::to_string(aim.y) + ", 0))",
                 "shoot");
    ASSERT_EQ(lua.Global("shot").ToString(), "true");

    std::set<BattleBrickBall*> balls;
    const bool ended = FramesUntil(
        [&] {
            for (const auto& b : mgr->m_moveBall)
                balls.insert(b.Get());
            return rounds > 0;
        },
        50 * 60);
    ASSERT_TRUE(ended) << mgr->m_moveBall.size() << " balls still in flight\n" << Dump();
    Frames(50);

    EXPECT_EQ(rounds, 1);
    EXPECT_EQ(lua.DoString("return level.rounds").ToString(), "1");
    EXPECT_EQ(stateAtRound, GameStateConst::WaitBallDown);
    EXPECT_EQ(mgr->GameState, GameStateConst::Ready);
    EXPECT_EQ(shots, 5);

    // Every ball went back to the pool, once.
    EXPECT_GE(balls.size(), 5u);
    for (BattleBrickBall* b : balls)
        EXPECT_FALSE(b->gameObject()->activeInHierarchy());
    EXPECT_EQ(cache->IdleCount("BattleBrickBall"), int(balls.size()));

    ASSERT_TRUE(bottom->seen);
    EXPECT_FLOAT_EQ(towerAtRound, bottom->x);
    EXPECT_FLOAT_EQ(mgr->m_towerParent->position().x, bottom->x);

    // One DestoryItem per dead brick and per cell used, each cell index once.
    const int destroyed = std::stoi(lua.DoString("return #level.destroyed").ToString());
    EXPECT_EQ(destroyed, deadAtRound + cellsUsedAtRound);
    EXPECT_EQ(lua.DoString("local seen = {} for _, i in ipairs(level.destroyed) do "
                           "if seen[i] then return 'twice ' .. i end seen[i] = true end return 'once'")
                  .ToString(),
              "once");
    EXPECT_GT(deadAtRound, 0);
    EXPECT_GT(cellsUsedAtRound, 0);

    // The score is every contact's whole damage, beyond the hit points left.
    EXPECT_EQ(scoreAtRound, damageAtRound);
    EXPECT_GT(damageAtRound, hpLostAtRound) << "the round had no overkill to tell the two apart";
    EXPECT_EQ(Errors(), 0) << Dump();
    lua.DoString("level:Close()", "close");
}

}  // namespace
