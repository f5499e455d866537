// The defending hero: it guards its home point near the main tower, picks a weapon by its alert ranges
// (skills at the end of the list before the normal attack), walks to the target until it is in reach, fires,
// lets one passive weapon chime in per shot of the normal attack, and walks back home after 2 s without
// enemies. Before the battle starts it stands at home.
#pragma once

#include <vector>

#include "battle/behaviours/DefenderBehaviour.h"
#include "engine/core/Object.h"

namespace engine {
class ClipPlayer;
}

namespace Battle {

class HeroDefendBehaviour : public DefenderBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.HeroDefendBehaviour";

    /// Every active named-clip player on the unit's object or below it; every clip plays on all of them.
    std::vector<engine::Ref<engine::ClipPlayer>> anim;
    /// Added to alertRange2 in the tower-climbing mode (template).
    float expendRange = 0;
    /// May fight units that are ships. Default true.
    bool canAttackShip = true;

    /// One frame of defence with the alert ranges (alertRange2 + expendRange in ClimbTower).
    void DoDefend();

protected:
    void Awake_Behaviour() override;
    /// The host's weapons, no weapon at work, the idle clock at 0, and a buff manager when it has none.
    void OnEnable_Behaviour() override;
    /// Knock-back, pull, the stun test, then DoDefend.
    void Update_Behaviour() override;
    bool MoveToAttackPointAndAim() override;
    bool GoHome() override;
};

}  // namespace Battle
