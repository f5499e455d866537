// A commander-only wide beam: one damage pass per firing over a strip from the muzzle toward the target and
// the space above it. Never valid without the commander skill.
#pragma once

#include "battle/weapons/RangeWeapon.h"

namespace engine {
class GameObject;
}

namespace Battle {

class Weapon124 : public RangeWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Weapon124";

    /// The factor of the host's damage × attack each collider in the strip takes (template).
    float damageRate = 0;
    /// The strip's length, and the height above it that is swept too.
    static inline float maxLength = 100;
    /// Half extents of the strip: 1 wide, 3 high, maxLength long.
    engine::Vector3 halfSize{0.5f, 1.5f, maxLength / 2};
    /// The beam object, asked for at the first firing and given back at the stop.
    engine::Ref<engine::GameObject> bulletGo;
    /// The strip has dealt its damage in this firing.
    bool hited = false;
    /// Where the strip points: the target's position at the start, at the muzzle's height.
    engine::Vector3 targetPosition;

    /// Under the skill: the cooldown fireRate / speed since the last firing (no ammunition test).
    bool IsStateValid() override;
    /// The ranged start; the beam asked for when there is none; the strip aimed at the target; no hit yet.
    void StartFire() override;
    using RangeWeapon::Fire;
    /// The cooldown from now; nothing until the beam has arrived; the stop after fireDuration; the beam
    /// shown; the strip's one damage pass: every collider of a unit in the box (no tag test and no
    /// de-duplication: a unit with two colliders there is hit twice).
    void Fire() override;
    /// The base stop, and the beam back to the pool.
    void StopFire() override;

protected:
    void OnDisable() override;

private:
    void Sweep(engine::Vector3 muzzle);
    enum : uint32_t { kWarnStripFull = 1u << 16 };
};

}  // namespace Battle
