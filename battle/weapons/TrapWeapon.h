// The trap thrower: a lobbed weapon whose shell, after its normal hit, leaves a burning ground trap (a unit
// of its own, on the host's side) on the ground below the point it struck.
#pragma once

#include <string>

#include "battle/weapons/ParabolaWeapon.h"

namespace Battle {

class TrapWeapon : public ParabolaWeapon {
public:
    static constexpr const char* kTypeName = "Battle.TrapWeapon";

    /// Pool name of the trap unit (template); empty places none.
    std::string createTrap;

    using RangeWeapon::OnBulletHit;
    /// The ranged hit in full, then the trap: none when the host is dead, the shell struck a force field or
    /// no "Ground" lies below the point. The trap burns trapTime at trapRange for trapDamage × the host's
    /// damage (the numbers of the TrapWeaponAttr beside the weapon; 0 without one, written once).
    void OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                     Projectile* projectile) override;
    /// The plain ranged hit, without a projectile and without a trap (commander weapons use it).
    void RangeWeaponBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate);

    /// A ray is cast down to the ground from this far above the hit.
    static constexpr float kGroundProbeHeight = 10;

private:
    void PlaceTrap(engine::Vector3 ground);
    enum : uint32_t { kWarnNoTrapNumbers = 1u << 16 };
};

}  // namespace Battle
