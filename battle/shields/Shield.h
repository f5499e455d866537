// A unit's own regenerating shield: enemies arm it from their rows, heroes from their shield skills, any unit
// from a shield buff. The damage resolution takes damage from it before hit points.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Animation;
class GameObject;
}  // namespace engine

namespace Battle {

class Shield : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.Shield";

    /// Seconds of game time between two regeneration steps.
    static constexpr float kRecoverInterval = 0.2f;

    /// Current points; the shield is live while above 0.
    float value = 0;
    /// Capacity.
    float maxValue = 0;
    /// Points regained per regeneration step.
    float recover = 0;
    /// Game time since the last regeneration step.
    float t = 0;
    /// The unit's descendant named "shield" (inactive ones included), its visual; may be none.
    engine::Ref<engine::GameObject> shieldGo;
    /// The simple clip player of shieldGo, with "stand" and "hit"; may be none.
    engine::Ref<engine::Animation> anim;

    /// Arms the shield with v points and regeneration recoverV. Re-arming a shield that still holds points
    /// with v > 0 counts as breaking the old one (the unit's shield-broken event first).
    void Init(float v, float recoverV);
    /// Raises capacity and points by v, points held to the new capacity.
    void AddShield(float v);
    /// Sets the points after damage, not below 0. Without a visual nothing else happens; with one, a shield
    /// at 0 raises the shield-broken event (also when it was at 0 already), the visual shows while points
    /// remain, "hit" plays then "stand", and the break itself plays "enemy_shield_destroy".
    void SetShield(float v);

protected:
    void Awake() override;
    /// Regenerates only while partial: a broken or full shield neither gains points nor advances t.
    void Update() override;

private:
    void ShowVisual();
    void DispatchBroken();
};

}  // namespace Battle
