// What the application restart needs of the asset system: scene loads by key, polled once per frame.
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Scene.h"

namespace Vorlin {

/// One scene load in progress or finished.
class SceneLoadHandle {
public:
    virtual ~SceneLoadHandle() = default;
    virtual bool IsDone() const = 0;
    /// Meaningful once IsDone: whether the scene loaded.
    virtual bool Succeeded() const = 0;
};

/// Scene loads as the restart makes them. The asset layer supplies the real one; tests supply fakes.
class SceneLoader {
public:
    virtual ~SceneLoader() = default;
    /// Starts loading the scene of `key`; never null (a load that cannot start is a failed handle).
    virtual std::shared_ptr<SceneLoadHandle> LoadScene(std::string_view key, engine::LoadSceneMode mode,
                                                       bool activateOnLoad, int priority) = 0;
    /// Starts unloading the scene of an earlier load and releases the handle once that has finished.
    virtual void UnloadScene(std::shared_ptr<SceneLoadHandle> handle) = 0;
};

}  // namespace Vorlin
