/*
 * Moves a beam's aim point along a horizontal line instead of following a unit. StartFire runs the
 * inherited start and then StartSweep, which sets the start point, a unit direction and an empty
 * hit list. Fire advances the point by frame time and casts along the gun, and OnBulletHit passes
 * the list on so that area damage skips units this sweep has already hit.
 */
#include "battle/weapons/RaySweepWeapon.h"

#include <cmath>
#include <numbers>

#include "battle/attributes/WeaponAttr.h"
#include "battle/pool/EzPool.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/weapons/BeamEffects.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/render/ParticleSystemRenderer.h"

namespace Battle {

void RaySweepWeapon::StartFire() {
    RayWeapon::StartFire();
    StartSweep();
}

void RaySweepWeapon::StartSweep() {
    const Unit* t = TargetUnit();
    const Unit* h = host.Get();
    if (!t || !h) {
        WarnOnce(kWarnSweepNoTarget, "started a sweep without a target: the firing stops");
        StopFire();
        return;
    }
    engine::Vector3 q;
    const UnitMgr* mgr = UnitMgr::Instance();
    // The current target is excluded, since a line from it to itself would have no direction.
    const UnitMgr::HandleList exclude{target};
    const UnitMgr::Handle second =
        mgr ? mgr->FindUnit(targetTeam, targetTag, targetRule, weaponAttr ? weaponAttr->range : 0.f,
                            h->transform()->position(), &exclude)
            : nullptr;
    if (const Unit* s = LiveUnit(second)) {
        q = s->transform()->position();
    } else {
        const float a = engine::Random::Range(0.f, 2 * std::numbers::pi_v<float>);
        const float r = 5.f + static_cast<float>(engine::Random::Range(0, 5));
        q = {std::cos(a) * r, 0, std::sin(a) * r};
    }
    targetPos = t->transform()->position();
    // With the target at (2, 1, 3) and q at (5, 0, 7), d flattens to (3, 0, 4) and dir is (0.6, 0,
    // 0.8); the aim point keeps height 1.
    engine::Vector3 d = q - targetPos;
    d.y = 0;
    dir = d.Normalized();
    targets.clear();
}

void RaySweepWeapon::Fire() {
    // Time is spent before the ray, so the frame that empties the beam deals no hit.
    if (SpendBeamTime()) {
        StopFire();
        return;
    }
    const float dt = engine::Time::deltaTime();
    Aim(targetPos);
    targetPos += dir * sweepSpeed * dt;
    if (Bullet().empty()) return;
    engine::Transform* muzzle = Muzzle();
    const engine::Transform* gun = towerGun.Get();
    if (!muzzle) return;
    BeamEffects::Show(bulletGo, true);
    engine::RaycastHit hit;
    if (!Ray(muzzle->position(), gun ? gun->forward() : muzzle->forward(), hit)) return;
    BeamEffects::Stretch(bulletPsr.Get(), muzzle->position(), hit.point);
    if (!impact.empty()) EzPool::TrySpawn(impact, hit.point, nullptr, false);
    HitAtFireRate(hit);
}

void RaySweepWeapon::OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion /*rotate*/) {
    DamageAt(hit, &targets);
}

}  // namespace Battle
