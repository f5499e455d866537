/*
 * Makes render textures through the current player's render system, which owns them, and borrows
 * temporaries from its pool. The size-and-format overloads build a single-sample description and
 * forward to the description overloads, where a missing system is logged and null returned.
 */
#include "engine/render/RenderTexture.h"

#include "engine/core/Debug.h"
#include "engine/render/RenderSystem.h"

namespace engine {

RenderTexture::RenderTexture(const RenderTargetDesc& desc, std::string name)
    : Texture(std::move(name), desc.width, desc.height), m_desc(desc) {
    // Copies the size back from the base class, so the description matches what the texture itself
    // holds. Default becomes ARGB32 below, so format() does not report Default.
    m_desc.width = m_width;
    m_desc.height = m_height;
    if (m_desc.colorFormat == RenderTextureFormat::Default) m_desc.colorFormat = RenderTextureFormat::ARGB32;
}

RenderTexture* RenderTexture::Create(const RenderTargetDesc& desc, std::string name) {
    RenderSystem* rs = RenderSystem::Get();
    if (!rs) {
        Debug::LogError("RenderTexture::Create without a running player; ignored");
        return nullptr;
    }
    return rs->Own(std::make_unique<RenderTexture>(desc, std::move(name)));
}

RenderTexture* RenderTexture::Create(int w, int h, int depth, RenderTextureFormat format) {
    return Create(RenderTargetDesc{w, h, depth, format, 1});
}

RenderTexture* RenderTexture::GetTemporary(const RenderTargetDesc& desc) {
    RenderSystem* rs = RenderSystem::Get();
    if (!rs) {
        Debug::LogError("RenderTexture::GetTemporary without a running player; ignored");
        return nullptr;
    }
    return rs->GetTemporary(desc);
}

RenderTexture* RenderTexture::GetTemporary(int w, int h, int depth, RenderTextureFormat format) {
    return GetTemporary(RenderTargetDesc{w, h, depth, format, 1});
}

void RenderTexture::ReleaseTemporary(RenderTexture* rt) {
    // Find, not Get: giving a target back must not create a system.
    if (RenderSystem* rs = RenderSystem::Find()) rs->ReleaseTemporary(rt);
}

}  // namespace engine
