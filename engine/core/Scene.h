#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single = 0, Additive = 1 };

/// A loaded set of root objects. Scenes are owned by the player and outlive their unloading (isLoaded
/// turns false), so a kept pointer stays safe for the player's life.
class Scene {
public:
    const std::string& name() const { return m_name; }
    /// The key the scene was loaded by ("Assets/Scenes/UIScene.scene"); empty for created scenes.
    const std::string& path() const { return m_path; }
    int handle() const { return m_handle; }
    bool isLoaded() const { return m_loaded; }
    bool IsPersistent() const { return m_persistent; }
    const std::vector<GameObject*>& GetRootGameObjects() const { return m_roots; }
    int rootCount() const { return static_cast<int>(m_roots.size()); }

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Transform;
    friend class Player;
    void AddRoot(GameObject* go);
    void RemoveRoot(GameObject* go);

    std::string m_name;
    std::string m_path;
    int m_handle = 0;
    bool m_loaded = false;
    bool m_persistent = false;
    std::vector<GameObject*> m_roots;
};

class SceneManager {
public:
    /// A new empty loaded scene. Single mode first unloads every loaded scene (the persistent one
    /// excepted) and makes the new one active; additive leaves the others and the active scene alone.
    static Scene* CreateScene(std::string name, std::string path = {},
                              LoadSceneMode mode = LoadSceneMode::Additive);
    /// Destroys the scene's objects (deferred to the end of the frame) and marks it unloaded.
    /// The persistent scene cannot be unloaded. Answers false when not loaded.
    static bool UnloadScene(Scene* scene);
    static Scene* GetActiveScene();
    /// New objects go into the active scene. Answers false for an unloaded or persistent scene.
    static bool SetActiveScene(Scene* scene);
    /// The scenes loaded now, in load order, the persistent scene not included.
    static std::vector<Scene*> GetLoadedScenes();
    static int sceneCount();
    static Scene* GetSceneByName(std::string_view name);
    static Scene* GetSceneByPath(std::string_view path);
    /// The scene of objects marked to survive loads ("DontDestroyOnLoad").
    static Scene* PersistentScene();
    /// Moves a root object into another loaded scene.
    static bool MoveGameObjectToScene(GameObject* go, Scene* scene);

    /// Raised by the asset layer once a loaded scene's objects exist (CreateScene does not raise it); the
    /// player then tells its frame systems (FrameSystem::OnSceneLoaded). The events belong to the live
    /// player.
    static Event<Scene*, LoadSceneMode>& sceneLoaded();
    static Event<Scene*>& sceneUnloaded();
    static Event<Scene*, Scene*>& activeSceneChanged();
};

}  // namespace engine
