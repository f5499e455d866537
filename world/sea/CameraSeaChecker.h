// Fades the sea's "_Pure" value with the zoom of the 2-D gameplay camera.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class Material;
}  // namespace engine

namespace world {

class CameraSeaChecker : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "CameraSeaChecker";

    /// The camera whose orthographic size is watched: the main camera at creation.
    engine::Ref<engine::Camera> tr;
    /// Orthographic size at which the fade is complete ("_Pure" 0.6).
    float maxSize = 10;
    /// Orthographic size at which the fade starts ("_Pure" 0).
    float minSize = 5;
    /// The sea material.
    engine::Ref<engine::Material> mat;
    /// Written back to "_Pure" and "_Tile" when destroyed.
    float originPure = 0;
    float originTile = 0;
    /// Last fade fraction written.
    float oldPer = -1;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace world
