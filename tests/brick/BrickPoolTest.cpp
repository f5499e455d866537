// The brick pool: instances named by their key, first back first out, refusals of strangers and of objects
// already idle, the duplicate-key error of a second set-up, and the timed return of effects.
#include <stdexcept>
#include <string>

#include "brick/BattleBrickAutoDestroy.h"
#include "brick/fixture/BrickFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/script/ScriptState.h"

using namespace bricktest;
using engine::GameObject;

namespace {

// Only Init4Game runs here, which sets up the pool; no game is started. The tests take objects out
// with Get, give them back with Cache and follow them by identity and idle count.
class BrickPoolTest : public BrickBoard {
protected:
    BrickPoolTest() { mgr->Init4Game(1); }
    // Moves the object out from under the pool's inactive holder, so it becomes active and its
    // components run.
    GameObject* Out(const std::string& name) {
        GameObject* go = cache->Get(name);
        go->transform()->SetParent(mgr->transform());
        return go;
    }
};

TEST_F(BrickPoolTest, GetsOfOneNameMakeInstancesNamedByItAndComeBackInTheOrderGivenBack) {
    GameObject* a = cache->Get("Brick1");
    GameObject* b = cache->Get("Brick1");
    ASSERT_NE(a, b);
    EXPECT_EQ(a->GetName(), "Brick1");
    EXPECT_EQ(b->GetName(), "Brick1");
    // Made under the inactive holder; the caller's parent wakes them.
    EXPECT_FALSE(a->activeInHierarchy());
    a->transform()->SetParent(mgr->transform());
    b->transform()->SetParent(mgr->transform());
    EXPECT_TRUE(a->activeInHierarchy());

    // Given back as b, a and handed out as b, a: the object idle longest leaves first.
    cache->Cache(b);
    cache->Cache(a);
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_EQ(cache->IdleCount("Brick1"), 2);
    EXPECT_EQ(cache->Get("Brick1"), b);
    EXPECT_EQ(cache->Get("Brick1"), a);
    EXPECT_EQ(Errors(), 0) << Dump();
}

TEST_F(BrickPoolTest, AnUnknownNameRaisesNoThisPrefabToCallerAndScript) {
    try {
        cache->Get("Brick9");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "No this Prefab Brick9");
    }
    auto& lua = Lua();
    // The script leaves ok and err global so that the C++ side can read them. Kind 9 makes the
    // name Brick9, and the search below allows for text added around the message.
    lua.DoString(
        "local m = BattleBrick.BattleBrickMgr.Instance\n"
        "ok, err = pcall(function() return m:CreateBrick(1, 1, 9, 3, false) end)",
        "unknown");
    EXPECT_EQ(lua.Global("ok").ToString(), "false");
    EXPECT_NE(lua.Global("err").ToString().find("No this Prefab Brick9"), std::string::npos);
    // The failure comes before the brick is listed, so no half-made entry stays on the grid.
    EXPECT_TRUE(grid->m_listBricks.empty());
}

TEST_F(BrickPoolTest, ObjectsThePoolDidNotHandOutOrThatAreIdleAreRefused) {
    // Built directly and not through Get, so the pool has no record of it and must leave it where
    // it is.
    GameObject* stranger = GameObject::Create("Stranger", mgr->transform());
    cache->Cache(stranger);
    EXPECT_EQ(LogCount("BrickBall Cahe Error !Stranger"), 1) << Dump();
    EXPECT_EQ(stranger->transform()->parent(), mgr->transform());  // not hidden
    EXPECT_TRUE(stranger->activeInHierarchy());

    GameObject* ball = Out("BattleBrickBall");
    cache->Cache(ball);
    cache->Cache(ball);
    // One error for the stranger and one for the repeated return. Had the ball been stored twice,
    // the two Gets below would give it to two owners.
    EXPECT_EQ(Errors(), 2) << Dump();
    EXPECT_EQ(cache->IdleCount("BattleBrickBall"), 1);
    GameObject* first = cache->Get("BattleBrickBall");
    GameObject* second = cache->Get("BattleBrickBall");
    EXPECT_EQ(first, ball);
    EXPECT_NE(second, ball);  // handed out once only
}

TEST_F(BrickPoolTest, ASecondSetUpOfThePoolFailsWithTheDuplicateKeyError) {
    // The constructor has already done the first set-up, so this second one meets names that are
    // taken.
    EXPECT_THROW(mgr->Init4Game(1), std::runtime_error);
    auto& lua = Lua();
    lua.DoString("ok, err = pcall(function() BattleBrick.BattleBrickMgr.Instance:Init4Game(1) end)", "again");
    EXPECT_EQ(lua.Global("ok").ToString(), "false");
    EXPECT_NE(lua.Global("err").ToString().find("same key"), std::string::npos)
        << lua.Global("err").ToString();
}

TEST_F(BrickPoolTest, EffectsReturnInTheFirstFrameAtHalfASecondAndCountAgainWhenTakenOut) {
    constexpr float kFrame = 0.125f;  // exact in binary: four frames are 0.5 s
    GameObject* burst = Out("BrickBurst");
    auto* timer = burst->GetComponent<BattleBrickAutoDestroy>();
    ASSERT_NE(timer, nullptr);
    EXPECT_FLOAT_EQ(timer->m_duration, 0.5f);
    // Three frames make 0.375 s, still short of the duration; the fourth reaches exactly 0.5 s,
    // and that must be enough.
    for (int i = 0; i < 3; ++i)
        player.Step(kFrame);
    EXPECT_TRUE(burst->activeInHierarchy());
    player.Step(kFrame);
    EXPECT_FALSE(burst->activeInHierarchy());
    EXPECT_EQ(cache->IdleCount("BrickBurst"), 1);

    // The same instance comes back with its time at zero. A time left at 0.5 would send it home in
    // its first frame.
    EXPECT_EQ(Out("BrickBurst"), burst);
    EXPECT_EQ(timer->m_timeTmep, 0);
    for (int i = 0; i < 3; ++i)
        player.Step(kFrame);
    EXPECT_TRUE(burst->activeInHierarchy());
    player.Step(kFrame);
    EXPECT_FALSE(burst->activeInHierarchy());
    EXPECT_EQ(Errors(), 0) << Dump();
}

}  // namespace
