#include "framework/core/GameApp.h"

#include <exception>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Player.h"
#include "engine/platform/Application.h"
#include "framework/log/Log.h"

namespace Vorlin {

namespace {

class FailedLoad final : public SceneLoadHandle {
public:
    bool IsDone() const override { return true; }
    bool Succeeded() const override { return false; }
};

}  // namespace

void GameApp::Restart() {
    if (m_restarting) return;
    m_restarting = true;
    ++m_restartCount;
    // Hosted here, not on the RoutineRunner, whose Reset (a quit handler) would stop it half-way.
    StartRoutine(RestartLater());
}

void GameApp::Quit() {
    engine::Application::Quit(0);
    if (engine::Player* player = engine::Player::Current()) player->RequestQuit();
}

void GameApp::OnApplicationQuit() {
    // A failing handler must not take the engine's quit path down with it; it is reported like any
    // exception the engine catches.
    try {
        OnQuit.Raise();
    } catch (const std::exception& e) {
        engine::Debug::LogException(std::string("GameApp.OnQuit: ") + e.what());
    }
}

std::shared_ptr<SceneLoadHandle> GameApp::StartLoad(const char* key) {
    std::shared_ptr<SceneLoadHandle> handle;
    if (m_sceneLoader)
        handle = m_sceneLoader->LoadScene(key, engine::LoadSceneMode::Single, true, kScenePriority);
    return handle ? handle : std::make_shared<FailedLoad>();
}

engine::Routine GameApp::RestartLater() {
    co_await engine::EndOfFrame{};
    OnQuit.Raise();

    if (fadeHandle && m_sceneLoader) m_sceneLoader->UnloadScene(std::move(fadeHandle));
    fadeHandle = StartLoad(kFadeSceneKey);
    {
        auto load = fadeHandle;
        while (!load->IsDone())
            co_await engine::NextFrame{};
        if (!load->Succeeded()) {
            Log::Error("Load FadeScene failed");
            co_return;
        }
    }
    OnRestart.Raise();

    if (mainHandle && m_sceneLoader) m_sceneLoader->UnloadScene(std::move(mainHandle));
    mainHandle = StartLoad(kMainSceneKey);
    {
        auto load = mainHandle;
        while (!load->IsDone())
            co_await engine::NextFrame{};
        if (load->Succeeded())
            m_restarting = false;
        else
            Log::Error("Load MainScene failed");
    }
}

}  // namespace Vorlin
