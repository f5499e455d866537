/*
 * Turns what a pass asks for into entries of the RenderSystem's frame record, and queues passes
 * for a camera. The context's calls look up the current player's render system and do nothing
 * without one, so a context holds only its camera. EnqueuePass just collects pointers;
 * RenderSystem::RenderCamera sorts and runs them later.
 */
#include "engine/render/RenderPass.h"

#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace engine {

void RenderContext::ExecuteCommandBuffer(const CommandBuffer& cmd) {
    if (RenderSystem* rs = RenderSystem::Get()) rs->Execute(cmd);
}

void RenderContext::DrawRenderers(const DrawingSettings& drawing, const FilteringSettings& filtering) {
    RenderSystem* rs = RenderSystem::Get();
    if (!rs) return;
    RenderCommand head;
    head.type = RenderCommandType::DrawRenderers;
    head.name = drawing.shaderTag;
    head.material = Ref<Material>(drawing.overrideMaterial);
    // The settings' pass number counts only together with an override material; without one the
    // entry carries -1.
    head.pass = drawing.overrideMaterial ? drawing.overrideMaterialPass : -1;
    // This heading is recorded even when there is no camera or no renderer passes the filter.
    rs->Record(head);
    if (!m_camera) return;
    // Both masks must allow a layer: binary 0110 and 0011 leave only layer 1.
    const int mask = filtering.layerMask & m_camera->cullingMask();
    for (const auto& d :
         rs->CollectDraws(m_camera, filtering.renderQueueMin, filtering.renderQueueMax, mask)) {
        RenderCommand c;
        c.type = RenderCommandType::DrawRenderer;
        c.renderer = Ref<Renderer>(d.renderer);
        c.material = Ref<Material>(drawing.overrideMaterial ? drawing.overrideMaterial : d.material);
        c.pass = drawing.overrideMaterial ? drawing.overrideMaterialPass : -1;
        c.subMesh = d.subMesh;
        rs->Record(std::move(c));
    }
}

void RenderContext::StartMultiEye() {
    RenderCommand c;
    c.type = RenderCommandType::StartMultiEye;
    if (RenderSystem* rs = RenderSystem::Get()) rs->Record(std::move(c));
}

void RenderContext::StopMultiEye() {
    RenderCommand c;
    c.type = RenderCommandType::StopMultiEye;
    if (RenderSystem* rs = RenderSystem::Get()) rs->Record(std::move(c));
}

void CameraRenderer::EnqueuePass(RenderPass* pass) {
    if (pass) m_passes.push_back(pass);
}

}  // namespace engine
