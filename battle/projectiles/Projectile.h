// The base of every bullet a ranged weapon fires. A bullet is a pooled object: the weapon spawns it at the
// muzzle, puts its projectile kind on it and calls Init. From then on the projectile moves itself once per
// frame (Fly), tests the stretch it moved with one ray, hands a hit back to its weapon (OnBulletHit),
// splashes onto units near the one it hit and returns to the pool. Kinds supply the flight and, where they
// differ, their own set-up, step or return.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "battle/units/BattleEnums.h"
#include "battle/units/UnitId.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/LayerMask.h"

namespace engine {
struct RaycastHit;
}

namespace Battle {

class RangeWeapon;
class Unit;

class Projectile : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.Projectile";

    /// Layers the hit ray tests (the weapon's bulletLayerMask at launch).
    engine::LayerMask layerMask;
    /// Seconds of flight after which the bullet ends. 100 until a launch sets the weapon's.
    float lifeTime = 100;
    /// The shortest hit ray, world units.
    float minRayLen = 0.2f;
    /// The weapon that fired it and receives its hits; while it is gone the bullet neither moves nor hits.
    engine::Ref<RangeWeapon> weapon;
    /// A unit stops the bullet only when it carries one of these tags and none of the excluded ones.
    UnitTag targetTag = UnitTag::None;
    UnitTag excludeTargetTag = UnitTag::None;
    /// Units per second: the bullet's forward direction × the weapon's bulletSpeed at launch.
    engine::Vector3 velocity;
    /// The flight clock, seconds of game time.
    float time = 0;
    /// The weapon's target when it fired (kinds that steer or aim at a unit use it).
    std::shared_ptr<UnitId> target;

    /// Seconds a smoke trail takes to fade before its bullet goes back to the pool.
    static constexpr float kSmokeFadeTime = 2.5f;

    // ---- the virtual operations, in the order kinds override them ----

    /// The launch: the weapon's numbers, tags and mask, the clock at 0, the component enabled, the velocity
    /// along the object's forward direction, the target.
    virtual void Init(RangeWeapon* weapon, std::shared_ptr<UnitId> target);
    /// Back to the pool, once per launch: a bullet with a smoke trail stops emitting and goes 2.5 s later.
    virtual void DespawnSelf();
    /// A counting hit: back to the pool (after the weapon's delayGroundTime when it struck the ground), the
    /// hit to the weapon, the component off, then the splash.
    virtual void Hit(const engine::RaycastHit& hitPoint, engine::Quaternion rotate);
    /// A chain bullet (EjectionProjectile) from the unit that was hit toward the next one within the
    /// weapon's range, bouncing bulletBounceCount times. The hit path does not call it; weapons and scripts
    /// may.
    virtual void CheckBounceBullet(const engine::RaycastHit& hit);
    /// Splash hits: up to the weapon's bulletBounceCount units near the unit that was hit, each with a beam.
    virtual void CheckSputteringBullets(const engine::RaycastHit& hit);
    /// One frame of flight; the base bullet does not move.
    virtual void Fly() {}

    /// Switches the emission of each direct child's particle system (or, without one, the child itself).
    void SetParticle(bool enable);

    /// A bullet of these tags stops at the unit; at a collider without one (null) it always stops.
    static bool Stops(const Unit* unit, UnitTag targetTag, UnitTag excludeTargetTag);
    /// The first collider on `mask` holding the point that would stop a bullet of these tags, as a hit
    /// record at the point; false when none holds it. Fills the weapons' shared collider buffer.
    static bool HitHolding(engine::Vector3 point, engine::LayerMask mask, UnitTag targetTag,
                           UnitTag excludeTargetTag, engine::RaycastHit& hit);

    /// Launches since the component was made; a delayed return keys on it, so it never reaches a later use
    /// of the pooled object.
    uint32_t life() const { return m_life; }

protected:
    /// The per-frame step: the clock (an expired bullet returns without moving), then Fly and the ray test
    /// over the stretch flown.
    void Update() override;

    // ---- pieces of the step, for kinds that write their own ----

    /// Advances the clock by the frame's game time; true (the bullet returned and switched off) once the
    /// lifetime is used up.
    bool Expire();
    /// One ray from `from` toward `to` (at least minRayLen long), in boss battles a second one back from
    /// `to`; a collider without a unit, or a unit of the bullet's tags, counts and goes to Hit.
    void TestStretch(engine::Vector3 from, engine::Vector3 to);
    /// Whether the hit counts: a collider without a unit always does.
    bool Stops(const engine::RaycastHit& hit) const;
    /// The weapon, while it exists and the unit that fired is still the one alive; else null.
    RangeWeapon* LiveWeapon() const;
    /// A chain's next unit: the weapon's search (its side and rule, this bullet's tags) within
    /// weaponAttr.range of the point, skipping `exclude`; null when none is found.
    std::shared_ptr<UnitId> NextInChain(const RangeWeapon& weapon, engine::Vector3 center,
                                        const std::vector<std::shared_ptr<UnitId>>& exclude) const;
    /// After a chain's hit: one count less and, while counts are left, the next unit around the point
    /// becomes the target and joins `chain`. False when the chain ends here.
    bool ChainOn(RangeWeapon* weapon, int& count, engine::Vector3 center,
                 std::vector<std::shared_ptr<UnitId>>& chain);
    /// The weapon's weaponAttr.bulletSpeed, 0 without a weapon or numbers.
    float BulletSpeed() const;
    /// Back to the pool and switched off: how a flight ends without a hit.
    void Finish();
    /// A bullet launched where it was to arrive: what holds the point takes the hit at once (as at the end
    /// of a flight), and with nothing there it ends.
    void ArriveAt(engine::Vector3 point);
    /// A launch the kind cannot set up (the firing weapon is of the wrong kind or lacks what the kind
    /// reads): written once per weapon, naming the kind, and the bullet goes back to the pool.
    void CannotSetUp(std::string_view kind, std::string_view why);

private:
    // Runs `action` after `seconds` on the battle timer unless this launch has ended meanwhile (the object
    // went back to the pool, was launched again or destroyed); without a timer at once.
    template <class F>
    void AfterThisLaunch(float seconds, F action);
    bool LaunchStillOn(uint32_t life) const;
    // The unit a splash or chain starts from: the one on the hit collider's own object, when the weapon
    // bounces at all and a registry is there to search.
    static Unit* BounceSource(const RangeWeapon* weapon, const engine::RaycastHit& hit);

    // The handle the firing unit had at launch: a bullet whose unit died or was registered again deals
    // nothing.
    std::shared_ptr<UnitId> m_hostId;
    uint32_t m_life = 0;
    bool m_returned = false;
};

}  // namespace Battle
