/*
 * Converts between a scene and its integer handle, searching the loaded scenes afresh on each
 * lookup instead of keeping a pointer.
 */
#include "engine/assets/SceneInstance.h"

#include "engine/core/Scene.h"

namespace engine {

Scene* SceneInstance::Get() const {
    for (Scene* s : SceneManager::GetLoadedScenes())
        if (s->handle() == handle) return s;
    return nullptr;
}

std::optional<SceneInstance> SceneInstance::Of(const Scene* scene) {
    if (!scene) return std::nullopt;
    return SceneInstance{scene->handle()};
}

}  // namespace engine
