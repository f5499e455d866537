/*
 * Drives a continuous beam whose ammo is counted in seconds of firing. Fire goes through
 * BeamFrame, which keeps the aim, casts the ray, passes hits on at the fire rate and then spends
 * the frame's time; an empty beam stops, and Update refills it after the reload. Update also
 * raises the bonus damage while firing, which DamageTarget adds to the hit. The beam and impact
 * objects are borrowed from the pool from enable to disable, and are shown or hidden in between.
 */
#include "battle/weapons/RayWeapon.h"

#include <array>

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/units/Unit.h"
#include "battle/units/Util.h"
#include "battle/weapons/BeamEffects.h"
#include "battle/weapons/Turret.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystemRenderer.h"

namespace Battle {

// ---- life ----

void RayWeapon::OnEnable() {
    Weapon::OnEnable();
    if (!BeamEffects::Live(bulletGo))
        SpawnKept(Bullet(), [](RayWeapon& w, engine::GameObject& go) {
            // An object already held wins over a late arrival; overwriting the reference would
            // leave the first one with nobody to return it.
            if (BeamEffects::Live(w.bulletGo)) return false;
            w.bulletGo = &go;
            w.bulletPsr = BeamEffects::RendererOf(&go);
            return true;
        });
    if (!BeamEffects::Live(impactGo))
        SpawnKept(impact, [](RayWeapon& w, engine::GameObject& go) {
            if (BeamEffects::Live(w.impactGo)) return false;
            w.impactGo = &go;
            return true;
        });
}

void RayWeapon::OnDisable() {
    // Firing stops while the effects are still held, so both are hidden before they go back to the
    // pool.
    StopFire();
    ++m_life;
    BeamEffects::Return(bulletGo);
    BeamEffects::Return(impactGo);
    bulletPsr.Reset();
}

// The request remembers the life it was made in. If the weapon is disabled and enabled again
// before the object arrives, the numbers differ and the object is declined, because the new life
// has made its own request. The weak reference covers a weapon destroyed in the meantime.
void RayWeapon::SpawnKept(const std::string& name,
                          std::function<bool(RayWeapon&, engine::GameObject&)> keep) {
    BeamEffects::SpawnHidden(name, [self = engine::Ref<RayWeapon>(this), life = m_life,
                                    keep = std::move(keep)](engine::GameObject& go) {
        RayWeapon* w = self.Get();
        return w && w->m_life == life && w->isActiveAndEnabled() && keep(*w, go);
    });
}

void RayWeapon::Update() {
    WeaponAttr* numbers = weaponAttr.Get();
    if (!numbers) return;
    if (isFiring && !HostAlive()) StopFire();
    const float dt = engine::Time::deltaTime();
    if (!(numbers->ammo > 0)) {
        // Progress runs at the host's speed: at speed 2 a reload of 4 seconds takes 2. Without
        // attributes it runs in real time.
        reloadTime += dt * (attr ? attr->speed : 1.f);
        if (reloadTime >= numbers->reloadTime) {
            reloadTime = 0;
            numbers->ammo = numbers->maxAmmo;
        }
    }
    if (!isFiring) return;
    extraTime += dt;
    if (extraTime < kRampStep) return;
    const float d = attr ? attr->damage : 0.f;
    // With damage 20, extraRayDamage 0.5 and a limit of 2, the bonus grows by 10 a step and stops
    // at 40.
    extraDamage += numbers->extraRayDamage * d;
    // The template's limit, not the current one that upgrades change.
    if (extraDamage / d >= numbers->initRayExtraDamageLimit)
        extraDamage = d * numbers->initRayExtraDamageLimit;
    // Subtracting the step instead of clearing the timer carries the remainder over, so the ramp
    // keeps its pace at uneven frame rates. At most one step is taken per frame.
    extraTime -= kRampStep;
}

void RayWeapon::StartReload() {
    reloadTime = 0;
    // A combo starts the progress at its full length, so the next Update with an empty beam
    // refills it at once.
    if (RollCombo())
        if (const WeaponAttr* numbers = weaponAttr.Get()) reloadTime = numbers->reloadTime;
}

void RayWeapon::AutoSet() {
    if (engine::Transform* parent = transform()->parent())
        Turret::Find(*parent, towerBase, towerGun, outters);
}

// ---- firing ----

engine::Transform* RayWeapon::Muzzle() {
    engine::Transform* m = outters.empty() ? nullptr : outters.front().Get();
    if (!m) WarnOnce(kWarnNoBeamMuzzle, "has no first muzzle (outters) and never fires");
    return m;
}

// Normal-attack weapons answer false here whatever their ammo. For the others, a missing muzzle
// also gives false and is reported through Muzzle.
bool RayWeapon::IsStateValid() {
    if (triggerType == WeaponTriggerType::NormalAttack) return false;
    const WeaponAttr* numbers = Numbers();
    return numbers && numbers->ammo > 0 && Muzzle();
}

bool RayWeapon::Aim(engine::Vector3 targetPosition) {
    return Turret::Aim(*this, towerBase.Get(), towerGun.Get(),
                       [targetPosition](engine::Vector3 gun) { return targetPosition - gun; });
}

void RayWeapon::StartFire() {
    extraTime = 0;
    Weapon::StartFire();
    extraDamage = 0;
    TryPlayFireSound();
}

void RayWeapon::StopFire() {
    // The ramp is dropped with the beam, so losing the target for a moment costs the whole bonus.
    extraTime = 0;
    extraDamage = 0;
    Weapon::StopFire();
    BeamEffects::Show(bulletGo, false);
    BeamEffects::Show(impactGo, false);
}

void RayWeapon::Fire() {
    BeamFrame(bulletGo);
}

// Writes the point when there is a target, even if the turret cannot aim at it yet. On false the
// beam has already been stopped, so callers just leave.
bool RayWeapon::KeepAim(engine::Vector3& point) {
    const Unit* t = TargetUnit();
    if (t) point = t->GetPosition(GetSeed());
    // A beam stops as soon as it loses its aim; the behaviour aims and starts it again.
    if (t && Aim(point)) return true;
    StopFire();
    return false;
}

bool RayWeapon::BeamFrame(const engine::Ref<engine::GameObject>& beam) {
    engine::Vector3 p;
    if (!KeepAim(p)) return false;
    if (!Bullet().empty()) BeamAt(p, beam);
    // Time is spent after the hit, so the last frame still deals damage. The answer stays true
    // then: it tells that the aim held, not that the beam is still on.
    if (SpendBeamTime()) StopFire();
    return true;
}

bool RayWeapon::Ray(engine::Vector3 from, engine::Vector3 direction, engine::RaycastHit& hit) const {
    return engine::Physics::Raycast(from, direction, hit, kBeamLength, bulletLayerMask.value);
}

void RayWeapon::BeamAt(engine::Vector3 point, const engine::Ref<engine::GameObject>& beam) {
    engine::Transform* muzzle = Muzzle();
    if (!muzzle) return;
    BeamEffects::Show(beam, true);
    // The muzzle is turned straight at the point, so the ray reaches for it even where the gun's
    // own direction is slightly off.
    muzzle->LookAt(point);
    engine::RaycastHit hit;
    if (!Ray(muzzle->position(), muzzle->forward(), hit)) return;
    BeamEffects::Stretch(bulletPsr.Get(), muzzle->position(), hit.point);
    HitAtFireRate(hit);
}

void RayWeapon::HitAtFireRate(const engine::RaycastHit& hit) {
    const WeaponAttr* numbers = weaponAttr.Get();
    const float now = engine::Time::time();
    // The beam is drawn per frame but hits are spaced: at fireRate 0.25 it deals at most about
    // four a second. The stamp moves on a hit, so a beam that has been missing strikes as soon as
    // it touches something.
    if (!numbers || now < lastFireTime + numbers->fireRate) return;
    const engine::Transform* gun = towerGun.Get();
    OnBulletHit(hit, gun ? gun->rotation() : engine::Quaternion::identity());
    lastFireTime = now;
}

bool RayWeapon::SpendBeamTime() {
    WeaponAttr* numbers = weaponAttr.Get();
    // Without weapon numbers the time counts as spent, which makes the callers stop firing.
    if (!numbers) return true;
    numbers->ammo -= engine::Time::deltaTime();
    if (numbers->ammo > 0) return false;
    numbers->ammo = 0;
    StartReload();
    return true;
}

// ---- hits ----

void RayWeapon::OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion /*rotate*/) {
    DamageAt(hit, nullptr);
    ShowAt(impactGo, hit.point);
}

