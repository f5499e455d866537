// The airship bomber: it flies over the main tower (or, once the tower's unit is gone, a friendly ground
// unit near it) at a fixed height and drops a line bomb from its first weapon's first muzzle at that
// weapon's fire rate, whether or not it is over the target yet.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/behaviours/BaseBehaviour.h"
#include "battle/units/UnitId.h"
#include "engine/core/Object.h"

namespace Battle {

class RangeWeapon;

class AirshipBombBehaviour : public BaseBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.AirshipBombBehaviour";

    /// Units per second, flight height, degrees per second.
    float moveSpeed = 1;
    float height = 9;
    float rotateSpeed = 30;
    /// Seconds between bombs: the weapon's fire rate, read every frame.
    float fireRate = 2;
    /// Seconds since the last bomb.
    float time = 0;
    /// The host's first weapon: the bomb's pool name and release point.
    engine::Ref<RangeWeapon> weapon;
    /// The unit flown over; kept until it dies.
    std::shared_ptr<UnitId> target;

    /// One bomb from the weapon's first muzzle, handed the target of this moment.
    void DropBomb();

protected:
    void OnEnable_Behaviour() override;
    void Update_Behaviour() override;

private:
    void FindTarget();
    enum : uint32_t { kWarnNoWeapon = 1u << 0, kWarnNoMuzzle = 1u << 1 };
};

}  // namespace Battle
