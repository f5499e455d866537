/*
 * Stores what an image shows and calls Notify with the matching property only when a setter really
 * changes the value.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite == m_sprite) return;
    m_sprite = std::move(sprite);
    Notify(UIProperty::Sprite);
}

void Image::SetType(ImageType type) {
    if (type == m_type) return;
    m_type = type;
    Notify(UIProperty::ImageType);
}

void Image::SetFillAmount(float amount) {
    // NaN must go first: clamp would return it unchanged, and it never equals the stored amount.
    amount = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f);
    if (amount == m_fillAmount) return;
    m_fillAmount = amount;
    Notify(UIProperty::FillAmount);
}

}  // namespace engine
