// Hero 8: all of its weapons side by side, after a start delay that only the first second after the
// behaviour's creation sees (a pooled hero enabled again starts at once).
#pragma once

#include "battle/behaviours/BaseBehaviour.h"

namespace Battle {

class Hero8Behavior : public BaseBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.Hero8Behavior";

    /// Start delay in seconds, counted down in the fighting frames and never reset. Default 1.
    float waitTime = 1;

protected:
    /// A buff manager when the unit has none.
    void OnEnable_Behaviour() override;
    /// The delay, then knock-back, pull, the stun test and every weapon.
    void Update_Behaviour() override;
};

}  // namespace Battle
