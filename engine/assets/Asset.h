// Loaded content that is not a scene object: text and binary files, sprites, audio clip descriptions and
// object templates. Assets are shared: the catalogue counts loads and releases per key, and whoever still
// holds one (an image showing a sprite) keeps it alive after its release.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

class Texture2D;

class Asset {
public:
    Asset(std::string key, std::string name) : m_key(std::move(key)), m_name(std::move(name)) {}
    virtual ~Asset() = default;
    /// The key it was loaded by ("Assets/Prefabs/Battle/Enemy1.prefab", "Assets/UI/Icons.png[coin]").
    const std::string& key() const { return m_key; }
    /// The file name without folder and extension, or the sub-sprite's name.
    const std::string& name() const { return m_name; }

private:
    std::string m_key;
    std::string m_name;
};

/// A text or binary file, as bytes.
class TextAsset final : public Asset {
public:
    TextAsset(std::string key, std::string name, std::string bytes)
        : Asset(std::move(key), std::move(name)), m_bytes(std::move(bytes)) {}
    const std::string& text() const { return m_bytes; }
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

/// A picture: a whole image file, or a named region of a sheet ("sheet[name]"), or a region of a texture
/// made at run time (a downloaded picture).
class Sprite final : public Asset {
public:
    /// Pixels of the texture per world unit, unless the sprite was given its own.
    static constexpr float kDefaultPixelsPerUnit = 100;

    /// A sprite over `rect` (pixels) of a live texture, with a normalised pivot. The sprite does not own the
    /// texture: whoever made the texture destroys it, and the sprite's texture() reads null from then on.
    /// Null when the texture is null.
    static std::shared_ptr<Sprite> Create(Texture2D* texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit = kDefaultPixelsPerUnit);

    Sprite(std::string key, std::string name, std::string textureKey, int textureWidth, int textureHeight,
           Rect rect, Vector2 pivot)
        : Asset(std::move(key), std::move(name)),
          m_textureKey(std::move(textureKey)),
          m_textureWidth(textureWidth),
          m_textureHeight(textureHeight),
          m_rect(rect),
          m_pivot(pivot) {}
    /// The image file the sprite is cut from.
    const std::string& textureKey() const { return m_textureKey; }
    int textureWidth() const { return m_textureWidth; }
    int textureHeight() const { return m_textureHeight; }
    /// Region in pixels of the texture.
    Rect rect() const { return m_rect; }
    /// Normalised pivot within the rect; default centre (0.5, 0.5).
    Vector2 pivot() const { return m_pivot; }
    float pixelsPerUnit() const { return m_pixelsPerUnit; }
    /// The texture of a sprite made over one (Create); null for content sprites, which name theirs by key,
    /// and once that texture was destroyed.
    Texture2D* texture() const;

private:
    std::string m_textureKey;
    int m_textureWidth = 0, m_textureHeight = 0;
    Rect m_rect;
    Vector2 m_pivot{0.5f, 0.5f};
    float m_pixelsPerUnit = kDefaultPixelsPerUnit;
    Ref<Texture2D> m_texture;
};

/// What the audio model needs to know of a sound file.
class AudioClipInfo final : public Asset {
public:
    AudioClipInfo(std::string key, std::string name, int frequency, int channels, int64_t samples)
        : Asset(std::move(key), std::move(name)),
          m_frequency(frequency),
          m_channels(channels),
          m_samples(samples) {}
    int frequency() const { return m_frequency; }  ///< samples per second per channel; 0 when unknown
    int channels() const { return m_channels; }
    int64_t samples() const { return m_samples; }  ///< per channel
    /// Seconds; 0 when unknown.
    double length() const { return m_frequency > 0 ? double(m_samples) / m_frequency : 0.0; }

private:
    int m_frequency = 0, m_channels = 0;
    int64_t m_samples = 0;
};

}  // namespace engine
