// The weapon that fires pooled projectiles: towers, ranged soldiers and most enemy shooters, and the base of
// the lobbed, multi-target, trap, landmine and many hero and commander weapons. A magazine with a reload, a
// turret (a yawing base and a pitching gun), volleys round-robin over the muzzles with spread, and the hit
// handler every projectile reports back to.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/pool/SpawnCallback.h"
#include "battle/weapons/IBulletWeapon.h"
#include "battle/weapons/Weapon.h"
#include "engine/math/Quaternion.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Battle {

class Projectile;
struct BulletKind;

class RangeWeapon : public Weapon, public IBulletWeapon {
public:
    static constexpr const char* kTypeName = "Battle.RangeWeapon";

    /// Bullets per shot, one per muzzle in turn. Default 1.
    int bulletCount = 1;
    /// Pool name of the effect shown where a bullet hits no unit.
    std::string missImpact;
    /// Pool name of the bullet object. Default "bullet1".
    std::string bullet = "bullet1";
    /// Handed to the projectile: its shortest hit ray (0.2) and its lifetime in seconds (5).
    float minRayLen = 0.2f;
    float bulletLifeTime = 5;
    /// Layers that bullets and explosions test (template, then set at team registration).
    engine::LayerMask bulletLayerMask;
    /// The muzzles; at least one is needed to fire.
    std::vector<engine::Ref<engine::Transform>> outters;
    /// The turret part that turns about the vertical axis (optional) and the part that pitches, or turns
    /// freely without a base; the aim is measured on the gun.
    engine::Ref<engine::Transform> towerBase;
    engine::Ref<engine::Transform> towerGun;
    /// Impact effects take the hit's rotation (else none). Default true.
    bool rotateImpact = true;
    /// Force-field hits show the big shield effect.
    bool bigWeapon = false;
    /// The projectile kind's name in the bullet-type registry; empty takes DefaultBulletType().
    std::string bulletTypeStr;
    /// Explosions stun, and the non-allocating explosion stuns each unit it hits.
    bool isStun = false;
    /// Each hit counts toward the target's freeze.
    bool isStunBulletCount = false;
    /// Extra status effects per hit: whole triples of type, duration and value, all separated by ';'.
    std::string addBuffs;
    /// Handed to the projectile: radius of its splash hits and pool name of the splash beam.
    float bulletSputteringRange = 0;
    std::string sputteringBullet;
    /// Handed to the projectile: seconds a bullet that hit the "Ground" layer stays before it returns.
    float delayGroundTime = 0;
    /// Knock-back kind: 0 none, 1 short, 2 long.
    int hitBack = 0;
    /// The next muzzle.
    int outIndex = 0;
    /// Reload progress, seconds scaled by the host's speed, and the length of the running reload.
    float reloadTime = 0;
    float needReloadTime = 0;
    /// The projectile kind put on each bullet, set at creation.
    const BulletKind* bulletType = nullptr;

    /// The reload after a combo, seconds.
    static constexpr float kComboReloadTime = 0.2f;

    engine::LayerMask BulletLayerMask() const override { return bulletLayerMask; }
    void SetBulletLayerMask(engine::LayerMask mask) override { bulletLayerMask = mask; }

    // ---- the virtual operations added to the weapon's, in the order kinds override them ----

