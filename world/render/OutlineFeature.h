// A pipeline feature that runs the whole camera image through an outline material after the transparent
// objects.
#pragma once

#include <memory>

#include "engine/core/Object.h"
#include "engine/render/RenderPass.h"
#include "engine/render/RenderTarget.h"

namespace engine {
class Material;
}

namespace world {

class OutlineFeature final : public engine::RenderFeature {
public:
    /// What the renderer settings give the feature.
    struct OutlineSettings {
        engine::Ref<engine::Material> outlineMaterial;
    };

    /// Copies the camera image through the outline material (pass 0) into the destination; when the
    /// destination is the camera target, through a temporary copy that goes back into the source.
    class OutlinePass final : public engine::RenderPass {
    public:
        explicit OutlinePass(engine::Material* material);

        engine::RenderTargetId source;
        engine::RenderTargetHandle destination;
        engine::Ref<engine::Material> outlineMaterial;
        engine::RenderTargetHandle temporaryColorTexture;

        void Setup(engine::RenderTargetId src, engine::RenderTargetHandle dst);
        void FrameCleanup(engine::CommandBuffer& cmd) override;
        void Configure(engine::CommandBuffer& cmd, const engine::RenderTargetDesc& cameraTargetDesc) override;
        void Execute(engine::RenderContext& context, engine::RenderingData& data) override;
    };

    OutlineFeature();

    std::shared_ptr<OutlineSettings> settings;
    std::shared_ptr<OutlinePass> outlinePass;
    engine::RenderTargetHandle outlineTexture;

    /// Makes the pass with the settings' material (again when called again).
    void Create() override;
    /// Without a material: the warning "Missing Outline Material" and nothing for this camera.
    void AddRenderPasses(engine::CameraRenderer& renderer, engine::RenderingData& data) override;
};

}  // namespace world
