// Added to elite enemies by their set-up: the scale factor their ranged weapons apply to their bullets. A
// pooled object set up again as an ordinary enemy loses it.
#pragma once

#include "engine/core/Component.h"

namespace Battle {

class EliteMonsterData : public engine::Component {
public:
    static constexpr const char* kTypeName = "Battle.EliteMonsterData";

    float bulletSize = 1;
};

}  // namespace Battle
