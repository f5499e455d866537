// Parameterless camera quality switches for buttons in the battle scene.
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class Camera;
}

namespace Battle {

/// On a camera; each switch acts on that camera's pipeline settings. Renderer 0 of the pipeline is the one
/// with ambient occlusion, renderer 1 the one without.
class CameraPara final : public engine::Behaviour {
public:
    void ShowShadow();
    void HideShadow();
    void ShowAoEffect();
    void HideAoEffect();
    void ShowPostProcessing();
    void HidePostProcessing();
    /// The pipeline's shadow distance, for every camera.
    void ShadowDistance(float distance);

private:
    engine::Camera* Cam() const;
};

}  // namespace Battle
