/*
 * Forwards immediate rendering calls to the RenderSystem, as a recorded blit or a whole buffer to
 * execute, and does nothing when there is no system.
 */
#include "engine/render/Graphics.h"

#include "engine/render/CommandBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"

namespace engine {

void Graphics::Blit(Texture* source, RenderTexture* destination, Material* material, int pass) {
    RenderSystem* rs = RenderSystem::Get();
    if (!rs) return;
    RenderCommand c;
    c.type = RenderCommandType::Blit;
    c.source = RenderTargetId::FromTexture(dynamic_cast<RenderTexture*>(source));
    // The current target is looked up now, so the record keeps it even if the target changes
    // later.
    c.target = destination ? RenderTargetId::FromTexture(destination) : rs->currentTarget();
    c.material = Ref<Material>(material);
    c.pass = pass;
    rs->Record(std::move(c));
}

void Graphics::ExecuteCommandBuffer(const CommandBuffer& cmd) {
    if (RenderSystem* rs = RenderSystem::Get()) rs->Execute(cmd);
}

}  // namespace engine
