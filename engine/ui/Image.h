// A picture widget showing a sprite.
#pragma once

#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

enum class ImageType : int32_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };

/// Shows a sprite tinted by its colour. The image holds a shared reference to its sprite, so a sprite that
/// its loader released stays alive for as long as an image still shows it.
class Image : public Graphic {
public:
    const std::shared_ptr<Sprite>& sprite() const { return m_sprite; }
    /// Null shows nothing (the colour alone in a real renderer).
    void SetSprite(std::shared_ptr<Sprite> sprite);
    /// Default Simple.
    ImageType type() const { return m_type; }
    void SetType(ImageType type);
    /// How much of a Filled image shows, in [0, 1] (clamped; NaN reads as 0). Default 1.
    float fillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount);

private:
    std::shared_ptr<Sprite> m_sprite;
    ImageType m_type = ImageType::Simple;
    float m_fillAmount = 1;
};

}  // namespace engine