void RayWeapon::ShowAt(const engine::Ref<engine::GameObject>& kept, engine::Vector3 point) {
    if (engine::GameObject* go = BeamEffects::Live(kept)) {
        go->transform()->SetPosition(point);
        go->SetActive(true);
    }
}

// A positive exploseRange selects area damage around the hit point, without a tag test; otherwise
// the struck object must be a unit with a target tag. `once` is the caller's list of units already
// hit, which grows here; null lets a unit be hit again by later calls.
void RayWeapon::DamageAt(const engine::RaycastHit& hit, std::vector<std::shared_ptr<UnitId>>* once) {
    const WeaponAttr* numbers = weaponAttr.Get();
    if (numbers && numbers->exploseRange > 0) {
        // Handles taken before the first hit: a death in the walk may run another query.
        std::array<std::shared_ptr<UnitId>, engine::kMaxQueryResults> found;
        const int n = OverlapUnits(hit.point, numbers->exploseRange, bulletLayerMask, kEveryUnit, found);
        for (int i = 0; i < n; ++i) {
            const std::shared_ptr<UnitId>& id = found[static_cast<size_t>(i)];
            if (once) {
                if (std::find(once->begin(), once->end(), id) != once->end()) continue;
                once->push_back(id);
            }
            DamageTarget(id);
        }
        return;
    }
    engine::GameObject* struck = hit.gameObject();
    Unit* unit = struck ? struck->GetComponent<Unit>() : nullptr;
    if (unit && Util::HasTag(unit->unitTag, targetTag)) DamageTarget(unit->GetUnitId());
}

void RayWeapon::DamageTarget(const std::shared_ptr<UnitId>& unit) {
    // Area handles were gathered before any damage, so a unit may have died earlier in the same
    // walk; it is skipped here.
    if (!unit || unit->IsDead() || !Numbers()) return;
    if (BattleAgent* agent = BattleAgent::Instance())
        agent->DamageTarget(host.Get(), unit, HitDamage() + extraDamage, false);
}

}  // namespace Battle
