#include "framework/core/GameApp.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "framework/core/RoutineRunner.h"

using Vorlin::GameApp;
using Vorlin::LogLevel;

namespace {

// Scene loads that the test completes by hand.
class FakeLoad : public Vorlin::SceneLoadHandle {
public:
    bool done = false, ok = false;
    bool IsDone() const override { return done; }
    bool Succeeded() const override { return ok; }
};

class FakeLoader : public Vorlin::SceneLoader {
public:
    struct Call {
        std::string key;
        engine::LoadSceneMode mode;
        bool activate;
        int priority;
    };
    std::vector<Call> loads;
    std::vector<std::shared_ptr<FakeLoad>> handles;
    std::vector<std::shared_ptr<Vorlin::SceneLoadHandle>> unloaded;

    std::shared_ptr<Vorlin::SceneLoadHandle> LoadScene(std::string_view key, engine::LoadSceneMode mode,
                                                       bool activate, int priority) override {
        loads.push_back({std::string(key), mode, activate, priority});
        handles.push_back(std::make_shared<FakeLoad>());
        return handles.back();
    }
    void UnloadScene(std::shared_ptr<Vorlin::SceneLoadHandle> handle) override { unloaded.push_back(handle); }

    void Finish(bool ok) {
        handles.back()->ok = ok;
        handles.back()->done = true;
    }
};

class GameAppTest : public ::testing::Test {
protected:
    GameAppTest() {
        app = GameApp::Instance();
        app->SetSceneLoader(loader);
        app->OnQuit.Add([this] {
            ++quits;
            quitFrames.push_back(engine::Time::frameCount());
        });
        app->OnRestart.Add([this] { ++restarts; });
    }
    ~GameAppTest() override { engine::Application::ResetQuitRequest(); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            player.Step(1.f / 60);
    }
    // Calls Restart from inside a frame, as scripts do.
    void RestartInFrame(int times = 1) {
        auto* hook = engine::GameObject::Create("Caller")->AddComponent<coretest::Hooks>();
        hook->onUpdate = [this, hook, times] {
            for (int i = 0; i < times; ++i)
                app->Restart();
            callFrame = engine::Time::frameCount();
            quitsInsideCall = quits;
            hook->onUpdate = nullptr;
        };
        Step();
    }

    engine::Player player;
    coretest::LogRecorder log;
    std::shared_ptr<FakeLoader> loader = std::make_shared<FakeLoader>();
    GameApp* app = nullptr;
    int quits = 0, restarts = 0, callFrame = -1, quitsInsideCall = -1;
    std::vector<int> quitFrames;
};

}  // namespace

