// A pipeline feature that renders the opaque objects' depth and normals into a screen-size target early in
// the frame and publishes it to every shader as "_CameraDepthNormalsTexture".
#pragma once

#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/render/RenderPass.h"
#include "engine/render/RenderTarget.h"

namespace engine {
class Material;
}

namespace world {

class DepthNormalFeature final : public engine::RenderFeature {
public:
    /// Opaque render-queue bounds, inclusive.
    struct RenderQueueRange {
        int lowerBound = 0;
        int upperBound = 2500;
        static RenderQueueRange opaque() { return {0, 2500}; }
    };

    class DepthNormalsPass final : public engine::RenderPass {
    public:
        DepthNormalsPass(RenderQueueRange renderQueueRange, int layerMask, engine::Material* material);

        engine::FilteringSettings m_FilteringSettings;
        engine::Ref<engine::Material> depthNormalsMaterial;
        static constexpr int kDepthBufferBits = 32;
        engine::RenderTargetHandle depthAttachmentHandle;
        engine::RenderTargetDesc descriptor;
        std::string m_ProfilerTag = "DepthNormals Prepass";
        std::string m_ShaderTagId = "DepthOnly";

        /// The output target: the camera target's description in 8-bit ARGB with a 32-bit depth buffer.
        void Setup(const engine::RenderTargetDesc& baseDescriptor, engine::RenderTargetHandle handle);
        void Configure(engine::CommandBuffer& cmd, const engine::RenderTargetDesc& cameraTargetDesc) override;
        void Execute(engine::RenderContext& context, engine::RenderingData& data) override;
        void FrameCleanup(engine::CommandBuffer& cmd) override;
    };

    DepthNormalFeature();

    std::shared_ptr<DepthNormalsPass> depthNormalsPass;
    engine::RenderTargetHandle depthNormalsTexture;
    /// Made from the engine's "Hidden/DepthNormals"; a render asset, freed with the player's render system.
    engine::Ref<engine::Material> depthNormalsMaterial;

    void Create() override;
    void AddRenderPasses(engine::CameraRenderer& renderer, engine::RenderingData& data) override;
};

}  // namespace world
