// The black-hole field: a registered unit of its shooter's side that pulls the other side's ground units
// toward it (unless they are heavier than its gravity, or a nearer field already has them) and hurts them
// at the interval of its BlackholeAttr.fireRate. Heroes are neither pulled nor hurt.
#pragma once

#include "battle/behaviours/BaseBehaviour.h"
#include "engine/math/Vector.h"

namespace Battle {

class BlackholeAddBehaviour : public BaseBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.BlackholeAddBehaviour";

    /// Seconds since the last pull.
    float time = 0;
    /// Seconds between pulls (template value).
    float timeInterval = 0;
    /// The field's position at the last pull or damage check.
    engine::Vector3 center;
    /// Radius of pull and damage (horizontal).
    float exploseRange = 0;
    /// Strength of the pull; units heavier than this are not pulled.
    float blackholeGravity = 0;
    /// Seconds gathered toward the next damage check (the remainder carries over).
    float m_checkDamageTime = 0;
    /// Seconds between damage checks: the field's own BlackholeAttr.fireRate.
    float m_checkDamageInterval = 0;

    /// Restarts the damage count and takes the interval from the field's BlackholeAttr.fireRate.
    void SetInterval();

protected:
    void OnEnable_Behaviour() override;
    void Update_Behaviour() override;

private:
    void Pull();
    void Hurt();
};

}  // namespace Battle
