/*
 * Looks a sprite up by a linear scan with an exact, case-sensitive name comparison.
 */
#include "framework/assets/SpriteFinder.h"

#include "engine/assets/Asset.h"

namespace Vorlin {

std::shared_ptr<engine::Sprite> SpriteFinder::Find(std::string_view name) const {
    for (const auto& sprite : SpriteList)
        if (sprite && sprite->name() == name) return sprite;
    return nullptr;
}

}  // namespace Vorlin
