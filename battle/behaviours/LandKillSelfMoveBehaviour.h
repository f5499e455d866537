// The suicide bomber: it walks toward the main tower, locks on to the nearest opposing ground unit within
// its sight range, runs to it, plays its attack clip on contact and explodes at the clip's end, hurting its
// target or every opposing ground unit around it, and leaves the battle. Friendly summoned robot bombers
// (isWalle) use it too, and may take any kind of ground unit as their target.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "battle/behaviours/BaseBehaviour.h"
#include "battle/units/BattleEnums.h"
#include "battle/units/UnitId.h"
#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class ClipPlayer;
}

namespace Battle {

class Unit;

class LandKillSelfMoveBehaviour : public BaseBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.LandKillSelfMoveBehaviour";

    /// Sight range for picking a target (horizontal).
    float range = 5;
    /// Extra stop distance of the walk to the origin (template).
    float dist = 0;
    /// Explosion radius; 0 or less hits the target alone.
    float exploseRange = 5;
    /// The friendly robot bomber (template): it may target every kind of ground unit.
    bool isWalle = false;
    /// Kinds never chosen as target; None at creation for the robot.
    UnitTag excludeTargetTag = UnitTag::Soldier | UnitTag::Hero | UnitTag::BlackHouse;
    engine::Ref<engine::ClipPlayer> anim;
    /// The locked target.
    std::shared_ptr<UnitId> target;
    /// The attack clip plays; the explosion follows at its end.
    bool startBomb = false;
    /// The bomber's own agent radius, cached on first use.
    std::optional<float> hostRaduis;
    /// Layers hit by the probe for the ground below the target ("Ground").
    engine::LayerMask groundLayerMask;

    /// The explosion and the bomber's removal; runs when the attack clip ends.
    virtual void KillSelf();
    /// Busy with a target (chasing or detonating)?
    bool DoSelfKillUpdate();
    /// The contact test: the target within its size (agent, obstacle, sphere or box, times its x scale,
    /// plus 1.3) and the bomber's own agent radius, horizontally.
    bool CheckTarget();
    /// The walk to the origin, stop distance `dist`.
    void MoveToZeroPoint();

protected:
    void Awake_Behaviour() override;
    void OnEnable_Behaviour() override;
    void Update_Behaviour() override;
    /// The walk when no target keeps the bomber busy.
    virtual void MoveStep() { MoveToZeroPoint(); }

    /// Where the bomber stands as it explodes, and the blast's common end: the effect there, the removal
    /// from the battle, the sound.
    engine::Vector3 BlastPoint() const;
    void LeaveBattle(engine::Vector3 at, const char* effect, const char* afterEffect);
};

}  // namespace Battle
