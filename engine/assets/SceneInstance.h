// A loaded scene as scripts hold it.
#pragma once

#include <optional>
#include <type_traits>

namespace engine {

class Scene;

/// A scene by its handle (Scene::handle()), so a scene unloaded since reads as not loaded instead of
/// dangling. This is the script value "SceneInstance" that every binding hands out and takes for a scene.
struct SceneInstance {
    int handle = 0;

    /// The scene while it is loaded, else null.
    Scene* Get() const;
    /// The value naming `scene`; none for null, which scripts see as nil.
    static std::optional<SceneInstance> Of(const Scene* scene);
};

}  // namespace engine

// Declared here rather than in one binding so that every binding that passes scenes agrees it is a value.
namespace engine::script {
template <class T>
struct IsScriptValue;
template <>
struct IsScriptValue<SceneInstance> : std::true_type {};
}  // namespace engine::script
