/*
 * Checks the small core helpers: a call that runs once per flag, a wait counted in frames, and
 * lookups on game objects. The wait and lookup tests each build their own engine::Player before
 * creating objects, and advance it with Step. Destruction is deferred to the end of a frame, so a
 * test must step before it can see an object gone.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "CoreTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/core/EngineExtension.h"
#include "framework/core/RunOnce.h"
#include "framework/core/WaitForFrame.h"

using Vorlin::EngineExtension;

TEST(RunOnceTest, CallsOnceAndOnlyAfterSuccess) {
    struct Case {
        bool flag;
        bool withCallback;
        int expectCalls;
    };
    // The third row has no callback, and the flag still ends up true: an empty callback counts as
    // done.
    for (const Case c : {Case{true, true, 0}, Case{false, true, 1}, Case{false, false, 0}}) {
        bool flag = c.flag;
        int calls = 0;
        Vorlin::RunOnce::Invoke(flag, c.withCallback ? std::function<void()>([&] { ++calls; }) : nullptr);
        EXPECT_EQ(calls, c.expectCalls);
        EXPECT_TRUE(flag);
    }
    bool flag = false;
    int calls = 0;
    auto failing = [&] {
        ++calls;
        throw std::runtime_error("fails");
    };
    EXPECT_THROW(Vorlin::RunOnce::Invoke(flag, failing), std::runtime_error);
    // The flag is set only once the callback has returned. A throw leaves it false, so the second
    // Invoke runs the callback again and calls reaches 2.
    EXPECT_FALSE(flag);
    EXPECT_THROW(Vorlin::RunOnce::Invoke(flag, failing), std::runtime_error);
    EXPECT_EQ(calls, 2);
}

TEST(WaitForFrameTest, WaitsFramesAndRearms) {
    engine::Player player;
    player.Step(0.02f);
    Vorlin::WaitForFrame zero(0);
    EXPECT_FALSE(zero.MoveNext());
    // -1 means not armed; a wait of zero frames finishes on its first MoveNext without arming.
    EXPECT_EQ(zero.stopFrameCount, -1);
    EXPECT_EQ(zero.Current(), nullptr);

    auto* host = engine::GameObject::Create("Host")->AddComponent<coretest::Hooks>();
    std::vector<int> frames;
    // The coroutine reads its captures through this closure, so the closure needs a name that
    // outlives the steps below; a temporary would be gone at the first resume.
    auto routine = [&]() -> engine::Routine {
        Vorlin::WaitForFrame wait(2);
        frames.push_back(engine::Time::frameCount());
        co_await wait;
        frames.push_back(engine::Time::frameCount());
        co_await wait;  // the same object waits again
        frames.push_back(engine::Time::frameCount());
        co_await Vorlin::WaitForFrame(0);  // no wait at all
        frames.push_back(engine::Time::frameCount());
    };
    host->StartRoutine(routine());
    for (int i = 0; i < 6; ++i)
        player.Step(0.02f);
    // With n as the first entry the list reads n, n+2, n+4, n+4, so six steps are enough. The size
    // is asserted because the lines below index the list.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[1], frames[0] + 2);
    EXPECT_EQ(frames[2], frames[1] + 2);
    EXPECT_EQ(frames[3], frames[2]);

    Vorlin::WaitForFrame armed(5);
    EXPECT_TRUE(armed.MoveNext());
    EXPECT_GE(armed.stopFrameCount, 0);
    armed.Reset();
    EXPECT_EQ(armed.stopFrameCount, -1);
}

TEST(EngineExtensionTest, GetFullPath) {
    engine::Player player;
    auto* canvas = engine::GameObject::Create("Canvas");
    auto* panel = engine::GameObject::Create("Panel", canvas->transform());
    auto* button = engine::GameObject::Create("Button", panel->transform());
    EXPECT_EQ(EngineExtension::GetFullPath(button->transform()), "Canvas/Panel/Button");
    EXPECT_EQ(EngineExtension::GetFullPath(button), "Canvas/Panel/Button");
    EXPECT_EQ(EngineExtension::GetFullPath(canvas->transform()), "Canvas");
    // The cast picks between the Transform and GameObject overloads, which a bare nullptr would
    // leave ambiguous.
    EXPECT_THROW(EngineExtension::GetFullPath(static_cast<engine::Transform*>(nullptr)),
                 std::invalid_argument);
    EXPECT_THROW(EngineExtension::GetFullPath(static_cast<engine::GameObject*>(nullptr)),
                 std::invalid_argument);
}

TEST(EngineExtensionTest, RequireComponentAndIsNull) {
    engine::Player player;
    auto* go = engine::GameObject::Create("Go");
    auto* added = EngineExtension::RequireComponent<coretest::Hooks>(go);
    ASSERT_NE(added, nullptr);
    // Later calls return the existing component, whether asked through the object or its
    // transform.
    EXPECT_EQ(EngineExtension::RequireComponent<coretest::Hooks>(go), added);
    EXPECT_EQ(EngineExtension::RequireComponent<coretest::Hooks>(go->transform()), added);
    EXPECT_EQ(go->components().size(), 2u);  // the transform and one Hooks
    EXPECT_THROW(
        EngineExtension::RequireComponent<coretest::Hooks>(static_cast<engine::GameObject*>(nullptr)),
        std::invalid_argument);

    engine::Ref<engine::GameObject> ref(go);
    EXPECT_FALSE(EngineExtension::IsNull(ref));
    EXPECT_FALSE(EngineExtension::IsNull(go));
    EXPECT_TRUE(EngineExtension::IsNull(static_cast<engine::Object*>(nullptr)));
    engine::Object::Destroy(go);
    EXPECT_FALSE(EngineExtension::IsNull(ref));  // until the end of the frame
    player.Step(0.02f);
    EXPECT_TRUE(EngineExtension::IsNull(ref));
}
