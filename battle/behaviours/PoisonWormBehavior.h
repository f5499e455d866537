// The poison worm: a suicide bomber whose blast deals a share of each victim's maximum hit points and spares
// bosses; it keeps walking to the last point it was sent to when its target is lost.
#pragma once

#include "battle/behaviours/LandKillSelfMoveBehaviour.h"

namespace Battle {

class PoisonWormBehavior : public LandKillSelfMoveBehaviour {
public:
    static constexpr const char* kTypeName = "PoisonWormBehavior";

    /// The share of a victim's maximum hit points the blast deals.
    float bombDamage = 1;

    void KillSelf() override;
    /// The walk without a destination of its own: only the distance test stops it.
    void UpdateEnemyMove();

protected:
    void MoveStep() override { UpdateEnemyMove(); }
};

}  // namespace Battle
