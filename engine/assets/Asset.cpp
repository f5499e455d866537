/*
 * Makes sprites over live textures, using the texture's name as texture key, and hands the texture
 * back through the Ref each sprite holds.
 */
#include "engine/assets/Asset.h"

#include "engine/render/Texture.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
    if (!texture) return nullptr;
    auto sprite = std::make_shared<Sprite>(std::string(), texture->GetName(), std::string(), texture->width(),
                                           texture->height(), rect, pivot);
    // Zero, negative and NaN values all fall back to 100.
    sprite->m_pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : kDefaultPixelsPerUnit;
    sprite->m_texture = texture;
    return sprite;
}

Texture2D* Sprite::texture() const {
    return m_texture.Get();
}

}  // namespace engine
