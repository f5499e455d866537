// Black-hole parameters of a unit that creates black holes: the init values are the unit's own, the others
// bonuses that the scripts add.
#pragma once

#include "battle/attributes/ResetBehaviour.h"

namespace Battle {

class BlackholeAttr : public ResetBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.BlackholeAttr";

    float blackholeDuration = 0;
    float blackholeGravity = 0;
    float initBlackholeDuration = 0;
    float initBlackholeGravity = 0;
    /// Seconds between two damage ticks of the black-hole field.
    float fireRate = 0;
    float commanderDamage = 0;

    float BlackholeDuration() const { return blackholeDuration + initBlackholeDuration; }
    float BlackholeGravity() const { return blackholeGravity + initBlackholeGravity; }

    /// Clears isPause and commanderDamage; durations, gravities and fireRate stay.
    void Reset() override {
        isPause = false;
        commanderDamage = 0;
    }
};

}  // namespace Battle
