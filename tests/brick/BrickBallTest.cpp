// Balls, the bottom edge and the buff cells: the Green ball's one bounce and the drop point, constant
// speed, clones, cells used up within one physics step, laser effects and the White-only buffs.
#include <cmath>
#include <string>
#include <vector>

#include "brick/fixture/BrickFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"

using namespace bricktest;
using engine::GameObject;
using engine::Vector3;

namespace {

// Tests put balls on a started board and then either run frames, so that walls, bottom and cells
// act through physics, or call a cell's OnTriggerEnter2D directly, which fixes the order and
// number of entries. The outcome is read from the manager's lists, the pool's idle counts and the
// indexes gathered in items.
class BrickBallTest : public BrickBoard {
protected:
    BrickBallTest() {
        StartGame();
        mgr->DestoryItem.Add([this](int i) { items.push_back(i); });
    }
    static engine::Ref<engine::Collider2D> ColliderOf(BattleBrickBall* b) {
        return b->GetComponent<engine::Collider2D>();
    }
    // Effects named "jiguang" out of the pool, under the manager.
    int Lasers() const {
        // Each child adds 0 or 1, and an effect that is switched off but still under the manager
        // is not counted.
        int n = 0;
        for (engine::Transform* c : mgr->transform()->children())
            n += c->gameObject()->GetName() == "jiguang" && c->gameObject()->activeSelf();
        return n;
    }
    std::vector<int> items;
};

TEST_F(BrickBallTest, AGreenBallBouncesOnceFromTheBottomAndFixesTheDropPointThenLeavesOnce) {
    BattleBrickBall* ball = Ball({1.25f, 1, 0}, {0, -15, 0}, BallType::Green);
    EXPECT_EQ(ball->m_bottomTime, 1);
    // From y 1 at 15 units a second the bottom is less than 0.1 s away, so an upward speed within
    // 20 frames has to come from the bounce. That bounce spends m_bottomTime, 1 to 0, and turns
    // the ball White, so the next pass of the bottom releases it.
    ASSERT_TRUE(FramesUntil([&] { return ball->CurSpeed().y > 0; }, 20));
    EXPECT_EQ(ball->m_ballType, BallType::White);
    EXPECT_EQ(ball->m_bottomTime, 0);
    EXPECT_TRUE(mgr->m_haveSetFirstDropPos);
    EXPECT_NEAR(mgr->m_dropPos.x, 1.25f, 1e-3);
    EXPECT_EQ(mgr->m_dropPos.y, 0);
    // Up to the top wall and back down: the second pass of the bottom lets it go.
    ASSERT_TRUE(FramesUntil([&] { return mgr->m_moveBall.empty(); }, 200)) << ball->transform()->position().y;
    EXPECT_FALSE(ball->m_init);
    EXPECT_FALSE(ball->gameObject()->activeInHierarchy());
    EXPECT_NEAR(mgr->m_dropPos.x, 1.25f, 1e-3);
    // The extra frames leave room for a late second return. The pool logs an error for an object
    // that is already idle, so one idle ball and no errors mean it was given back once.
    Frames(5);
    EXPECT_EQ(cache->IdleCount("BattleBrickBall"), 1);
    EXPECT_EQ(Errors(), 0) << Dump();
}

TEST_F(BrickBallTest, BallsKeepTheGameSpeedAndAStillBallStaysStill) {
    // The start speed {1, 1, 0} is only about 1.41 long and has to be brought to m_ballSpeed with
    // its direction kept. A zero speed has no direction to scale, so it must stay exactly zero.
    BattleBrickBall* moving = Ball({-2, 5, 0}, {1, 1, 0});
    BattleBrickBall* still = Ball({2, 5, 0}, {0, 0, 0});
    Frames(3);
    EXPECT_NEAR(moving->CurSpeed().Magnitude(), float(attr->m_ballSpeed), 1e-3);
    EXPECT_EQ(still->CurSpeed(), Vector3());
    EXPECT_EQ(still->transform()->position(), Vector3(2, 5, 0));
    EXPECT_TRUE(still->m_init);

    // A turn keeps the speed.
    moving->ChgForward(engine::Quaternion::Euler({0, 0, 90}));
    // Turning (a, a) by 90 degrees gives (-a, a), hence x equals minus y.
    const Vector3 v = moving->CurSpeed();
    EXPECT_NEAR(v.Magnitude(), float(attr->m_ballSpeed), 1e-3);
    EXPECT_NEAR(v.x, -v.y, 1e-3);
}

TEST_F(BrickBallTest, ACloneCellGivesEachWhiteBallOnePurpleClone) {
    BattleBrickBuff* cell = mgr->CreateBrickBuff(4, 6, BuffType::Clone, false);
    BattleBrickBall* white = Ball({0, 3, 0}, {0, 15, 0});
    BattleBrickBall* purple = Ball({0, 3, 0}, {0, 15, 0}, BallType::Purple);
    BattleBrickBall* green = Ball({0, 3, 0}, {0, 15, 0}, BallType::Green);
    // One draw is enough because only the first White entry may clone; the White ball's second
    // entry and the Purple and Green balls ask for none. The queued 90 is used as it is although
    // the range asked for is -30 to 30, and it turns (0, 15) into (-15, 0).
    draws.Queue({90});
    cell->OnTriggerEnter2D(ColliderOf(white));
    cell->OnTriggerEnter2D(ColliderOf(white));
    cell->OnTriggerEnter2D(ColliderOf(purple));
    cell->OnTriggerEnter2D(ColliderOf(green));
    ASSERT_EQ(mgr->m_moveBall.size(), 4u);
    BattleBrickBall* clone = mgr->m_moveBall.back().Get();
    EXPECT_EQ(clone->m_ballType, BallType::Purple);
    EXPECT_EQ(clone->transform()->position(), white->transform()->position());
    EXPECT_NEAR(clone->CurSpeed().x, -15, 1e-3);  // turned by the drawn 90 degrees
    EXPECT_EQ(draws.Count("float -30 30"), 1);
    // The used cell waits in the queue once and stays alive, so another White ball can still be
    // cloned by it. m_haveCreateClone is what keeps the same ball from getting a second clone.
    EXPECT_EQ(mgr->m_waitRemoveBuff.size(), 1u);
    EXPECT_EQ(cell->m_haveCreateClone.size(), 1u);
    EXPECT_FALSE(cell->m_dead);
}

TEST_F(BrickBallTest, AnAddBallCellIsUsedByTheFirstBallOfAStep) {
    BattleBrickBuff* cell = mgr->CreateBrickBuff(4, 6, BuffType::AddBall, false);
    int added = 0;
    mgr->BallNumAdd.Add([&] { ++added; });
    // The cell's centre is (-0.5, 5.5). The balls start 0.4 to either side of it, inside the unit
    // cell, and fly at each other, so both contacts belong to the same step and the second one
    // meets a cell that is already used up.
    const Vector3 at = grid->GetPos(4, 6);
    Ball(at - Vector3(0.4f, 0, 0), {15, 0, 0});
    Ball(at + Vector3(0.4f, 0, 0), {-15, 0, 0});
    Frames(3);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(mgr->BallNum, 2);
    EXPECT_EQ(items, (std::vector<int>{4 + 48 - 8}));
    EXPECT_TRUE(cell->m_dead);
    EXPECT_FALSE(cell->gameObject()->activeInHierarchy());
    EXPECT_EQ(sounds, (std::vector<std::string>{"sfx_bricksburst_1"}));
    // Unlike a clone cell, this one goes at the moment of use, so it must not also wait for the
    // end of the round.
    EXPECT_TRUE(mgr->m_waitRemoveBuff.empty());
    EXPECT_EQ(Errors(), 0) << Dump();
}

TEST_F(BrickBallTest, ACrossLaserDamagesOnEveryEntryButShowsItsEffectOnceASecond) {
    BattleBrickBuff* cell = mgr->CreateBrickBuff(3, 4, BuffType::CrossLaser, false);
    Brick* inRow = mgr->CreateBrick(7, 4, 1, 5, false);
    Brick* inColumn = mgr->CreateBrick(3, 9, 1, 5, false);
    Brick* elsewhere = mgr->CreateBrick(6, 6, 1, 5, false);
    BattleBrickBall* ball = Ball({-3, 2, 0}, {0, 0, 0});
    // Three entries ten frames apart all fall within the first second: each takes a point, 5 to 2,
    // while the pair of effects is made once.
    for (int i = 0; i < 3; ++i) {
        cell->OnTriggerEnter2D(ColliderOf(ball));
        Frames(10);
    }
    EXPECT_EQ(inRow->m_num, 2);
    EXPECT_EQ(inColumn->m_num, 2);
    EXPECT_EQ(elsewhere->m_num, 5);
    EXPECT_EQ(Lasers(), 2);  // one vertical and one horizontal
    std::vector<Vector3> where;
    // The cell's centre is (-1.5, 7.5). The vertical effect takes its x and sits at y 0; the
    // horizontal one takes its y and starts at x -5.5, left of the board.
    for (engine::Transform* c : mgr->transform()->children())
        if (c->gameObject()->GetName() == "jiguang") where.push_back(c->position());
    EXPECT_EQ(where, (std::vector<Vector3>{{-1.5f, 0, 0}, {-5.5f, 7.5f, 0}}));
    EXPECT_EQ(mgr->m_waitRemoveBuff.size(), 1u);
    Frames(25);  // a second after the first entry
    EXPECT_FALSE(cell->m_isplayLaszer);
    EXPECT_EQ(Lasers(), 0);
    // With the flag down again a fourth entry shows a new pair, and takes its point as before.
    cell->OnTriggerEnter2D(ColliderOf(ball));
    EXPECT_EQ(Lasers(), 2);
    EXPECT_EQ(inRow->m_num, 1);
}

TEST_F(BrickBallTest, TypeBuffsActOnWhiteBallsOnlyAndDeflectionOnAny) {
    struct Case {
        int buff, ballType, becomes;
        bool queued;
    };
    const Case cases[] = {
        {BuffType::BounceOne, BallType::White, BallType::Green, true},
        {BuffType::AddAttack, BallType::White, BallType::Red, true},
        {BuffType::MakeColorFul, BallType::White, BallType::Colorful, true},
        {BuffType::AddAttack, BallType::Green, BallType::Green, false},
        {BuffType::MakeColorFul, BallType::Red, BallType::Red, false},
        {BuffType::ChgForward, BallType::Red, BallType::Red, true},
        {42, BallType::White, BallType::White, false},
    };
    for (const Case& c : cases) {
        // Tells the rows apart in a failure message: MakeColorFul, 9, on a Red ball, 4, reads 94.
        SCOPED_TRACE(c.buff * 10 + c.ballType);
        mgr->RestartGame(1);
        // The restart above empties the queue, so each row counts from zero. The pool has no
        // template for kind 42, so that row is made as kind 1 and relabelled afterwards.
        BattleBrickBuff* cell = mgr->CreateBrickBuff(2, 2, c.buff <= 9 ? c.buff : 1, false);
        if (c.buff > 9) cell->SetData(2, 2, c.buff);  // a kind no cell has
        BattleBrickBall* ball = Ball({0, 3, 0}, {0, 15, 0}, c.ballType);
        if (c.buff == BuffType::ChgForward) draws.Queue({-90});
        cell->OnTriggerEnter2D(ColliderOf(ball));
        EXPECT_EQ(ball->m_ballType, c.becomes);
        EXPECT_EQ(mgr->m_waitRemoveBuff.size(), c.queued ? 1u : 0u);
        if (c.buff == BuffType::ChgForward) {
            EXPECT_NEAR(ball->CurSpeed().x, 15, 1e-3);
        }
    }
    // The single queued draw has been used, so deflection did act on the Red ball.
    EXPECT_EQ(draws.pending(), 0u);
}

}  // namespace