    /// Pool name of the bullet object.
    virtual const std::string& Bullet() const { return bullet; }
    /// The kind used when bulletTypeStr is empty or unknown: the straight bullet (lobbed weapons: the arc).
    virtual const BulletKind& DefaultBulletType() const;
    /// A hop of a bouncing projectile: the impact at the point (the miss effect when the unit is dead), then
    /// the damage when it lives.
    virtual void OnBulletHit(Projectile* projectile, engine::Vector3 position,
                             const std::shared_ptr<UnitId>& unit);
    /// A projectile's ray hit: force field, explosion or direct damage, impact and shake, on-hit effects and
    /// the hit sound. `projectile` is null for instant shots.
    virtual void OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                             Projectile* projectile);
    /// A unit a bullet reaches without a ray hit of its own (splash, chain): the damage when it carries a
    /// target tag, then the on-hit effects.
    virtual void HitTarget(Unit* unit);
    /// The on-hit effects (none on a dead unit or a boss): freeze count, knock-back, extra buffs, ice.
    virtual void CheckBulletEffect(Unit* unit);
    /// The launch direction toward a point: target − start (lobbed weapons answer an arc).
    virtual engine::Vector3 GetLaunchVelocity(engine::Vector3 startPosition, engine::Vector3 targetPosition);
    /// Asks the pool for a bullet at the muzzle (forced); on arrival it is scaled, given its kind and
    /// launched at the target of the moment of firing.
    virtual void SpawnBullet(engine::Transform* outter, engine::Quaternion rotate);
    /// The non-allocating explosion of the given radius (weaponAttr.exploseRange when none): HitUnit on each
    /// unit of a target tag, then the camera shake.
    virtual void Bomb(engine::Vector3 center, std::optional<float> exploseRangeArg);
    /// The extra status effects of addBuffs on the unit, with the host as caster.
    virtual void BulletHitAddBuff(Unit* unit);

    using Weapon::Aim;
    bool Aim(engine::Vector3 targetPosition) override;
    using Weapon::Fire;
    void Fire() override;
    bool IsStateValid() override;
    void StartFire() override;

    // ---- the non-virtual operations ----

    /// bulletType from bulletTypeStr (an unknown name is written once and takes the default).
    void SetBulletType();
    /// One shot at a point: up to bulletCount bullets from the muzzles in turn, the ammunition taken, the
    /// reload started when the magazine is empty.
    void Fire(engine::Vector3 targetPosition);
    /// needReloadTime = reloadTime − fireRate × (maxAmmo / bulletCount) − fireActionTime (0.2 s on a combo).
    void StartReload();
    /// DamageTarget, then a stun of stunDuration (isStun) with the unit as caster.
    void HitUnit(Unit* unit);
    /// The impact effect (or the miss effect) at a point, not forced.
    void SpawnImpact(engine::Vector3 position, engine::Quaternion rotate, bool miss);
    /// The explosion of weaponAttr.exploseRange around the point: damage to each unit of a target tag, then
    /// the camera shake.
    void Bomb(engine::Vector3 center);
    /// The same explosion with a stun of weaponAttr.stunDuration on each live unit that is not a boss, and
    /// no shake.
    void BombAndStun(engine::Vector3 center);
    /// Template set-up: towerBase "Rotate", towerGun "Pitch" and every "muzzle" below the parent.
    void AutoSet();
    /// In a spawn callback: the weapon while it and the unit that fired still stand; otherwise the arrived
    /// object goes straight back to the pool and the answer is null.
    static RangeWeapon* StillFiring(const engine::Ref<RangeWeapon>& weapon,
                                    const std::shared_ptr<UnitId>& shooter, engine::GameObject* go);
    /// Asks the pool for `name` at the point (must spawn); `arrived` gets the object with this weapon and
    /// its live host while both still stand (StillFiring), else the object goes back.
    void SpawnWhileStanding(const std::string& name, engine::Vector3 at,
                            std::function<void(RangeWeapon&, Unit&, engine::GameObject&)> arrived);
    /// Registers `unit` on the host's side: a friend beside a friendly host, else an enemy. Nothing without
    /// a registry.
    static void EnlistBeside(const Unit& host, Unit& unit);

    /// One triple of addBuffs, as parsed.
    struct ExtraBuff {
        int type = 0;
        float duration = 0;
        float value = 0;
    };
    /// addBuffs parsed (once per text; a new text is parsed again at its first hit).
    const std::vector<ExtraBuff>& ExtraBuffs();

protected:
    /// The weapon's creation step, then SetBulletType.
    void Awake() override;
    /// The cooldown restarts and the reload progress is cleared.
    void OnEnable() override;
    /// The reload: while the magazine is empty, progress at the host's speed until needReloadTime.
    void Update() override;

    /// Whether the weapon can shoot at all: muzzles and a positive bulletCount (written once when not).
    bool CanShoot();
    /// A shot whose aim point is at its muzzle has arrived as it leaves: the first collider holding the
    /// point that would stop a bullet takes the hit there (OnBulletHit without a projectile).
    void Arrive(engine::Vector3 point, engine::Quaternion rotate);

    // ---- pieces of a shot, for kinds that change one step of it ----

    /// How many bullets the magazine gives this shot (at most bulletCount); less than one bullet left
    /// empties it and starts the reload, and answers 0.
    int BulletsThisShot(WeaponAttr& numbers);
    /// One bullet from the next muzzle toward the point (spread, launch direction, the muzzle turned), then
    /// the muzzle index moves on. The bullet carries `carried` as its target instead of the weapon's when
    /// given.
    void ShootNext(WeaponAttr& numbers, engine::Vector3 targetPosition,
                   const std::shared_ptr<UnitId>* carried);
    /// After a shot: the ammunition taken (the full bulletCount), the reload started when the magazine is
    /// empty and the host lives, the time stamped.
    void EndShot(WeaponAttr& numbers);
    /// SpawnBullet's request, with the target the bullet is launched at.
    void LaunchBullet(engine::Transform* outter, engine::Quaternion rotate, std::shared_ptr<UnitId> aimed);
    /// The same request from any point; without `eliteSize` the elite bullet size is not applied, and
    /// `launched` runs on the bullet after its Init.
    void LaunchBulletFrom(engine::Vector3 position, engine::Quaternion rotate, std::shared_ptr<UnitId> aimed,
                          bool eliteSize = true, std::function<void(Projectile&)> launched = {});
    /// The ray-hit handler's damage and impact steps (force field, explosion or direct damage, impact
    /// effect and shake); `impactArrived` receives the regular impact effect when the pool hands it out.
    /// Answers the handle of the unit that was hit, or null.
    std::shared_ptr<UnitId> ResolveHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                                       SpawnCallback impactArrived);

private:
    template <class PerUnit>
    void Explode(engine::Vector3 center, float radius, PerUnit perUnit);

    std::vector<ExtraBuff> m_extraBuffs;
    std::string m_extraBuffsFrom;
    bool m_extraBuffsParsed = false;
};

}  // namespace Battle
