// The application object: restarts the client in place and quits it.
#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "framework/core/SingletonBehaviour.h"

namespace engine {
class AssetOperation;
}

namespace Vorlin {

/// A restart, at the end of the frame that asked for it: raise OnQuit, load the fade scene (single mode,
/// priority 100) through the asset catalogue, raise OnRestart, load the UI scene, whose launcher starts the
/// client over. A failed load (also: no catalogue) writes "Load FadeScene failed" or "Load MainScene
/// failed"; the application then stays restarting and ignores every later Restart.
class GameApp : public SingletonBehaviour<GameApp> {
public:
    static constexpr const char* kTypeName = "Vorlin.GameApp";
    static constexpr const char* kFadeSceneKey = "Assets/Scenes/FadeScene.scene";
    static constexpr const char* kMainSceneKey = "Assets/Scenes/UIScene.scene";
    static constexpr int kScenePriority = 100;

    /// The catalogue's handles of the last fade-scene and UI-scene loads made by a restart; null before the
    /// first. The next restart unloads their scenes and releases them.
    std::shared_ptr<engine::AssetOperation> fadeHandle;
    std::shared_ptr<engine::AssetOperation> mainHandle;

    engine::Event<> OnRestart;
    engine::Event<> OnQuit;

    bool Restarting() const { return m_restarting; }
    /// Restarts started in this process.
    int RestartCount() const { return m_restartCount; }

    /// Starts a restart unless one is running.
    void Restart();
    /// Asks the engine to end the application; OnQuit follows when the engine reports the quit.
    void Quit();

protected:
    void OnApplicationQuit() override;

private:
    engine::Routine RestartLater();

    bool m_restarting = false;
    int m_restartCount = 0;
};

}  // namespace Vorlin
