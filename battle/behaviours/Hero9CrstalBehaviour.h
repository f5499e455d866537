// Hero 9's crystal turret: a fighting tower that runs its fire step twice a frame, so it can start a shot and
// work it, or work its firing twice, within one frame.
#pragma once

#include "battle/behaviours/TowerInFireBehaviour.h"

namespace Battle {

class Hero9CrstalBehaviour : public TowerInFireBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.Hero9CrstalBehaviour";

protected:
    /// The tower's frame, then, unless stunned or frozen, its fire step once more.
    void Update_Behaviour() override;
};

}  // namespace Battle
