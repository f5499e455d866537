// A hero's clone: it defends like the hero with one clip player, never idles or walks home, keeps a weapon
// whose firing ended (CanUse decides on the next frame), and passes over weapons whose target is a ship
// unless canAttackShip.
#pragma once

#include "battle/behaviours/DefenderBehaviour.h"
#include "engine/core/Object.h"

namespace engine {
class ClipPlayer;
class NavMeshAgent;
}  // namespace engine

namespace Battle {

class Unit;

class CloneDefendBehavior : public DefenderBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.CloneDefendBehavior";

    /// The first named-clip player on the unit's object or below it.
    engine::Ref<engine::ClipPlayer> anim;
    /// The clone's own unit and agent, cached at creation.
    engine::Ref<Unit> host;
    engine::Ref<engine::NavMeshAgent> navMeshAgent;
    /// May fight units that are ships. Default true.
    bool canAttackShip = true;

    /// One frame of defence with the alert ranges.
    void UpdateCloneDefend();

protected:
    void Awake_Behaviour() override;
    void OnEnable_Behaviour() override;
    void Update_Behaviour() override;
    /// The clone has no idle hook.
    void IdelUpdate_Behaviour() override {}
    bool MoveToAttackPointAndAim() override;
    /// The clone has no way home.
    bool GoHome() override { return false; }
};

}  // namespace Battle
