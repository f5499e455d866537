// Textures, by size; pixels are not kept.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/render/RenderTarget.h"

namespace engine {

/// Base of images and render targets, owned by the player's render assets (Object::Destroy frees one).
class Texture : public Object {
public:
    int width() const { return m_width; }
    int height() const { return m_height; }
    FilterMode filterMode() const { return m_filter; }
    void SetFilterMode(FilterMode f) { m_filter = f; }

protected:
    Texture(std::string name, int width, int height);
    void DestroyNow() override;
    int m_width = 0;
    int m_height = 0;
    FilterMode m_filter = FilterMode::Bilinear;
};

/// An image loaded by the asset layer or made by code.
class Texture2D final : public Texture {
public:
    /// Sizes below 1 are taken as 1. Null without a running player.
    static Texture2D* Create(int width, int height, std::string name = {});
    Texture2D(std::string name, int width, int height) : Texture(std::move(name), width, height) {}
};

}  // namespace engine
