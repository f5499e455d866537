// Renders the scene every frame with a replacement shader into an off-screen target of its own camera and
// hands the target to the sea material as "_DepTex".
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class Renderer;
class RenderTexture;
class Shader;
}  // namespace engine

namespace world {

/// On a camera object used only for this: the camera is switched off so the engine never renders it on
/// its own.
class CameraDepth : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "CameraDepth";

    engine::Ref<engine::Camera> c;
    /// Width of the target in pixels; the height keeps the screen's aspect. Default 1024.
    int depthSize = 1024;
    /// Replacement shader for every object.
    engine::Ref<engine::Shader> shader;
    /// The sea renderer whose shared material gets the target.
    engine::Ref<engine::Renderer> sea;
    /// The colour target (8 bits per channel, no depth buffer).
    engine::Ref<engine::RenderTexture> tex;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool m_warnedSea = false;
};

}  // namespace world
