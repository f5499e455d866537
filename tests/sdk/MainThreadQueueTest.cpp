/*
 * Checks when, where and whether queued actions run. Code on another thread hands an action over
 * with Enqueue, Post or a callback wrapped by OnMainThread, and it waits until player.Step runs
 * the list on the main thread. The tests cover the order, errors and actions added during a run,
 * then the life of the queue itself, and last what happens to script functions whose state has
 * closed.
 */
#include "sdk/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <stdexcept>
#include <thread>

#include "SdkTestKit.h"
#include "engine/core/Scene.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "sdk/SdkTypes.h"

namespace {

using Sdk::MainThreadQueue;
using sdktest::SdkFixture;

using MainThreadQueueTest = SdkFixture;

TEST_F(MainThreadQueueTest, ActionsFromTwoThreadsRunInTheNextFrameInTheOrderTheyTookTheLock) {
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(MainThreadQueue::Instance(), queue);
    std::vector<std::string> ran;
    std::thread::id ranOn;
    // The second thread enqueues only once the first one's Enqueue has returned: a known lock order.
    std::mutex m;
    std::condition_variable cv;
    bool firstDone = false;
    std::thread a([&] {
        queue->Enqueue([&] {
            ran.push_back("a");
            ranOn = std::this_thread::get_id();
        });
        std::lock_guard lock(m);
        firstDone = true;
        cv.notify_one();
    });
    std::thread b([&] {
        std::unique_lock lock(m);
        // The predicate covers a notify sent before this wait begins.
        cv.wait(lock, [&] { return firstDone; });
        lock.unlock();
        MainThreadQueue::Post([&] { ran.push_back("b"); });
    });
    // After the joins no other thread touches ran; the actions themselves run in Step on this
    // thread, so it needs no lock.
    a.join();
    b.join();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(queue->PendingCount(), 2u);
    player.Step(0.02f);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(queue->PendingCount(), 0u);
}

TEST_F(MainThreadQueueTest, AThrowingActionIsLoggedAndTheRestRunWhileLaterOnesWaitForTheNextFrame) {
    std::vector<int> ran;
    queue->Enqueue([&] { ran.push_back(1); });
    queue->Enqueue([] { throw std::runtime_error("boom"); });
    // Runs in the first step although the action before it threw. Its 4 must wait for the second
    // step, giving {1, 3} and then {1, 3, 4}.
    queue->Enqueue([&] {
        ran.push_back(3);
        queue->Enqueue([&] { ran.push_back(4); });  // enqueued while the list runs
        queue->RunPending();                        // a nested step does nothing
    });
    queue->Enqueue({});  // an empty action is ignored
    player.Step(0.02f);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    EXPECT_EQ(console.Count(engine::LogType::Exception, "boom"), 1);
    player.Step(0.02f);
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
}

TEST_F(MainThreadQueueTest, TheQueueSurvivesSceneLoadsAndAnActionMayDestroyIt) {
    engine::SceneManager::CreateScene("Next", "", engine::LoadSceneMode::Single);
    player.Step(0.02f);
    ASSERT_EQ(MainThreadQueue::Instance(), queue);
    bool later = false;
    // The action destroys the queue that is running it, so the rest of the list must be dropped.
    // The queue pointer is no longer valid after this step and is not used again below.
    queue->Enqueue([&] { engine::Object::DestroyImmediate(queue->gameObject()); });
    queue->Enqueue([&] { later = true; });
    player.Step(0.02f);
    EXPECT_FALSE(later);  // its queue went with it
    // Post fails without a queue and does not make one, even on the main thread; Instance below
    // does.
    EXPECT_FALSE(MainThreadQueue::Post([] {}));
    EXPECT_GE(console.Count(engine::LogType::Error, "MainThreadQueue.Post: no queue"), 1);
    // On the main thread a new one is made on demand.
    EXPECT_NE(MainThreadQueue::Instance(), nullptr);
}

// Uses no fixture, because the fixture already has a queue and this test needs a start without
// one.
TEST(MainThreadQueueStartTest, AFirstUseFromAnotherThreadMakesNothingAndLogs) {
    sdktest::ConsoleRecorder console;
    engine::Player player;
    // A non-null start value, so the null check below proves that Instance returned null.
    MainThreadQueue* fromThread = reinterpret_cast<MainThreadQueue*>(1);
    std::thread([&] { fromThread = MainThreadQueue::Instance(); }).join();
    EXPECT_EQ(fromThread, nullptr);
    EXPECT_EQ(console.Count(engine::LogType::Error, "MainThreadQueue.Instance"), 1);
    EXPECT_EQ(engine::GameObject::Find("MainThreadQueue"), nullptr);
    MainThreadQueue* made = MainThreadQueue::Instance();
    ASSERT_NE(made, nullptr);
    std::thread([&] { fromThread = MainThreadQueue::Instance(); }).join();
    EXPECT_EQ(fromThread, made);
}

TEST_F(MainThreadQueueTest, OnMainThreadCarriesAnswersFromAnSdkThreadAndDropsThoseOfAClosedScriptState) {
    std::vector<sdktest::Answer> got;
    Sdk::ResultCallback wrapped = Sdk::OnMainThread([&](int code, std::string msg) {
        EXPECT_TRUE(engine::Application::IsMainThread());
        got.push_back({code, msg});
    });
    // wrapped is moved in, so the thread holds the last copy and destroys it before the step; the
    // queued answer must not depend on it.
    std::thread([wrapped = std::move(wrapped)]() mutable {
        wrapped(1, "{\"ok\":true}");
        wrapped = {};  // the last copy goes on the SDK thread
    }).join();
    EXPECT_TRUE(got.empty());
    player.Step(0.02f);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, 1);

    // Script actions and handlers of a state closed by a restart are dropped with one line per step.
    engine::script::TypeRegistry reg;
    engine::RegisterEngineTypes(reg);
    Sdk::RegisterSdkTypes(reg);
    auto lua = std::make_unique<engine::script::ScriptState>(reg);
    lua->DoString(R"(
        ran = 0
        local q = Sdk.MainThreadQueue.Instance
        q:Enqueue(function() ran = ran + 1 end)
        q:Enqueue(function() ran = ran + 1 end)
        q:Enqueue(nil)
    )");
    player.Step(0.02f);
    EXPECT_EQ(lua->Global("ran").ToInteger(), 2);
    lua->DoString("Sdk.MainThreadQueue.Instance:Enqueue(function() ran = 100 end)");
    lua->DoString("Sdk.MainThreadQueue.Instance:Enqueue(function() ran = 200 end)");
    // Its one call joins the two script actions above, which gives the 3 in the warning. handler
    // outlives the state, so it is released only after the restart.
    Sdk::ResultCallback handler = Sdk::OnMainThread(
        Sdk::ResultCallback::FromScript(lua->DoString("return function(code, msg) ran = code end")));
    handler(7, "late");
    EXPECT_EQ(lua->LiveRefs() > 0, true);
    lua.reset();  // the restart
    console.Clear();
    player.Step(0.02f);
    EXPECT_EQ(console.Count(engine::LogType::Warning, "dropped 3 action(s)"), 1);
    EXPECT_EQ(console.Count(engine::LogType::Exception, ""), 0);
}

}  // namespace
