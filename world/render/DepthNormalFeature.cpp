/*
 * Draws the renderers of the opaque queue range once more with a single override material and
 * publishes the result as a global texture. Create builds the material, the pass and the texture
 * handle; for a camera, AddRenderPasses then gives the pass the camera's target description and
 * that handle and enqueues it. Configure allocates the temporary target from what Setup stored,
 * Execute draws and publishes it, and FrameCleanup returns it, so Setup has to run before these
 * three.
 */
#include "world/render/DepthNormalFeature.h"

#include "engine/render/CommandBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace world {

namespace {
constexpr const char* kTextureName = "_CameraDepthNormalsTexture";
}  // namespace

DepthNormalFeature::DepthNormalsPass::DepthNormalsPass(RenderQueueRange range, int layerMask,
                                                       engine::Material* material)
    : depthNormalsMaterial(material) {
    name = m_ProfilerTag;
    m_FilteringSettings.renderQueueMin = range.lowerBound;
    m_FilteringSettings.renderQueueMax = range.upperBound;
    m_FilteringSettings.layerMask = layerMask;
    // All bits set, so the rendering layer excludes no renderer; layerMask and the queue bounds do
    // the selecting.
    m_FilteringSettings.renderingLayerMask = 0xffffffffu;
    m_FilteringSettings.excludeMotionVectorObjects = false;
}

void DepthNormalFeature::DepthNormalsPass::Setup(const engine::RenderTargetDesc& baseDescriptor,
                                                 engine::RenderTargetHandle handle) {
    depthAttachmentHandle = handle;
    // The description is copied before it is changed, so the camera's own format and depth bits
    // stay as they were.
    descriptor = baseDescriptor;
    descriptor.colorFormat = engine::RenderTextureFormat::ARGB32;
    descriptor.depthBufferBits = kDepthBufferBits;
}

void DepthNormalFeature::DepthNormalsPass::Configure(engine::CommandBuffer& cmd,
                                                     const engine::RenderTargetDesc&) {
    // Point filtering returns each texel as it was written, without blending neighbouring values.
    cmd.GetTemporaryRT(depthAttachmentHandle.id(), descriptor, engine::FilterMode::Point);
    ConfigureTarget(depthAttachmentHandle.Identifier());
    ConfigureClear(engine::kClearAll, engine::Color(0, 0, 0, 1));
}

void DepthNormalFeature::DepthNormalsPass::Execute(engine::RenderContext& context,
                                                   engine::RenderingData& data) {
    std::shared_ptr<engine::CommandBuffer> cmd = engine::CommandBufferPool::Get(m_ProfilerTag);
    cmd->BeginSample(m_ProfilerTag);
    // Submitted before the draw so that the profiler sample opens ahead of it. The Clear that
    // follows keeps BeginSample from running a second time when the same buffer is executed below.
    context.ExecuteCommandBuffer(*cmd);
    cmd->Clear();
    engine::DrawingSettings drawing;
    drawing.shaderTag = m_ShaderTagId;
    if (data.isStereo) context.StartMultiEye();
    drawing.overrideMaterial = depthNormalsMaterial.Get();
    context.DrawRenderers(drawing, m_FilteringSettings);
    cmd->SetGlobalTexture(kTextureName, depthAttachmentHandle.Identifier());
    cmd->EndSample(m_ProfilerTag);
    context.ExecuteCommandBuffer(*cmd);
    engine::CommandBufferPool::Release(cmd);
}

void DepthNormalFeature::DepthNormalsPass::FrameCleanup(engine::CommandBuffer& cmd) {
    cmd.ReleaseTemporaryRT(depthAttachmentHandle.id());
}

DepthNormalFeature::DepthNormalFeature() {
    name = "DepthNormalFeature";
}

void DepthNormalFeature::Create() {
    // Created again, the feature keeps one material.
    if (engine::Material* old = depthNormalsMaterial.Get()) engine::Object::DestroyImmediate(old);
    depthNormalsMaterial =
        engine::Material::Create(engine::Shader::Find("Hidden/DepthNormals"), "DepthNormals");
    // The pass takes its own reference to the material, so it is rebuilt after the material is
    // replaced. Layer mask -1 has every bit set and lets all layers through.
    depthNormalsPass =
        std::make_shared<DepthNormalsPass>(RenderQueueRange::opaque(), -1, depthNormalsMaterial.Get());
    depthNormalsPass->renderPassEvent = engine::RenderPassEvent::AfterRenderingPrePasses;
    depthNormalsTexture.Init(kTextureName);
}

void DepthNormalFeature::AddRenderPasses(engine::CameraRenderer& renderer, engine::RenderingData& data) {
    if (!depthNormalsPass) return;  // not created
    depthNormalsPass->Setup(data.cameraTargetDesc, depthNormalsTexture);
    // The renderer gets a plain pointer; the feature's shared pointer is what keeps the pass
    // alive.
    renderer.EnqueuePass(depthNormalsPass.get());
}

}  // namespace world
