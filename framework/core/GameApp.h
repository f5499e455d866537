// The application object: restarts the client in place and quits it.
#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "framework/core/SceneLoader.h"
#include "framework/core/SingletonBehaviour.h"

namespace Vorlin {

/// A restart, at the end of the frame that asked for it: raise OnQuit, load the fade scene (single mode,
/// priority 100), raise OnRestart, load the UI scene, whose launcher starts the client over. A failed load
/// writes "Load FadeScene failed" or "Load MainScene failed"; the application then stays restarting and
/// ignores every later Restart.
class GameApp : public SingletonBehaviour<GameApp> {
public:
    static constexpr const char* kTypeName = "Vorlin.GameApp";
    static constexpr const char* kFadeSceneKey = "Assets/Scenes/FadeScene.scene";
    static constexpr const char* kMainSceneKey = "Assets/Scenes/UIScene.scene";
    static constexpr int kScenePriority = 100;

    /// The last fade-scene and UI-scene loads made by a restart; null before the first.
    std::shared_ptr<SceneLoadHandle> fadeHandle;
    std::shared_ptr<SceneLoadHandle> mainHandle;

    engine::Event<> OnRestart;
    engine::Event<> OnQuit;

    bool Restarting() const { return m_restarting; }
    /// Restarts started in this process.
    int RestartCount() const { return m_restartCount; }

    /// Starts a restart unless one is running.
    void Restart();
    /// Asks the engine to end the application; OnQuit follows when the engine reports the quit.
    void Quit();

    /// The scene loads the restart uses (the asset layer's). Without one every restart load fails.
    void SetSceneLoader(std::shared_ptr<SceneLoader> loader) { m_sceneLoader = std::move(loader); }

protected:
    void OnApplicationQuit() override;

private:
    engine::Routine RestartLater();
    std::shared_ptr<SceneLoadHandle> StartLoad(const char* key);

    std::shared_ptr<SceneLoader> m_sceneLoader;
    bool m_restarting = false;
    int m_restartCount = 0;
};

}  // namespace Vorlin
