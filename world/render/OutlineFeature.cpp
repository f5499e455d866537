/*
 * Queues a full-screen blit through a material for each camera that has one to use. Create builds
 * the pass around the settings' material; AddRenderPasses points it at the camera's colour target
 * and enqueues it. Execute then records the blits, and FrameCleanup releases the temporary texture
 * if Execute needed one.
 */
#include "world/render/OutlineFeature.h"

#include "engine/core/Debug.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Material.h"

namespace world {

OutlineFeature::OutlinePass::OutlinePass(engine::Material* material) : outlineMaterial(material) {
    name = "OutlinePass";
    temporaryColorTexture.Init("_TemporaryColorTexture");
}

void OutlineFeature::OutlinePass::Setup(engine::RenderTargetId src, engine::RenderTargetHandle dst) {
    source = src;
    destination = dst;
}

void OutlineFeature::OutlinePass::Configure(engine::CommandBuffer&, const engine::RenderTargetDesc&) {}

void OutlineFeature::OutlinePass::Execute(engine::RenderContext& context, engine::RenderingData& data) {
    std::shared_ptr<engine::CommandBuffer> cmd = engine::CommandBufferPool::Get("_OutlinePass");
    engine::RenderTargetDesc desc = data.cameraTargetDesc;
    // The temporary texture only carries colour between two blits, so it gets no depth buffer.
    desc.depthBufferBits = 0;
    engine::Material* material = outlineMaterial.Get();
    // A blit should not read and write the same texture, so the material's output goes to a
    // temporary texture first, and a second blit without a material copies it back.
    if (destination == engine::RenderTargetHandle::CameraTarget()) {
        cmd->GetTemporaryRT(temporaryColorTexture.id(), desc, engine::FilterMode::Bilinear);
        cmd->Blit(source, temporaryColorTexture.Identifier(), material, 0);
        cmd->Blit(temporaryColorTexture.Identifier(), source);
    } else {
        cmd->Blit(source, destination.Identifier(), material, 0);
    }
    context.ExecuteCommandBuffer(*cmd);
    engine::CommandBufferPool::Release(cmd);
}

void OutlineFeature::OutlinePass::FrameCleanup(engine::CommandBuffer& cmd) {
    // The same test as in Execute, so that only a texture allocated there is released; destination
    // must not change in between.
    if (destination == engine::RenderTargetHandle::CameraTarget())
        cmd.ReleaseTemporaryRT(temporaryColorTexture.id());
}

OutlineFeature::OutlineFeature() : settings(std::make_shared<OutlineSettings>()) {
    name = "OutlineFeature";
}

void OutlineFeature::Create() {
    // The pass takes the material that the settings hold now; another one assigned later reaches
    // it through a new Create.
    outlinePass = std::make_shared<OutlinePass>(settings->outlineMaterial.Get());
    outlinePass->renderPassEvent = engine::RenderPassEvent::AfterRenderingTransparents;
    outlineTexture.Init("_OutlineTexture");
}

void OutlineFeature::AddRenderPasses(engine::CameraRenderer& renderer, engine::RenderingData&) {
    if (settings->outlineMaterial.IsNull()) {
        engine::Debug::LogWarning("Missing Outline Material");
        return;
    }
    if (!outlinePass) return;  // not created
    // CameraTarget as destination selects the branch in Execute that goes through the temporary
    // texture.
    outlinePass->Setup(renderer.cameraColorTarget(), engine::RenderTargetHandle::CameraTarget());
    renderer.EnqueuePass(outlinePass.get());
}

}  // namespace world
