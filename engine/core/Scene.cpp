/*
 * Keeps the player's list of scenes and decides which one is active. Calls that read or change
 * that list fetch the current player first; without one they answer null, false or empty, or hand
 * out a fallback event. Creating a scene appends it, while unloading clears its loaded flag and
 * destroys its roots but leaves the entry in the list, where lookups skip it. A root object is
 * listed by its scene and points back to it, so both sides have to change together.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerImpl.h"
#include "engine/core/Transform.h"

namespace engine {

void Scene::AddRoot(GameObject* go) {
    // A root already listed keeps its place, so a repeated call changes nothing.
    if (std::find(m_roots.begin(), m_roots.end(), go) == m_roots.end()) m_roots.push_back(go);
}

void Scene::RemoveRoot(GameObject* go) {
    m_roots.erase(std::remove(m_roots.begin(), m_roots.end(), go), m_roots.end());
}

namespace {
// Without a player there is no world to watch; subscriptions then go to lists nobody raises.
struct Orphan {
    Event<Scene*, LoadSceneMode> loaded;
    Event<Scene*> unloaded;
    Event<Scene*, Scene*> activeChanged;
};
Orphan& NoPlayer() {
    static Orphan o;
    return o;
}
}  // namespace

Event<Scene*, LoadSceneMode>& SceneManager::sceneLoaded() {
    Player::Impl* p = CurrentImpl();
    return p ? p->sceneLoaded : NoPlayer().loaded;
}
Event<Scene*>& SceneManager::sceneUnloaded() {
    Player::Impl* p = CurrentImpl();
    return p ? p->sceneUnloaded : NoPlayer().unloaded;
}
Event<Scene*, Scene*>& SceneManager::activeSceneChanged() {
    Player::Impl* p = CurrentImpl();
    return p ? p->activeSceneChanged : NoPlayer().activeChanged;
}

Scene* SceneManager::CreateScene(std::string name, std::string path, LoadSceneMode mode) {
    Player::Impl* p = CurrentImpl();
    if (!p) return nullptr;
    if (mode == LoadSceneMode::Single) {
        // Walks a copied list, so handlers run by UnloadScene may add scenes without upsetting the
        // loop. With A active and B and C also loaded, unloading A raises (A, C), B changes
        // nothing, C leaves no active scene, and SetActiveScene below raises (null, new).
        for (Scene* s : GetLoadedScenes())
            UnloadScene(s);
    }
    auto owned = std::make_unique<Scene>();
    Scene* s = owned.get();
    s->m_name = std::move(name);
    s->m_path = std::move(path);
    s->m_handle = p->nextSceneHandle++;
    s->m_loaded = true;
    p->scenes.push_back(std::move(owned));
    // An additive scene also becomes active when no loaded scene is active yet.
    if (mode == LoadSceneMode::Single || !p->activeScene || !p->activeScene->isLoaded()) SetActiveScene(s);
    return s;
}

bool SceneManager::UnloadScene(Scene* scene) {
    Player::Impl* p = CurrentImpl();
    if (!p || !scene || !scene->m_loaded || scene->m_persistent) return false;
    // Cleared first, so the search below cannot pick this scene as its own successor and a nested
    // call for it answers false.
    scene->m_loaded = false;
    // The objects leave the scene now and die at the end of the frame.
    std::vector<GameObject*> roots = scene->m_roots;
    for (GameObject* r : roots)
        Object::Destroy(r);
    if (p->activeScene == scene) {
        // The loop has no break, so the last loaded scene in the list wins. With none left, no
        // activeSceneChanged is raised.
        Scene* next = nullptr;
        for (auto& s : p->scenes)
            if (s->m_loaded && !s->m_persistent) next = s.get();
        p->activeScene = next;
        if (next) activeSceneChanged().Raise(scene, next);
    }
    sceneUnloaded().Raise(scene);
    return true;
}

Scene* SceneManager::GetActiveScene() {
    Player::Impl* p = CurrentImpl();
    return p ? p->activeScene : nullptr;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    Player::Impl* p = CurrentImpl();
    if (!p || !scene || !scene->m_loaded || scene->m_persistent) return false;
    Scene* old = p->activeScene;
    if (old == scene) return true;
    p->activeScene = scene;
    activeSceneChanged().Raise(old, scene);
    return true;
}

std::vector<Scene*> SceneManager::GetLoadedScenes() {
    std::vector<Scene*> out;
    if (Player::Impl* p = CurrentImpl())
        for (auto& s : p->scenes)
            if (s->m_loaded && !s->m_persistent) out.push_back(s.get());
    return out;
}

int SceneManager::sceneCount() {
    return static_cast<int>(GetLoadedScenes().size());
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (Scene* s : GetLoadedScenes())
        if (s->name() == name) return s;
    return nullptr;
}

Scene* SceneManager::GetSceneByPath(std::string_view path) {
    for (Scene* s : GetLoadedScenes())
        if (s->path() == path) return s;
    return nullptr;
}

Scene* SceneManager::PersistentScene() {
    Player::Impl* p = CurrentImpl();
    return p ? p->persistentScene : nullptr;
}

bool SceneManager::MoveGameObjectToScene(GameObject* go, Scene* scene) {
    // A child carries no scene pointer of its own and is in no root list, so it has to be detached
    // first.
    if (!go || !scene || !scene->m_loaded || go->transform()->parent()) return false;
    if (go->m_scene == scene) return true;
    if (go->m_scene) go->m_scene->RemoveRoot(go);
    go->m_scene = scene;
    scene->AddRoot(go);
    return true;
}

}  // namespace engine
