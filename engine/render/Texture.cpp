/*
 * Clamps texture sizes to at least 1 and hands each new Texture2D to the RenderSystem, which owns
 * it until DestroyNow asks for its release. With no RenderSystem, Create logs an error and returns
 * null.
 */
#include "engine/render/Texture.h"

#include "engine/core/Debug.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Texture::Texture(std::string name, int width, int height)
    : Object(std::move(name)), m_width(width < 1 ? 1 : width), m_height(height < 1 ? 1 : height) {}

void Texture::DestroyNow() {
    if (RenderSystem* rs = RenderSystem::Find()) rs->Release(this);
}

Texture2D* Texture2D::Create(int width, int height, std::string name) {
    RenderSystem* rs = RenderSystem::Get();
    if (!rs) {
        Debug::LogError("Texture2D::Create without a running player; ignored");
        return nullptr;
    }
    return rs->Own(std::make_unique<Texture2D>(std::move(name), width, height));
}

}  // namespace engine
