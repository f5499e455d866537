// The registry of named sprites set on the template of the service object.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "framework/core/SingletonBehaviour.h"

namespace engine {
class Sprite;
}

namespace Vorlin {

class SpriteFinder : public SingletonBehaviour<SpriteFinder> {
public:
    static constexpr const char* kTypeName = "Vorlin.SpriteFinder";

    /// Set on the template; does not change at run time. Empty entries are skipped by Find.
    std::vector<std::shared_ptr<engine::Sprite>> SpriteList;

    /// The first sprite of the list, in list order, with this name; null when there is none.
    std::shared_ptr<engine::Sprite> Find(std::string_view name) const;
};

}  // namespace Vorlin
