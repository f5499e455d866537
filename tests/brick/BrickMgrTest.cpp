// The manager: the ball type roll, the volley and its flags, the way out of a volley, restarts, turrets,
// firing limits and aiming over the UI.
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "brick/fixture/BrickFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Screen.h"
#include "engine/script/ScriptState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace bricktest;
using engine::GameObject;
using engine::Vector3;

namespace {

// Unlike the ball and board tests, nothing is started here in advance: each test picks its own
// ball count and turret, and some must set the tower's place or the ball speed before StartGame. A
// volley then goes from Ready through ShotBall to WaitBallDown, and back to Ready once no ball is
// flying. The tests follow GameState along that path and compare the balls in flight by type and
// order.
class BrickMgrTest : public BrickBoard {
protected:
    // Straight up the middle of the board.
    Vector3 Up() const { return Screen({0, 8, 0}); }
    // Types in launch order; a reference that has gone null shows as -1 instead of being followed.
    std::vector<int> MovingTypes() const {
        std::vector<int> t;
        for (const auto& b : mgr->m_moveBall)
            t.push_back(b ? b->m_ballType : -1);
        return t;
    }
};

// One row of the roll: the turret, its threshold, the numbers the generator will hand out and the
// type that must come back.
struct RollCase {
    int tower;
    int para;
    std::vector<double> draws;  // empty: the turret draws nothing
    int expected;
};

TEST_F(BrickMgrTest, TheBallTypeRollGivesTheSpecialTypeAtOrBelowTheThreshold) {
    StartGame();
    // A draw equal to the threshold still counts as special: 20 against 20 gives Red, 21 gives
    // White. Draws run from 0 to 99, so 99 always hits and -1 never does. Turrets 2 and 4 give
    // White without drawing, even at 99.
    const RollCase cases[] = {
        {1, 0, {0}, BallType::Green},  {1, 0, {1}, BallType::White}, {1, 99, {99}, BallType::Green},
        {1, -1, {0}, BallType::White}, {3, 20, {20}, BallType::Red}, {3, 20, {21}, BallType::White},
        {2, 99, {}, BallType::White},  {4, 99, {}, BallType::White},
    };
    for (const RollCase& c : cases) {
        mgr->m_mainTowerType = c.tower;
        // Both thresholds get the same value, so a row need not say which of them its turret
        // reads.
        attr->m_greenPara = attr->m_redPara = c.para;
        // Forgets the calls of the row before, so the count below belongs to this row alone.
        draws.Clear();
        draws.Queue(c.draws);
        EXPECT_EQ(mgr->GetBallType(), c.expected) << "turret " << c.tower << " para " << c.para;
        EXPECT_EQ(draws.Count("int 0 100"), int(c.draws.size())) << "turret " << c.tower;
    }
    // From the seeded generator: a threshold of 0 still hits about 1 roll in 100, 99 always, -1 never.
    mgr->m_mainTowerType = 1;
    // At threshold 0 about 100 of 10000 rolls are expected, with a standard deviation near 10, so
    // the band 60 to 140 allows some four deviations either way. The other two rows leave no room
    // for chance.
    for (auto [para, low, high] : {std::tuple{0, 60, 140}, {99, 10000, 10000}, {-1, 0, 0}}) {
        attr->m_greenPara = para;
        int green = 0;
        for (int i = 0; i < 10000; ++i)
            green += mgr->GetBallType() == BallType::Green;
        EXPECT_GE(green, low) << para;
        EXPECT_LE(green, high) << para;
    }
}

TEST_F(BrickMgrTest, AllRedVolleysStillDrawTheRollAndThePurpleExtra) {
    for (int tower : {1, 4}) {
        SCOPED_TRACE(tower);
        // The second pass keeps the started game and only restarts it and changes the turret.
        if (tower == 1)
            StartGame(3, 1);
        else
            mgr->RestartGame(3), mgr->SetTowerType(4);
        // With 99 every roll would give Green, so Red balls can only come from m_isAllRedBall. The
        // draws must still happen: skipping them would shift every later number of the generator.
        attr->m_greenPara = 99;
        attr->m_purplePara = 99;
        mgr->m_isAllRedBall = true;
        draws.Clear();
        ASSERT_TRUE(mgr->ShotBall(Up()));
        Frames(3);
        EXPECT_EQ(mgr->GameState, GameStateConst::WaitBallDown);
        // A volley that runs to its end uses the flag up; one cut short by JumpGame keeps it.
        EXPECT_FALSE(mgr->m_isAllRedBall);
        if (tower == 1) {
            EXPECT_EQ(draws.Count("int 0 100"), 3);
            EXPECT_EQ(MovingTypes(), (std::vector<int>{4, 4, 4}));
        } else {
            // Per ball: the purple roll, then the angle of the extra ball.
            EXPECT_EQ(draws.Count("int 0 100"), 3);
            EXPECT_EQ(draws.Count("float -30 30"), 3);
            // Each Red ball is followed at once by its Purple extra, not all extras at the end.
            EXPECT_EQ(MovingTypes(), (std::vector<int>{4, 3, 4, 3, 4, 3}));
        }
        mgr->JumpGame();
    }
}

TEST_F(BrickMgrTest, AVolleyOfNoBallsEndsAtOnceAndTheNextFrameStartsTheNextRound) {
    StartGame(0);
    int rounds = 0;
    mgr->NextRound.Add([&] { ++rounds; });
    mgr->m_dropPos = {2, 0, 0};  // as a previous round left it
    // With nothing to launch, the volley is over before ShotBall returns: the state has already
    // moved on and no routine is left running. The next frame finds no ball in flight and starts
    // the round, which puts the tower at the drop point.
    ASSERT_TRUE(mgr->ShotBall(Up()));
    EXPECT_EQ(mgr->GameState, GameStateConst::WaitBallDown);
    EXPECT_TRUE(mgr->m_shotBallRoutine.IsNull());
    Frames(1);
    EXPECT_EQ(rounds, 1);
    EXPECT_EQ(mgr->GameState, GameStateConst::Ready);
    EXPECT_EQ(mgr->m_towerParent->position().x, 2);
    // Back in Ready, further frames must not raise the round again.
    Frames(3);
    EXPECT_EQ(rounds, 1);
}

TEST_F(BrickMgrTest, AFirstRoundWithoutABottomContactLeavesTheTowerWhereItStands) {
    // Placed away from the origin before the start, so a drop point left at zero would show up as
    // a jump to x 0.
    mgr->m_towerParent->SetPosition({1.5f, 0, 0});
    StartGame(3);
    ASSERT_TRUE(mgr->ShotBall(Up()));
    mgr->JumpGame();  // before any ball came down
    Frames(1);
    EXPECT_EQ(mgr->GameState, GameStateConst::Ready);
    EXPECT_EQ(mgr->m_towerParent->position(), Vector3(1.5f, 0, 0));
}

TEST_F(BrickMgrTest, JumpGameKeepsTheVolleyFlagsAndPoolsTheBalls) {
    StartGame(5);
    mgr->m_isAllRedBall = true;
    mgr->m_AddPurpleNum = 2;
    ASSERT_TRUE(mgr->ShotBall(Up()));
    Frames(1);
    // The first ball leaves inside ShotBall and another in each frame, so two of the five are out
    // and m_shotBallNum still holds 3.
    ASSERT_EQ(mgr->m_moveBall.size(), 2u);
    // A copy, because JumpGame empties the manager's own list.
    std::vector<engine::Ref<BattleBrickBall>> launched = mgr->m_moveBall;
    mgr->JumpGame();
    EXPECT_TRUE(mgr->m_moveBall.empty());
    EXPECT_EQ(mgr->GameState, GameStateConst::WaitBallDown);
    for (const auto& b : launched)
        EXPECT_FALSE(b->gameObject()->activeInHierarchy());
    EXPECT_EQ(cache->IdleCount("BattleBrickBall"), 2);
    EXPECT_TRUE(mgr->m_isAllRedBall);
    EXPECT_EQ(mgr->m_AddPurpleNum, 2);
    EXPECT_EQ(mgr->m_shotBallNum, 3);
    Frames(5);
    EXPECT_EQ(mgr->GameState, GameStateConst::Ready);
    EXPECT_EQ(cache->IdleCount("BattleBrickBall"), 2);  // the stopped volley launches nothing more

    // In WaitBallDown it only pools what flies.
    mgr->m_isAllRedBall = false;
    mgr->m_AddPurpleNum = 0;
    mgr->BallNum = 1;
    ASSERT_TRUE(mgr->ShotBall(Up()));
    Frames(1);
    ASSERT_EQ(mgr->GameState, GameStateConst::WaitBallDown);
    mgr->JumpGame();
    EXPECT_EQ(mgr->GameState, GameStateConst::WaitBallDown);
    EXPECT_TRUE(mgr->m_moveBall.empty());
}

TEST_F(BrickMgrTest, RestartDuringAVolleyStopsItAndStartsOverOnTheSameObjects) {
    StartGame(5);
    // This block and the running volley give the restart something to undo: a brick, a cell, the
    // warning, a hidden turret, a score and balls in flight.
    mgr->CreateBrick(2, 3, 1, 4, false);
    mgr->CreateBrickBuff(5, 5, BuffType::AddBall, false);
    mgr->m_warnObj->SetActive(true);
    mgr->ShowTowerBomb();
    mgr->AddScore(12);
    mgr->m_isAllRedBall = true;
    ASSERT_TRUE(mgr->ShotBall(Up()));
    Frames(1);
    int items = 0;
    // Clearing the board is not a destruction, so the brick and the cell must go without a report.
    mgr->DestoryItem.Add([&](int) { ++items; });
    mgr->RestartGame(3);
    EXPECT_TRUE(mgr->m_moveBall.empty());
    EXPECT_TRUE(grid->m_listBricks.empty());
    EXPECT_EQ(grid->m_brickParent->childCount(), 0);
    EXPECT_EQ(items, 0);
    EXPECT_EQ(mgr->GetScore(), 0);
    EXPECT_EQ(mgr->BallNum, 3);
    EXPECT_FALSE(mgr->m_warnObj->activeSelf());
    EXPECT_TRUE(mgr->m_towerParent->GetChild(1)->gameObject()->activeSelf());
    EXPECT_TRUE(mgr->m_isAllRedBall);  // kept, as the scripts expect
    // Three balls were still to come at one a frame, so a routine that had survived the restart
    // would show itself within these frames.
    Frames(10);
    EXPECT_TRUE(mgr->m_moveBall.empty());
    EXPECT_EQ(mgr->GameState, GameStateConst::Ready);
    EXPECT_EQ(Errors(), 0) << Dump();
}

TEST_F(BrickMgrTest, ShotWhiteBallIsRaisedOncePerMainVolleyBallWhateverItsType) {
    StartGame(4, 1);
    // At this threshold turret 1 turns every main ball Green, and ShotWhiteBall must be raised for
    // them all the same.
    attr->m_greenPara = 99;
    mgr->m_AddPurpleNum = 2;
    mgr->m_leftPurpleNum = 5;
    int shots = 0;
    mgr->ShotWhiteBall.Add([&] { ++shots; });
    ASSERT_TRUE(mgr->ShotBall(Up()));
    // Four main balls and two extras need the call itself and five frames. The extras come last,
    // raise no event and are taken from both m_AddPurpleNum and m_leftPurpleNum, 5 to 3.
    Frames(6);
    EXPECT_EQ(shots, 4);
    EXPECT_EQ(mgr->m_shotBallNum, 0);
    EXPECT_EQ(mgr->m_leftPurpleNum, 3);
    EXPECT_EQ(mgr->m_AddPurpleNum, 0);
    EXPECT_EQ(MovingTypes(), (std::vector<int>{2, 2, 2, 2, 3, 3}));
}

TEST_F(BrickMgrTest, NextRoundHandlersRunInWaitBallDownAfterTheTowerMovedAndTheCellsWent) {
    StartGame(1);
    BattleBrickBuff* cell = mgr->CreateBrickBuff(4, 6, BuffType::ChgForward, false);
    mgr->AddWait4DisposeBuff(cell);
    // Queued twice on purpose: the cell may be disposed of and reported only once.
    mgr->AddWait4DisposeBuff(cell);
    mgr->CheckSetFirstDopPos({-2, 7, 3});
    std::vector<std::string> seen;
    mgr->DestoryItem.Add([&](int i) { seen.push_back("item " + std::to_string(i)); });
    mgr->NextRound.Add([&] {
        seen.push_back("round state " + std::to_string(mgr->GameState) + " x " +
                       std::to_string(int(mgr->m_towerParent->position().x)) + " cell dead " +
                       std::to_string(cell->m_dead));
    });
    // Set by hand with no ball in flight, so the next frame goes straight to the end of the round.
    mgr->GameState = GameStateConst::WaitBallDown;
    Frames(1);
    // The order matters to handlers: the cell at 4 + 48 - 8 = 44 is gone and the tower stands at x
    // -2 before they run, while the state is still 6, WaitBallDown. Ready comes only after them.
    EXPECT_EQ(seen, (std::vector<std::string>{"item 44", "round state 6 x -2 cell dead 1"}));
    EXPECT_EQ(mgr->GameState, GameStateConst::Ready);
    EXPECT_TRUE(mgr->m_waitRemoveBuff.empty());
}

TEST_F(BrickMgrTest, ASecondTurretReplacesTheFirstInTheAnchorsSecondPlace) {
    StartGame(1, 1);
    GameObject* first = mgr->m_towerParent->GetChild(1)->gameObject();
    EXPECT_EQ(first->GetName(), "BattleBrickTurret1");
    mgr->SetTowerType(2);
    // The turret has to stay at index 1, because other code and tests find it by that place. The
    // old one goes back to the pool, not just out of sight.
    ASSERT_EQ(mgr->m_towerParent->childCount(), 2);
    GameObject* second = mgr->m_towerParent->GetChild(1)->gameObject();
    EXPECT_EQ(second->GetName(), "BattleBrickTurret2");
    EXPECT_EQ(cache->IdleCount("BattleBrickTurret1"), 1);
    ASSERT_FALSE(mgr->m_towerRotateTr.IsNull());
    // The part that turns must belong to the new turret, or aiming would rotate the pooled one.
    EXPECT_TRUE(mgr->m_towerRotateTr->IsChildOf(second->transform()));
    EXPECT_EQ(mgr->m_mainTowerType, 2);

    mgr->ShowTowerBomb();
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(sounds, (std::vector<std::string>{"hit_main_turret_2_1"}));
    mgr->RestartGame(1);
    EXPECT_TRUE(second->activeSelf());

    // An unknown kind raises the pool's error and leaves the turret standing.
    EXPECT_THROW(mgr->SetTowerType(7), std::runtime_error);
    EXPECT_EQ(mgr->m_towerParent->GetChild(1)->gameObject(), second);
}

TEST_F(BrickMgrTest, ShotsAtOrBelowTheTowerLineOrOffTheGroundDoNotFire) {
    StartGame(1);
    // Just under the tower's line, well under it, and a screen point that does not land on the
    // ground; none of them may change the state.
    for (Vector3 screen : {Screen({3, -0.01f, 0}), Screen({-3, -2, 0}), Vector3{0, 0, 0}}) {
        EXPECT_FALSE(mgr->ShotBall(screen)) << screen.x << " " << screen.y;
        EXPECT_EQ(mgr->GameState, GameStateConst::Ready);
    }
    EXPECT_TRUE(mgr->m_moveBall.empty());
    EXPECT_TRUE(mgr->ShotBall(Screen({3, 0.05f, 0})));
    EXPECT_EQ(mgr->GameState, GameStateConst::ShotBall);
    // Fired along the aim at the game's speed, from half a unit out.
    ASSERT_EQ(mgr->m_moveBall.size(), 1u);
    const Vector3 v = mgr->m_moveBall[0]->CurSpeed();
    EXPECT_NEAR(v.Magnitude(), float(attr->m_ballSpeed), 1e-3);
    // Read before any frame runs, so the ball is still at its launch point. The aim rises only
    // 0.05 over 3 units, so half a unit along it is about 0.4999 in x.
    EXPECT_NEAR(mgr->m_moveBall[0]->transform()->position().x, 0.5f, 1e-3);
}

TEST_F(BrickMgrTest, AimingOverTheUIBlocksTheShot) {
    engine::Screen::SetResolution(1920, 1080);
    StartGame(1);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    GameObject* panel = GameObject::Create("Panel", canvas->transform());
    panel->AddComponent<engine::Image>();
    panel->GetComponent<engine::RectTransform>()->SetSizeDelta({400, 400});  // around the screen's centre
    // The pointer is over the panel, but the aim passed in is the same as in the second half, so
    // only the UI under the pointer can block the shot. The frame lets the UI take in the move.
    engine::InputSystem::Get()->MouseMove({960, 540});
    Frames(1);

    const engine::LineRenderer* line = op->m_lineRender.Get();
    // SetFinger decides m_canShot and ShotBall obeys it, so the aim has to be refreshed after the
    // pointer leaves the panel and before firing.
    mgr->SetFinger(Up());
    EXPECT_FALSE(mgr->m_canShot);
    EXPECT_FALSE(line->gameObject()->activeSelf());
    EXPECT_FALSE(mgr->ShotBall(Up()));

    engine::InputSystem::Get()->MouseMove({10, 10});
    Frames(1);
    mgr->SetFinger(Up());
    EXPECT_TRUE(mgr->m_canShot);
    EXPECT_TRUE(line->gameObject()->activeSelf());
    EXPECT_TRUE(mgr->ShotBall(Up()));
    EXPECT_FALSE(line->gameObject()->activeSelf());
}

TEST_F(BrickMgrTest, ABallSpeedBeyondOneFixedStepIsWarnedAtTheStart) {
    // Set before StartGame, which makes the check. A cell is one unit, so at 3 units a step a ball
    // could pass a whole brick between two steps.
    attr->m_ballSpeed = 150;  // 3 units per 0.02 s step
    StartGame();
    EXPECT_EQ(log.Count(engine::LogType::Warning, "m_ballSpeed 150"), 1) << Dump();
}

TEST_F(BrickMgrTest, ScriptsReachEveryMemberByItsOwnSpelling) {
    StartGame(2);
    auto& lua = Lua();
    // Scripts look members up by these exact strings, so renaming one, even to mend its spelling,
    // breaks them at run time and not when the C++ is built.
    const engine::script::LuaRef r = lua.DoString(R"(
        local B = BattleBrick
        local m = B.BattleBrickMgr.Instance
        local brick = m:CreateBrick(2, 3, 1, 7, false)      -- x, y, kind, hit points
        local cell = m:CreateBrickBuff(5, 6, B.BuffType.VertialLazer, false)
        m:CheckSetFirstDopPos(Vector3(1.5, 9, 9))
        local burst = B.BattleBrickCache.Instance:Get("BrickBurst")
        local c = B.Brick.GetBrickColor(10)
        return table.concat({B.BattleBrickMgr.Width, B.BattleBrickMgr.Heigt, B.GameStateConst.WaitBallDown,
            B.BallType.Colorful, B.BuffType.MakeColorFul, brick.m_num, brick.m_type, cell.m_index,
            tostring(cell.m_isplayLaszer), m.m_dropPos.x, m:GetScore(), m.BallNum, #m.m_moveBall,
            burst:GetComponent(B.BattleBrickAutoDestroy).m_timeTmep, math.floor(c.b * 255 + 0.5),
            type(m.DiposeBuff), type(m.DestoryItem.Add)}, " ")
    )",
                                                  "names");
    // The cell index is 5 + 48 - 8 = 45. Adding 0.5 before the floor undoes the rounding of the
    // colour component and gives 200, the blue of number 10.
    EXPECT_EQ(r.ToString(), "8 10 6 5 9 7 1 45 false 1.5 0 2 0 0.0 200 function function");
}

}  // namespace
