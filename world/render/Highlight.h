// The soft coloured outline of selected objects: the camera's final image step.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/render/Camera.h"

namespace engine {
class CommandBuffer;
class Material;
class RenderTexture;
}  // namespace engine

namespace world {

class Highlighter;

/// On a camera. Draws every registered Highlighter's renderers in one flat colour into an off-screen mask
/// (a command buffer recorded when the set changes), blurs the mask in separable passes, combines the sharp
/// and the blurred mask, and composites the outline onto the camera image. Shaders "VX/OutlinePrePass"
/// ("_OutlineCol") and "VX/OutLinePostEffect" (pass 0 blurs along "_offsets", pass 1 combines the mask with
/// "_BlurTex", pass 2 composites with "_BlurTex" and "_OutlineStrength").
class Highlight final : public engine::Behaviour, public engine::CameraImageEffect {
public:
    static constexpr const char* kPostEffectShader = "VX/OutLinePostEffect";
    static constexpr const char* kPrePassShader = "VX/OutlinePrePass";
    static constexpr const char* kBufferName = "outline highlight";

    /// Registers a highlighter once; either call marks the buffer for re-recording.
    void AddHighlighter(Highlighter* h);
    void RemoveHighlighter(Highlighter* h);

    /// The buffer is re-recorded before the next image.
    bool isDirty = true;
    /// Registered highlighters, in registration order, without duplicates.
    std::vector<engine::Ref<Highlighter>> highlighters;
    engine::Ref<engine::Material> outlinePrePassMat;
    engine::Ref<engine::Material> outlineMat;
    /// The mask: the screen size shifted right by downSample, no depth buffer, a pooled temporary.
    engine::Ref<engine::RenderTexture> renderTexture;
    std::shared_ptr<engine::CommandBuffer> commandBuffer;

    /// Size divisor as a power of two (1 = half size); read as 0..16.
    int downSample = 1;
    /// Extra blur rounds.
    int iteration = 2;
    engine::Color outLineColor{0, 1, 0, 1};
    float outLineStrength = 3;
    /// Blur sample spacing.
    float samplerScale = 1;

    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int Shift() const;
    void Record();
};

}  // namespace world
