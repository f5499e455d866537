// Marks the secondary-motion (swinging) bone of a unit's template; on a formation's flag bearer it is the
// flag, whose first seven children are the flag's variants.
#pragma once

#include "engine/core/Component.h"

namespace Battle {

class SwingBone : public engine::Component {
public:
    static constexpr const char* kTypeName = "Battle.SwingBone";
    /// How many children of the flag object are variants.
    static constexpr int kFlagVariants = 7;
};

}  // namespace Battle
