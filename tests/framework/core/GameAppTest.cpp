/*
 * Drives a restart and a quit through a real player and checks the order of their effects. A
 * restart raises OnQuit at the end of the frame, loads the fade scene, raises OnRestart, loads the
 * UI scene and only then clears Restarting. A failed load ends that chain and leaves Restarting
 * set, so later calls do nothing. The fixture counts the events and notes the frames of OnQuit,
 * and the tests step the player to look at the chain at chosen points.
 */
#include "framework/core/GameApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/ContentSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/script/TypeRegistry.h"
#include "framework/core/RoutineRunner.h"
#include "support/TempDir.h"

using Vorlin::GameApp;
using Vorlin::LogLevel;

namespace {

// The restart's scenes come from a content folder through the real asset catalogue; a missing scene file
// is a failed load.
class GameAppTest : public ::testing::Test {
protected:
    GameAppTest() {
        reg.InstallComponentFactory();
        WriteScene("FadeScene", "Fade");
        WriteScene("UIScene", "Launcher");
        catalogue = std::make_unique<engine::AssetCatalogue>(
            std::make_shared<engine::FolderContentSource>(dir.Path()));
        // Two frames per load let the tests look at the state between the stages.
        catalogue->SetCompletionFrames(2);
        app = GameApp::Instance();
        app->OnQuit.Add([this] {
            ++quits;
            quitFrames.push_back(engine::Time::frameCount());
        });
        app->OnRestart.Add([this] {
            ++restarts;
            // Looked up inside the handler because the UI scene later replaces the fade scene and
            // its object.
            fadeShownAtRestart = engine::GameObject::Find("Fade") != nullptr;
        });
    }
    // The quit request is static, so without this reset it would carry over from one test to the
    // next.
    ~GameAppTest() override { engine::Application::ResetQuitRequest(); }

    void WriteScene(const std::string& scene, const std::string& object) {
        dir.Write("Assets/Scenes/" + scene + ".scene", R"({"objects": [{"name": ")" + object + R"("}]})");
    }
    void RemoveScene(const std::string& scene) {
        std::filesystem::remove(dir.Path() / "Assets/Scenes" / (scene + ".scene"));
    }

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
            // Clearing the hook keeps later steps from restarting again. It stays last because it
            // destroys the captures that the lambda reads.
            hook->onUpdate = nullptr;
        };
        Step();
    }

    // Declared first so that it is destroyed last, after the catalogue and the log recorder.
    engine::Player player;
    engine::script::TypeRegistry reg;
    vtest::TempDir dir;
    std::unique_ptr<engine::AssetCatalogue> catalogue;
    coretest::LogRecorder log;
    GameApp* app = nullptr;
    // -1 marks a hook that never ran, so that a count of 0 inside the call is a real result.
    int quits = 0, restarts = 0, callFrame = -1, quitsInsideCall = -1;
    bool fadeShownAtRestart = false;
    std::vector<int> quitFrames;
};

}  // namespace

