// One of hero 8's hands: a small beam turret on the hero that takes the unit nearest its own facing within
// limitAngle, turns its gun toward it and burns it at the owning weapon's fire rate (its own clock).
#pragma once

#include <memory>

#include "battle/units/UnitId.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {
class ClipPlayer;
class GameObject;
class ParticleSystemRenderer;
class Transform;
}  // namespace engine

namespace Battle {
class Hero8AllHandWeapon;
}

namespace weapons {

class Hero8HandWeapon : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Hero8HandWeapon";

    /// The owning weapon: team, tags, rule, range, fire rate, aim speed and tolerance, mask, pool names
    /// (template).
    engine::Ref<Battle::Hero8AllHandWeapon> hero8AllHandWeapon;
    /// The part that turns, the muzzle, and the player of "attack" and "stand" (template).
    engine::Ref<engine::Transform> towerGun;
    engine::Ref<engine::Transform> outter;
    engine::Ref<engine::ClipPlayer> anim;
    /// Widest angle from the hand's own facing at which it still engages, degrees. Default 100.
    float limitAngle = 100;
    /// The beam, its stretched renderer, and the impact, asked for at creation.
    engine::Ref<engine::GameObject> bulletGo;
    engine::Ref<engine::ParticleSystemRenderer> bulletPsr;
    engine::Ref<engine::GameObject> impactGo;
    /// The hand's own target.
    std::shared_ptr<Battle::UnitId> target;
    /// Game time of this hand's last hit.
    float lastFireTime = 0;

    /// Seconds the gun takes to turn back when the hand stops.
    static constexpr float kReturnTime = 0.5f;

    /// One frame of work: the search, the turn, the beam and the hit at the fire rate.
    void Fire();
    /// Turns the gun toward the point by one frame's step; answers the angle left, degrees.
    float Aim(engine::Vector3 point);
    /// "attack".
    void StartFire();
    /// The beam and impact hidden, "stand".
    void StopFire();
    /// A new firing of the owner: the target forgotten.
    void RealStartFire();
    /// StopFire, and the gun turned back to no rotation over kReturnTime.
    void RealStopFire();

    /// The angle between two rotations, degrees (0 when they all but match).
    static float AngleBetween(const engine::Quaternion& a, const engine::Quaternion& b);

protected:
    void Awake() override;
    /// The kept beam and impact go back to the pool.
    void OnDestroy() override;

private:
    /// The unit nearest this hand's facing within limitAngle among the owner's search, or none.
    std::shared_ptr<Battle::UnitId> Search(Battle::Hero8AllHandWeapon& owner);
};

}  // namespace weapons
