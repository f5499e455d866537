// The board and its bricks: cell positions, the colour ramp, contacts by ball type and the score they give,
// laser walks, the hit sound's interval and the flash, and clearing the board.
#include <string>
#include <vector>

#include "brick/fixture/BrickFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/TextMesh.h"

using namespace bricktest;
using engine::Color;
using engine::Vector3;

namespace {

// Bricks are made at known cells of a started board and then hit by real balls, by ChgNum or
// OneKill, or by a laser walk. Every death reports its cell index through DestoryItem into items,
// while damage goes to the manager's score, so the tests can check the two apart.
class BrickBoardTest : public BrickBoard {
protected:
    BrickBoardTest() {
        StartGame();
        // Subscribed before anything a test adds, so an index is recorded before a later handler
        // reacts to the same death.
        mgr->DestoryItem.Add([this](int i) { items.push_back(i); });
    }
    std::vector<int> items;
};

TEST_F(BrickBoardTest, CellsAreUnitSquaresBelowTheTopLeftCornerAndBricksSlideInFromTheTop) {
    EXPECT_FLOAT_EQ(grid->m_cellWidth, 1);
    EXPECT_FLOAT_EQ(grid->m_cellHeight, 1);
    EXPECT_FLOAT_EQ(grid->m_endZ, -0.5f);
    // Positions are cell centres: half a unit in from the corner at (-4, 11), then one unit right
    // per column and one down per row, so (8, 10) is (-3.5 + 7, 10.5 - 9).
    EXPECT_EQ(grid->GetPos(1, 1), Vector3(-3.5f, 10.5f, 0));
    EXPECT_EQ(grid->GetPos(8, 10), Vector3(3.5f, 1.5f, 0));

    Brick* now = mgr->CreateBrick(2, 3, 1, 5, false);
    Brick* sliding = mgr->CreateBrick(6, 4, 2, 9, true);
    EXPECT_EQ(now->transform()->position(), grid->GetPos(2, 3));
    // Cell indexes run along the rows, eight to a row and from 1: x + 8 * y - 8 gives 18 here.
    EXPECT_EQ(now->m_index, 2 + 24 - 8);
    EXPECT_EQ(now->m_textNum->text(), "5");
    // A sliding brick already has its column's x but starts at the board's top edge, y 11, and
    // needs frames to arrive.
    EXPECT_EQ(sliding->transform()->position(), Vector3(1.5f, 11, 0));
    Frames(16);
    EXPECT_EQ(sliding->transform()->position(), grid->GetPos(6, 4));
    EXPECT_EQ(grid->m_listBricks.size(), 2u);

    sliding->MoveDown(0.2f);
    Frames(11);
    // Moving down one row must change the row, the index derived from it and the position
    // together; a stale index would report the wrong cell on death.
    EXPECT_EQ(sliding->m_YIndex, 5);
    EXPECT_EQ(sliding->m_index, 6 + 40 - 8);
    EXPECT_EQ(sliding->transform()->position(), grid->GetPos(6, 5));
}

TEST_F(BrickBoardTest, TheColourRampFollowsItsBands) {
    struct Case {
        int num, r, g, b;
    };
    // Components are not clamped. Blue rises 5 a point from 150 at 0, so -5 gives 125 and 10 gives
    // 200; above 100 it falls 5 a point, so 150 gives 200 - 250 = -50. The ramp repeats at 280,
    // which has the colour of 0.
    const Case cases[] = {{280, 200, 0, 150}, {0, 200, 0, 150},   {10, 200, 0, 200}, {50, 0, 0, 200},
                          {100, 0, 250, 200}, {101, 0, 200, 195}, {-5, 200, 0, 125}, {150, 0, 200, -50},
                          {250, 200, -50, 0}, {279, 200, 0, 145}};
    for (const Case& c : cases) {
        const Color got = Brick::GetBrickColor(c.num);
        EXPECT_NEAR(got.r * 255, c.r, 1e-3) << c.num;
        EXPECT_NEAR(got.g * 255, c.g, 1e-3) << c.num;
        EXPECT_NEAR(got.b * 255, c.b, 1e-3) << c.num;
        EXPECT_EQ(got.a, 1) << c.num;
    }
}

TEST_F(BrickBoardTest, ContactsTakeHitPointsByBallTypeAndScoreTheWholeDamage) {
    struct Case {
        int ballType, hp, extraKill;
        int score, left;
    };
    // Score counts the damage dealt, not the points the brick had left: Red deals 1 + 2 = 3 to a
    // brick with 1 point and scores 3. White ignores the extra, and Colorful takes all 7 at once.
    const Case cases[] = {
        {BallType::White, 3, 2, 1, 2},
        {BallType::Red, 1, 2, 3, 0},
        {BallType::Colorful, 7, 2, 7, 0},
        {BallType::Purple, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ballType);
        mgr->RestartGame(1);
        items.clear();
        sounds.clear();
        attr->m_redExtraKill = c.extraKill;
        Brick* b = mgr->CreateBrick(4, 5, 1, c.hp, false);
        // Column 4 is centred on x -0.5, so the ball flies straight up into the brick, whose
        // centre is at y 6.5.
        Ball({-0.5f, 2, 0}, {0, 15, 0}, c.ballType);
        ASSERT_TRUE(FramesUntil([&] { return mgr->GetScore() > 0; }, 50)) << Dump();
        EXPECT_EQ(mgr->GetScore(), c.score);
        if (c.left > 0) {
            EXPECT_EQ(b->m_num, c.left);
            EXPECT_TRUE(b->m_isPlayHitEffect);
            EXPECT_TRUE(items.empty());
            EXPECT_EQ(b->m_textNum->text(), std::to_string(c.left));
            EXPECT_EQ(sounds.size(), 1u);
        } else {
            EXPECT_TRUE(b->m_dead);
            EXPECT_EQ(items, (std::vector<int>{4 + 40 - 8}));
            EXPECT_TRUE(grid->m_listBricks.empty());
            EXPECT_FALSE(b->gameObject()->activeInHierarchy());
            // A deadly hit plays the destruction sound alone, without the ordinary hit sound, and
            // starts the shake.
            EXPECT_EQ(sounds, (std::vector<std::string>{"hit_main_turret_2_1"}));
            EXPECT_TRUE(mgr->m_isShake);
        }
        Frames(60);
        EXPECT_EQ(mgr->GetScore(), c.score);  // one contact, one score
    }
    EXPECT_EQ(Errors(), 0) << Dump();
}

TEST_F(BrickBoardTest, ACrossLaserHitsItsRowAndColumnOnceAndSkipsBricksThatDiedMeanwhile) {
    struct At {
        int x, y, hp;
    };
    // The laser at (3, 4) reaches bricks with x 3 or y 4. The fifth brick is in both lines but
    // loses one point only, 2 to 1; the sixth is in neither and keeps 2.
    const At at[] = {{3, 1, 2}, {3, 7, 2}, {1, 4, 2}, {8, 4, 2}, {3, 4, 2}, {5, 5, 2}, {6, 4, 1}};
    std::vector<Brick*> b;
    for (const At& a : at)
        b.push_back(mgr->CreateBrick(a.x, a.y, 1, a.hp, false));
    // The first death's handler kills a brick the walk has still to reach.
    mgr->DestoryItem.Add([&](int index) {
        if (index == b[6]->m_index) b[2]->OneKill();
    });
    grid->ChgNumByLaser(3, 4, 3);
    // The last brick dies first and its handler kills the third, which still has both its points.
    // The score is therefore 1 for the first death, 2 for the second and 1 for each of the four
    // survivors hit.
    EXPECT_EQ(items, (std::vector<int>{b[6]->m_index, b[2]->m_index}));
    EXPECT_EQ(mgr->GetScore(), 1 + 2 + 4);
    const int left[] = {1, 1, 0, 1, 1, 2, 0};
    for (size_t i = 0; i < b.size(); ++i)
        EXPECT_EQ(b[i]->m_num, left[i]) << i;
    EXPECT_EQ(grid->m_listBricks.size(), 5u);

    grid->ChgNumByLaser(3, 4, 4);  // no such laser
    EXPECT_EQ(mgr->GetScore(), 7);
}

TEST_F(BrickBoardTest, HitsWithinTheIntervalPlayOneSoundAndEachRestartsTheFlash) {
    Brick* b = mgr->CreateBrick(2, 2, 1, 20, false);
    for (int i = 0; i < 3; ++i) {
        b->ChgNum(-1);
        // Every hit sets the flash back to its start, even when the sound is held back.
        EXPECT_EQ(b->m_playHitEffectTime, 0);
        Frames(2);
    }
    EXPECT_EQ(sounds.size(), 1u);
    // The upper bound is exclusive: the draw gives 1 or 2, matching the two sound names. A hit
    // without a sound draws nothing.
    EXPECT_EQ(draws.Count("int 1 3"), 1);
    EXPECT_TRUE(sounds[0] == "sfx_hitbricks_1" || sounds[0] == "sfx_hitbricks_2") << sounds[0];
    EXPECT_GT(b->material->GetFloat("_Metallic"), 0);
    Frames(10);  // past the curve's last key (0.2 s)
    EXPECT_FALSE(b->m_isPlayHitEffect);
    EXPECT_EQ(b->material->GetFloat("_Metallic"), 0);
    b->ChgNum(-1);
    EXPECT_EQ(sounds.size(), 2u);
    // 20 less the three quick hits and this one; the material's colour has to follow the new
    // number.
    EXPECT_EQ(b->m_num, 16);
    EXPECT_EQ(b->material->color(), Brick::GetBrickColor(16));
}

TEST_F(BrickBoardTest, ClearingTheBoardRaisesNothingAndScoresNothing) {
    mgr->CreateBrick(1, 1, 1, 3, false);
    mgr->CreateBrick(2, 1, 2, 3, true);
    BattleBrickBuff* cell = mgr->CreateBrickBuff(3, 1, BuffType::Clone, false);
    grid->DisposeAllObjects();
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(mgr->GetScore(), 0);
    EXPECT_TRUE(grid->m_listBricks.empty());
    EXPECT_EQ(grid->m_brickParent->childCount(), 0);
    EXPECT_TRUE(cell->m_dead);
    // The two bricks and the cell are each back under their own pool name, made of a prefix and
    // the kind.
    EXPECT_EQ(cache->IdleCount("Brick1") + cache->IdleCount("Brick2") + cache->IdleCount("BattleBrickBuff4"),
              3);
    // A dead brick stays dead whoever asks again.
    Brick* b = mgr->CreateBrick(1, 1, 1, 1, false);
    // Only this call may kill, score and report. The pool hands out idle objects first, so this is
    // the brick cleared above, and its dead state must have been reset for the hit to count.
    b->ChgNum(-1);
    b->ChgNum(-1);
    b->OneKill();
    EXPECT_EQ(items.size(), 1u);
    EXPECT_EQ(mgr->GetScore(), 1);
    EXPECT_EQ(Errors(), 0) << Dump();
}

TEST_F(BrickBoardTest, AMissingTemplateInAContactIsLoggedAndTheStepsOtherContactsStillArrive) {
    cache->m_templateDic.erase("BrickBurst");
    Brick* dying = mgr->CreateBrick(2, 5, 1, 1, false);
    Brick* hit = mgr->CreateBrick(7, 5, 1, 4, false);
    // Both balls start at the same height below bricks of the same row, so the two contacts arrive
    // in one step. The failed effect must stop neither the dying brick's report and score nor the
    // other brick's loss of a point.
    Ball({grid->GetPos(2, 5).x, 5, 0}, {0, 15, 0});
    Ball({grid->GetPos(7, 5).x, 5, 0}, {0, 15, 0});
    ASSERT_TRUE(FramesUntil([&] { return dying->m_dead; }, 30));
    EXPECT_EQ(hit->m_num, 3);
    EXPECT_EQ(LogCount("No this Prefab BrickBurst"), 1) << Dump();
    EXPECT_EQ(items, (std::vector<int>{dying->m_index}));
    EXPECT_EQ(mgr->GetScore(), 2);
}

}  // namespace
