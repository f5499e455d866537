// The ground wave of the stun weapon: it rolls level along the ground from below the weapon, damages each
// unit its trigger touches (again each time a unit enters anew) and knocks it back along its way. It goes
// back to the pool at the end of its lifetime or when it reaches water.
#pragma once

#include <memory>

#include "battle/units/BattleEnums.h"
#include "battle/units/UnitId.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/physics/ITriggerHandler.h"

namespace Battle {

class RangeWeapon;

class WaveBullet : public engine::Behaviour, public engine::ITriggerHandler {
public:
    static constexpr const char* kTypeName = "Battle.WaveBullet";

    /// Knock-back kind: 0 none, 1 weak (HitBack1 0.5 s), 2 strong (HitBack2 1 s). The weapon's hitBack.
    int stun = 0;
    /// Seconds: the weapon's bulletLifeTime + weaponAttr.extraBulletLiftTime.
    float lifeTime = 0;
    /// Units per second.
    engine::Vector3 moveSpeed;
    /// The stun weapon that released it.
    engine::Ref<RangeWeapon> weapon;
    UnitTag targetTag = UnitTag::None;
    UnitTag excludeTargetTag = UnitTag::None;
    /// Seconds since release.
    float time = 0;

    /// The release: weapon, velocity, clock, lifetime and the weapon's tags.
    void SetTarget(RangeWeapon* we, engine::Vector3 speed);

    /// A live unit of the weapon's tags and the other side: the weapon's damage, then (alive, stun > 0, with
    /// a buff manager) the knock-back along the wave's level direction.
    void OnTriggerEnter(const engine::Ref<engine::Collider>& other) override;

protected:
    /// The clock and the water test end it; otherwise it moves by moveSpeed × dt.
    void Update() override;

private:
    // The handle the releasing unit had: a wave whose unit died or was registered again deals nothing.
    std::shared_ptr<UnitId> m_hostId;
};

}  // namespace Battle
