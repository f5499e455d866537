// The turret's default rotation, applied by the scripts; the battle code does not read it.
#pragma once

#include "engine/core/Component.h"

namespace Battle {

class TurretDefaultRotate : public engine::Component {
public:
    static constexpr const char* kTypeName = "Battle.TurretDefaultRotate";

    /// Degrees.
    float defaultRotate = -60;
};

}  // namespace Battle
