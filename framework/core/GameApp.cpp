#include "framework/core/GameApp.h"

#include <exception>
#include <string>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Debug.h"
#include "engine/core/Player.h"
#include "engine/platform/Application.h"
#include "framework/log/Log.h"

namespace Vorlin {

namespace {

// Starts unloading the scene of an earlier load and releases its handle once the unload has finished; the
// restart does not wait for it. A scene that a later single-mode load already replaced fails to unload,
// which changes nothing but the release.
void UnloadAndRelease(std::shared_ptr<engine::AssetOperation> handle) {
    engine::AssetCatalogue* catalogue = engine::AssetCatalogue::Current();
    if (!handle || !handle->IsValid() || !catalogue) return;
    auto unload = catalogue->UnloadSceneAsync(handle->SceneResult());
    auto release = [handle](const std::shared_ptr<engine::AssetOperation>& done) {
        if (engine::AssetCatalogue* c = engine::AssetCatalogue::Current()) {
            c->Release(handle);
            c->Release(done);
        }
    };
    if (unload->IsDone())
        release(unload);
    else
        unload->Completed.Add(release);
}

std::shared_ptr<engine::AssetOperation> LoadScene(const char* key) {
    engine::AssetCatalogue* catalogue = engine::AssetCatalogue::Current();
    if (!catalogue) return nullptr;
    return catalogue->LoadSceneAsync(key, engine::LoadSceneMode::Single, GameApp::kScenePriority);
}

bool Succeeded(const std::shared_ptr<engine::AssetOperation>& op) {
    return op && op->Status() == engine::AsyncOperationStatus::Succeeded;
}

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

engine::Routine GameApp::RestartLater() {
    co_await engine::EndOfFrame{};
    OnQuit.Raise();

    UnloadAndRelease(std::move(fadeHandle));
    fadeHandle = LoadScene(kFadeSceneKey);
    if (fadeHandle) {
        // Named, not a temporary in the co_await: g++ 12 destroys such temporaries twice.
        engine::WaitForOperation loading(fadeHandle);
        co_await loading;
    }
    if (!Succeeded(fadeHandle)) {
        Log::Error("Load FadeScene failed");
        co_return;
    }
    OnRestart.Raise();

    UnloadAndRelease(std::move(mainHandle));
    mainHandle = LoadScene(kMainSceneKey);
    if (mainHandle) {
        engine::WaitForOperation loading(mainHandle);
        co_await loading;
    }
    if (Succeeded(mainHandle))
        m_restarting = false;
    else
        Log::Error("Load MainScene failed");
}

}  // namespace Vorlin
