/*
 * Turns textures and property names into target identifiers; names go through the shader property
 * table, so equal names give equal ids.
 */
#include "engine/render/RenderTarget.h"

#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"

namespace engine {

RenderTargetId RenderTargetId::FromTexture(RenderTexture* t) {
    // A null texture gives the None kind.
    if (!t) return {};
    return {Kind::Texture, 0, Ref<RenderTexture>(t)};
}

RenderTargetId RenderTargetId::FromName(std::string_view name) {
    return FromId(Shader::PropertyToID(name));
}

void RenderTargetHandle::Init(std::string_view name) {
    m_id = Shader::PropertyToID(name);
}

}  // namespace engine
