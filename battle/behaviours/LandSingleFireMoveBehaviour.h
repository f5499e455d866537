// The common walking enemy: it walks to the main tower and fights what comes into reach on the way, as a
// ranged unit (it stops and fires) or a melee unit (it chases, strikes, and turns on the shield unit).
#pragma once

#include "battle/behaviours/GroundEnemyBehaviour.h"

namespace Battle {

class LandSingleFireMoveBehaviour : public GroundEnemyBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.LandSingleFireMoveBehaviour";
};

}  // namespace Battle
