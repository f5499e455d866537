// Off-screen targets, made directly or borrowed from the per-frame pool of temporaries.
#pragma once

#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"

namespace engine {

class RenderTexture final : public Texture {
public:
    /// A new target; sizes below 1 are taken as 1. Null without a running player.
    static RenderTexture* Create(const RenderTargetDesc& desc, std::string name = {});
    static RenderTexture* Create(int width, int height, int depthBufferBits = 0,
                                 RenderTextureFormat format = RenderTextureFormat::ARGB32);

    /// Borrows a target from the pool of temporaries: a free one of the same description when there is
    /// one, else a new one. Give it back with ReleaseTemporary; a temporary left free for 15 frames is
    /// freed.
    static RenderTexture* GetTemporary(const RenderTargetDesc& desc);
    static RenderTexture* GetTemporary(int width, int height, int depthBufferBits = 0,
                                       RenderTextureFormat format = RenderTextureFormat::Default);
    /// Returns a temporary to the pool; a target that is not a borrowed temporary is refused (logged).
    static void ReleaseTemporary(RenderTexture* rt);

    const RenderTargetDesc& descriptor() const { return m_desc; }
    int depth() const { return m_desc.depthBufferBits; }
    RenderTextureFormat format() const { return m_desc.colorFormat; }
    bool isTemporary() const { return m_temporary; }

    RenderTexture(const RenderTargetDesc& desc, std::string name);

private:
    friend class RenderSystem;
    RenderTargetDesc m_desc;
    bool m_temporary = false;
};

}  // namespace engine
