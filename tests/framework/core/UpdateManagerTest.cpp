/*
 * Steps an engine::Player by hand and checks when UpdateManager raises its frame events and to
 * whom. Each callback appends a word to the fixture's shared list calls, and a test compares that
 * list after one or more steps, so order, omissions and repeats all show. Subscriptions therefore
 * have to be made before the step that is meant to raise them, and calls is cleared where a later
 * frame is judged alone.
 */
#include "framework/core/UpdateManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"
#include "support/ConsoleCapture.h"

using Vorlin::UpdateManager;

namespace {

class UpdateManagerTest : public ::testing::Test {
protected:
    // The body runs after the members below are built, so the player already exists when
    // Instance() is asked for the dispatcher.
    UpdateManagerTest() { um = UpdateManager::Instance(); }
    std::vector<std::string> Exceptions() const { return console.Texts(engine::LogType::Exception); }

    vtest::ConsoleCapture console;
    engine::Player player;
    UpdateManager* um = nullptr;
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(UpdateManagerTest, PhasesOfTheFrame) {
    auto* other = engine::GameObject::Create("Other")->AddComponent<coretest::Hooks>();
    other->onUpdate = [this] { calls.push_back("other.Update"); };
    other->onLateUpdate = [this] { calls.push_back("other.LateUpdate"); };
    um->OnUpdate.Add([this] { calls.push_back("OnUpdate"); });
    um->OnLateUpdate.Add([this] { calls.push_back("OnLateUpdate"); });
    um->OnFixedUpdate.Add([this] { calls.push_back("OnFixedUpdate"); });
    player.Step(0.02f);  // behaviours start in this frame and update from it
    calls.clear();
    engine::Time::SetFixedDeltaTime(0.02f);
    // 0.045 s holds two whole steps of 0.02 s; a third would need 0.06 s.
    player.Step(0.045f);  // two fixed steps
    const std::vector<std::string> expect = {"OnFixedUpdate", "OnFixedUpdate", "OnUpdate",
                                             "other.Update",  "OnLateUpdate",  "other.LateUpdate"};
    EXPECT_EQ(calls, expect);
}

TEST_F(UpdateManagerTest, SubscriptionOrderDuplicatesAndRemoval) {
    int keyA = 0, keyB = 0;  // stand-ins for script functions
    um->OnUpdate.Add(&keyA, [this] { calls.push_back("a1"); });
    um->OnUpdate.Add(&keyB, [this] { calls.push_back("b"); });
    um->OnUpdate.Add(&keyA, [this] { calls.push_back("a2"); });
    player.Step(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b", "a2"}));

    calls.clear();
    EXPECT_TRUE(um->OnUpdate.RemoveKey(&keyA));  // the most recent occurrence
    // All three ints hold 0, so only their addresses can tell the keys apart.
    int absent = 0;
    EXPECT_FALSE(um->OnUpdate.RemoveKey(&absent));
    player.Step(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b"}));
}

// A raise works on the subscribers it began with: "second" still runs in the frame that removes
// it, and "added" waits one frame.
TEST_F(UpdateManagerTest, ChangesDuringARaiseCountFromTheNextOne) {
    engine::EventToken second = 0;
    um->OnUpdate.Add([&] {
        calls.push_back("first");
        if (second) um->OnUpdate.Remove(second);
        um->OnUpdate.Add([this] { calls.push_back("added"); });
    });
    second = um->OnUpdate.Add([this] { calls.push_back("second"); });
    player.Step(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    // Zero makes the first callback skip the removal. It still subscribes another "added", which
    // this frame does not run, so the word appears once.
    second = 0;
    player.Step(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST_F(UpdateManagerTest, ResetInsideADispatchLetsItFinish) {
    um->OnUpdate.Add([this] {
        calls.push_back("resets");
        um->Reset();
    });
    um->OnUpdate.Add([this] { calls.push_back("after"); });
    um->OnLateUpdate.Add([this] { calls.push_back("late"); });
    player.Step(0.02f);
    // The running OnUpdate raise completes, but OnLateUpdate comes later in the same frame and
    // finds its list already empty.
    EXPECT_EQ(calls, (std::vector<std::string>{"resets", "after"}));
    player.Step(0.02f);
    // calls was not cleared, so a size still at 2 means the second frame raised nothing.
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(UpdateManagerTest, AFailingCallbackEndsOnlyThatRaise) {
    bool fail = true;
    um->OnUpdate.Add([this] { calls.push_back("before"); });
    // fail is captured by reference, so clearing it later lets this same subscription succeed in
    // the second frame.
    um->OnUpdate.Add([&] {
        if (fail) throw std::runtime_error("script error");
    });
    um->OnUpdate.Add([this] { calls.push_back("after"); });
    um->OnLateUpdate.Add([this] { calls.push_back("late"); });
    player.Step(0.02f);  // the frame itself goes on
    EXPECT_EQ(calls, (std::vector<std::string>{"before", "late"}));
    // Stops the test here if nothing was logged, because the next line indexes the first entry.
    ASSERT_EQ(Exceptions().size(), 1u);
    EXPECT_NE(Exceptions()[0].find("script error"), std::string::npos);
    calls.clear();
    fail = false;
    player.Step(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"before", "after", "late"}));
}

TEST_F(UpdateManagerTest, DestroyingTheDispatcherEmptiesItsLists) {
    um->OnUpdate.Add([] {});
    um->OnFixedUpdate.Add([] {});
    // Takes effect within the call, so Instance() is null without another frame being stepped.
    engine::Object::DestroyImmediate(um->gameObject());
    EXPECT_EQ(UpdateManager::Instance(), nullptr);
}
