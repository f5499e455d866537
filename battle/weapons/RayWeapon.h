// The beam weapon: a continuous ray instead of bullets. It keeps one pooled beam object and one impact object
// for its life, turns a turret like the ranged weapon, casts a ray from its first muzzle every frame while
// firing, stretches the beam to what the ray meets and deals damage there at its fire rate, with a bonus that
// grows while the beam stays on. Its magazine holds seconds of beam time. The base of the boss beam, the
// sweeps, the chain lasers and the numbered beams.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/weapons/IBulletWeapon.h"
#include "battle/weapons/Weapon.h"
#include "engine/math/Quaternion.h"

namespace engine {
class GameObject;
class ParticleSystemRenderer;
class Transform;
}  // namespace engine

namespace Battle {

class RayWeapon : public Weapon, public IBulletWeapon {
public:
    static constexpr const char* kTypeName = "Battle.RayWeapon";

    /// Pool name of the beam object. Default "bullet1".
    std::string bullet = "bullet1";
    /// Layers the ray and the area hits test (template, then set at team registration).
    engine::LayerMask bulletLayerMask;
    /// The muzzles; the beam starts at the first.
    std::vector<engine::Ref<engine::Transform>> outters;
    /// The yawing part of the turret (optional) and the pitching part, on which the aim is measured.
    engine::Ref<engine::Transform> towerBase;
    engine::Ref<engine::Transform> towerGun;
    /// The beam object (hidden while idle) and its stretched renderer, whose length scale is the beam's
    /// length.
    engine::Ref<engine::GameObject> bulletGo;
    engine::Ref<engine::ParticleSystemRenderer> bulletPsr;
    /// The impact object, hidden while idle; none when `impact` is empty.
    engine::Ref<engine::GameObject> impactGo;
    /// Reload progress, seconds scaled by the host's speed.
    float reloadTime = 0;
    /// The damage bonus that grows while the beam stays on, and the clock of its steps.
    float extraDamage = 0;
    float extraTime = 0;
    /// Unused.
    float m_lastStartFireTime = 0;

    /// The longest ray, world units.
    static constexpr float kBeamLength = 500;
    /// Seconds of firing per step of the damage bonus.
    static constexpr float kRampStep = 0.2f;

    engine::LayerMask BulletLayerMask() const override { return bulletLayerMask; }
    void SetBulletLayerMask(engine::LayerMask mask) override { bulletLayerMask = mask; }

    // ---- the virtual operations added to the weapon's ----

    /// Pool name of the beam object.
    virtual const std::string& Bullet() const { return bullet; }
    /// What the ray met, once per fire-rate interval: an area (exploseRange > 0: every unit, no tag test) or
    /// the unit of the collider hit when it carries a target tag; then the impact object at the point.
    virtual void OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate);

    using Weapon::Aim;
    /// The turret aim of the ranged weapon, looking straight from the gun at the point.
    bool Aim(engine::Vector3 targetPosition) override;
    using Weapon::Fire;
    /// One frame of beam: stops when the target is gone or the aim is lost; the ray and its hits; the beam
    /// time spent (the reload started and the firing stopped when it runs out).
    void Fire() override;
    /// Not passive and beam time left: a beam has no cooldown. A beam without a muzzle is never valid
    /// (written once).
    bool IsStateValid() override;
    /// The bonus cleared, the base start, a fire sound.
    void StartFire() override;
    /// The bonus cleared, the base stop, the beam and impact hidden.
    void StopFire() override;
    /// (damageRate × the host's damage, or damage) × attack, plus the bonus.
    void DamageTarget(const std::shared_ptr<UnitId>& unit) override;

    /// reloadTime = 0; a combo fills the magazine on the next frame.
    void StartReload();
    /// Template set-up: towerBase "Rotate", towerGun "Pitch" and every "muzzle" below the parent.
    void AutoSet();

protected:
    /// The kept beam and impact objects are asked for at every enable (they go back to the pool when the
    /// weapon is switched off, so a pooled tower holds none while it waits).
    void OnEnable() override;
    /// Stops the firing and gives the kept objects back.
    void OnDisable() override;
    /// The reload while the magazine is empty; the damage bonus while firing; a firing whose host died is
    /// stopped, so its beams and links do not outlive it.
    void Update() override;

    /// The live target's aim point, once the turret is on it; without a target or with the aim lost the
    /// firing is stopped and the answer is false.
    bool KeepAim(engine::Vector3& point);
    /// One frame of beam: KeepAim, the beam (`beam` shown) toward the point, the beam time spent (the firing
    /// stopped when it runs out). False when the aim was lost.
    bool BeamFrame(const engine::Ref<engine::GameObject>& beam);
    /// The first muzzle, or null (written once).
    engine::Transform* Muzzle();
    /// The beam's ray (kBeamLength) from the point along the direction, on bulletLayerMask.
    bool Ray(engine::Vector3 from, engine::Vector3 direction, engine::RaycastHit& hit) const;
    /// The beam toward an aim point: `beam` shown, the first muzzle turned to the point, the ray cast along
    /// it, the renderer stretched to the hit and the hit handed on at the fire rate.
    void BeamAt(engine::Vector3 point, const engine::Ref<engine::GameObject>& beam);
    /// OnBulletHit with the gun's rotation when the fire-rate interval has passed since the last one.
    void HitAtFireRate(const engine::RaycastHit& hit);
    /// The damage of a hit: the area or the unit hit (see OnBulletHit). With `once`, units already listed
    /// are skipped and the ones struck are added.
    void DamageAt(const engine::RaycastHit& hit, std::vector<std::shared_ptr<UnitId>>* once);
    /// The kept object moved to the point and shown.
    static void ShowAt(const engine::Ref<engine::GameObject>& kept, engine::Vector3 point);
    /// Frame time off the beam time; at 0 the reload starts. True when it ran out.
    bool SpendBeamTime();
    /// Asks the pool for an object this weapon keeps in its current life; `keep` stores it (false: not
    /// wanted, back to the pool). Arrivals after the weapon was switched off or destroyed go back.
    void SpawnKept(const std::string& name, std::function<bool(RayWeapon&, engine::GameObject&)> keep);
    /// Increases at every switch-off, so a late arrival of an earlier life is refused.
    uint32_t life() const { return m_life; }

    enum RayWarning : uint32_t {
        kWarnNoBeamMuzzle = 1u << 16,
    };

private:
    uint32_t m_life = 0;
};

}  // namespace Battle