TEST_F(GameAppTest, RestartRunsQuitFadeRestartAndUIInOrder) {
    RestartInFrame(2);  // a second call in the same frame is ignored
    EXPECT_EQ(app->RestartCount(), 1);
    EXPECT_TRUE(app->Restarting());
    EXPECT_EQ(quitsInsideCall, 0);
    ASSERT_EQ(quitFrames, std::vector<int>{callFrame});  // at the end of the calling frame

    ASSERT_EQ(loader->loads.size(), 1u);
    EXPECT_EQ(loader->loads[0].key, "Assets/Scenes/FadeScene.scene");
    EXPECT_EQ(loader->loads[0].mode, engine::LoadSceneMode::Single);
    EXPECT_TRUE(loader->loads[0].activate);
    EXPECT_EQ(loader->loads[0].priority, 100);
    Step(3);  // still loading: nothing moves
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(loader->loads.size(), 1u);

    loader->Finish(true);
    Step();
    EXPECT_EQ(restarts, 1);
    ASSERT_EQ(loader->loads.size(), 2u);
    EXPECT_EQ(loader->loads[1].key, "Assets/Scenes/UIScene.scene");
    EXPECT_EQ(loader->loads[1].priority, 100);
    EXPECT_TRUE(app->Restarting());

    loader->Finish(true);
    Step();
    EXPECT_FALSE(app->Restarting());
    EXPECT_EQ(app->fadeHandle, loader->handles[0]);
    EXPECT_EQ(app->mainHandle, loader->handles[1]);
    EXPECT_TRUE(loader->unloaded.empty());

    // The next restart unloads the scenes of the previous one.
    RestartInFrame();
    ASSERT_EQ(loader->unloaded.size(), 1u);
    EXPECT_EQ(loader->unloaded[0], loader->handles[0]);
    loader->Finish(true);
    Step();
    ASSERT_EQ(loader->unloaded.size(), 2u);
    EXPECT_EQ(loader->unloaded[1], loader->handles[1]);
    loader->Finish(true);
    Step();
    EXPECT_FALSE(app->Restarting());
    EXPECT_EQ(app->RestartCount(), 2);
    EXPECT_EQ(quits, 2);
    EXPECT_EQ(restarts, 2);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(GameAppFailureTest, FailedLoadsLeaveTheAppRestarting) {
    struct Case {
        bool fadeOk;
        const char* error;
        int restartsRaised;
    };
    for (const Case c : {Case{false, "Load FadeScene failed", 0}, Case{true, "Load MainScene failed", 1}}) {
        SCOPED_TRACE(c.error);
        engine::Player fresh;  // a new world for each case
        engine::SceneManager::CreateScene("Main", {}, engine::LoadSceneMode::Single);
        coretest::LogRecorder caseLog;
        GameApp* a = GameApp::Instance();
        auto l = std::make_shared<FakeLoader>();
        a->SetSceneLoader(l);
        int q = 0, r = 0;
        a->OnQuit.Add([&] { ++q; });
        a->OnRestart.Add([&] { ++r; });
        a->Restart();
        fresh.Step(0.02f);
        l->Finish(c.fadeOk);
        fresh.Step(0.02f);
        if (c.fadeOk) {
            l->Finish(false);
            fresh.Step(0.02f);
        }
        EXPECT_EQ(caseLog.Count(LogLevel::Error, c.error), 1);
        EXPECT_EQ(q, 1);
        EXPECT_EQ(r, c.restartsRaised);
        EXPECT_TRUE(a->Restarting());
        a->Restart();
        fresh.Step(0.02f);
        EXPECT_EQ(a->RestartCount(), 1);
        EXPECT_EQ(q, 1);
        EXPECT_EQ(l->loads.size(), c.fadeOk ? 2u : 1u);
    }
}

TEST_F(GameAppTest, WithoutASceneLoaderTheFadeLoadFails) {
    app->SetSceneLoader(nullptr);
    app->Restart();
    Step();
    EXPECT_EQ(log.Count(LogLevel::Error, "Load FadeScene failed"), 1);
    EXPECT_EQ(restarts, 0);
}

TEST_F(GameAppTest, RoutineRunnerResetInAQuitHandlerDoesNotStopTheRestart) {
    app->OnQuit.Add([] { Vorlin::RoutineRunner::Instance()->Reset(); });
    app->Restart();
    Step();
    loader->Finish(true);
    Step();
    loader->Finish(true);
    Step();
    EXPECT_FALSE(app->Restarting());
    EXPECT_EQ(restarts, 1);
}

TEST_F(GameAppTest, LoadsThatCompleteAtOnceFinishInTheSameFrame) {
    class InstantLoader : public Vorlin::SceneLoader {
    public:
        std::shared_ptr<Vorlin::SceneLoadHandle> LoadScene(std::string_view, engine::LoadSceneMode, bool,
                                                           int) override {
            auto h = std::make_shared<FakeLoad>();
            h->done = h->ok = true;
            return h;
        }
        void UnloadScene(std::shared_ptr<Vorlin::SceneLoadHandle>) override {}
    };
    app->SetSceneLoader(std::make_shared<InstantLoader>());
    RestartInFrame();
    EXPECT_FALSE(app->Restarting());
    EXPECT_EQ(restarts, 1);
}

TEST_F(GameAppTest, QuitRaisesOnQuitWhenTheEngineReportsIt) {
    app->OnQuit.Add([] { throw std::runtime_error("a failing quit handler"); });
    auto* hook = engine::GameObject::Create("Caller")->AddComponent<coretest::Hooks>();
    hook->onUpdate = [this] {
        app->Quit();
        quitsInsideCall = quits;
    };
    Step();
    EXPECT_EQ(quitsInsideCall, 0);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(player.IsQuitRequested());
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}