TEST_F(GameAppTest, RestartRunsQuitFadeRestartAndUIInOrder) {
    RestartInFrame(2);  // a second call in the same frame is ignored
    EXPECT_EQ(app->RestartCount(), 1);
    EXPECT_TRUE(app->Restarting());
    EXPECT_EQ(quitsInsideCall, 0);
    ASSERT_EQ(quitFrames, std::vector<int>{callFrame});  // at the end of the calling frame
    ASSERT_TRUE(app->fadeHandle);
    EXPECT_EQ(app->fadeHandle->key(), "Assets/Scenes/FadeScene.scene");
    EXPECT_EQ(app->fadeHandle->Priority(), 100);
    EXPECT_FALSE(app->fadeHandle->IsDone());
    EXPECT_EQ(restarts, 0);

    Step(2);  // the fade scene completes at the start of the second frame
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(fadeShownAtRestart);
    ASSERT_TRUE(app->mainHandle);
    EXPECT_EQ(app->mainHandle->key(), "Assets/Scenes/UIScene.scene");
    EXPECT_TRUE(app->Restarting());

    Step(2);
    EXPECT_FALSE(app->Restarting());
    // Single mode: the UI scene replaced the fade scene; the services stayed.
    EXPECT_NE(engine::GameObject::Find("Launcher"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("Fade"), nullptr);
    EXPECT_EQ(GameApp::Instance(), app);

    // The next restart releases the handles of the previous one.
    auto oldFade = app->fadeHandle, oldMain = app->mainHandle;
    RestartInFrame();
    // Four frames: two for the fade load and two for the UI load.
    Step(4);
    EXPECT_FALSE(app->Restarting());
    EXPECT_FALSE(oldFade->IsValid());
    EXPECT_FALSE(oldMain->IsValid());
    EXPECT_TRUE(app->mainHandle->IsValid());
    EXPECT_EQ(app->RestartCount(), 2);
    EXPECT_EQ(quits, 2);
    EXPECT_EQ(restarts, 2);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(GameAppTest, FailedFadeLoadRaisesQuitButNotRestartAndBlocksLaterRestarts) {
    RemoveScene("FadeScene");
    app->Restart();
    // One frame to raise OnQuit and start the load, two for it to finish.
    Step(3);
    EXPECT_EQ(log.Count(LogLevel::Error, "Load FadeScene failed"), 1);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(restarts, 0);
    EXPECT_TRUE(app->Restarting());
    WriteScene("FadeScene", "Fade");  // even with the scene back, the app stays restarting
    app->Restart();
    Step(3);
    EXPECT_EQ(app->RestartCount(), 1);
    EXPECT_EQ(quits, 1);
}

TEST_F(GameAppTest, FailedUISceneLoadLeavesTheAppRestarting) {
    RemoveScene("UIScene");
    app->Restart();
    Step(5);
    // The message says MainScene for the load of UIScene.scene, so a search by file name would
    // find nothing.
    EXPECT_EQ(log.Count(LogLevel::Error, "Load MainScene failed"), 1);
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(app->Restarting());
    app->Restart();
    Step(5);
    EXPECT_EQ(app->RestartCount(), 1);
    EXPECT_EQ(restarts, 1);
}

TEST_F(GameAppTest, WithoutACatalogueTheFadeLoadFails) {
    catalogue.reset();
    app->Restart();
    // Without a catalogue there is no load to wait for, so one step shows the failure.
    Step();
    EXPECT_EQ(log.Count(LogLevel::Error, "Load FadeScene failed"), 1);
    EXPECT_EQ(restarts, 0);
}

TEST_F(GameAppTest, RoutineRunnerResetInAQuitHandlerDoesNotStopTheRestart) {
    // Reset stops the routines on the runner, and it runs here after the restart has begun. The
    // restart must therefore not depend on a routine hosted there.
    app->OnQuit.Add([] { Vorlin::RoutineRunner::Instance()->Reset(); });
    app->Restart();
    Step(5);
    EXPECT_FALSE(app->Restarting());
    EXPECT_EQ(restarts, 1);
}

TEST_F(GameAppTest, LoadsThatCompleteAtOnceFinishInTheCallingFrame) {
    catalogue->SetCompletionFrames(0);
    // With no load delay, both loads and OnRestart follow within the single step that
    // RestartInFrame makes.
    RestartInFrame();
    EXPECT_FALSE(app->Restarting());
    EXPECT_EQ(restarts, 1);
    EXPECT_NE(engine::GameObject::Find("Launcher"), nullptr);
}

TEST_F(GameAppTest, QuitRaisesOnQuitWhenTheEngineReportsIt) {
    // Added after the fixture's counting handler. Its exception must not escape Step or cancel the
    // quit request.
    app->OnQuit.Add([] { throw std::runtime_error("a failing quit handler"); });
    auto* hook = engine::GameObject::Create("Caller")->AddComponent<coretest::Hooks>();
    hook->onUpdate = [this] {
        app->Quit();
        quitsInsideCall = quits;
    };
    Step();
    // Quit does not raise OnQuit itself; the event comes later in the same step.
    EXPECT_EQ(quitsInsideCall, 0);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(player.IsQuitRequested());
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}
