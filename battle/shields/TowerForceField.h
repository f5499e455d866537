// Regenerates the main tower's force field: the scripts keep the field's value; this component raises the
// shield-change events that feed it, as long as the scripts keep a positive regeneration speed.
#pragma once

#include "battle/attributes/ResetBehaviour.h"
#include "engine/core/Object.h"

namespace Battle {

class Unit;

class TowerForceField : public ResetBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.TowerForceField";

    /// The force field's figures as the scripts set them; only forceFieldRegenSpeed is read here.
    float forceFieldMax = 0;
    float forceFieldSkill = 0;
    float forceFieldRegenSpeed = 0;
    float forceField = 0;
    /// Game time since the last regeneration event.
    float t = 0;
    /// The unit on the same object.
    engine::Ref<Unit> unit;

    /// Zeroes forceFieldSkill, forceFieldRegenSpeed and forceFieldMax; forceField stays.
    void Reset() override;

protected:
    void Awake() override;
    /// Every Common.ShieldRate seconds of game time, outside Idle and the editing modes and while the
    /// regeneration speed is positive: ShieldChange(team, ShieldRate × forceFieldRegenSpeed ÷ 10).
    void Update() override;
};

}  // namespace Battle
