// The hero's skill arguments, set by the scripts and read by the hero behaviours and weapons.
#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace Battle {

class HeroAttr : public engine::Component {
public:
    static constexpr const char* kTypeName = "Battle.HeroAttr";

    std::vector<float> skill1Args;
    std::vector<float> skill2Args;
};

}  // namespace Battle
