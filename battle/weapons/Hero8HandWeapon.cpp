/*
 * Works one beam turret under an owning weapon, which supplies the numbers and calls Fire each
 * frame. Fire finds or keeps a target, checks it against the hand's cone, turns the gun through
 * Aim, then shows and stretches the beam and passes ray hits to the owner. StartFire and StopFire
 * switch the beam's look within a burst, while RealStartFire and RealStopFire mark the burst's
 * beginning and end.
 */
#include "battle/weapons/Hero8HandWeapon.h"

#include <algorithm>
#include <cmath>

#include "battle/attributes/WeaponAttr.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/weapons/BeamEffects.h"
#include "battle/weapons/Hero8AllHandWeapon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScratchList.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystemRenderer.h"

namespace weapons {

using namespace Battle;

float Hero8HandWeapon::AngleBetween(const engine::Quaternion& a, const engine::Quaternion& b) {
    // A quaternion and its negative are the same rotation, so the sign of the dot is dropped. A
    // dot of 0.7071 gives 2 * 45 = 90 degrees; differences below about 0.16 degrees count as 0.
    const float dot = std::fabs(engine::Quaternion::Dot(a, b));
    if (dot > 0.999999f) return 0;
    return 2 * std::acos(std::min(dot, 1.f)) * 57.29578f;
}

void Hero8HandWeapon::Awake() {
    const Hero8AllHandWeapon* owner = hero8AllHandWeapon.Get();
    if (!owner) return;
    // The object comes through a callback, so the hand is held by Ref and checked there. The
    // callback answers true only when it has stored the object, and refuses one if the hand is
    // gone or already has a live beam.
    BeamEffects::SpawnHidden(owner->Bullet(),
                             [self = engine::Ref<Hero8HandWeapon>(this)](engine::GameObject& go) {
                                 Hero8HandWeapon* h = self.Get();
                                 if (!h || BeamEffects::Live(h->bulletGo)) return false;
                                 h->bulletGo = &go;
                                 h->bulletPsr = BeamEffects::RendererOf(&go);
                                 return true;
                             });
    if (!owner->impact.empty())
        BeamEffects::SpawnHidden(owner->impact,
                                 [self = engine::Ref<Hero8HandWeapon>(this)](engine::GameObject& go) {
                                     Hero8HandWeapon* h = self.Get();
                                     if (!h || BeamEffects::Live(h->impactGo)) return false;
                                     h->impactGo = &go;
                                     return true;
                                 });
}

void Hero8HandWeapon::OnDestroy() {
    BeamEffects::Return(bulletGo);
    BeamEffects::Return(impactGo);
}

void Hero8HandWeapon::RealStartFire() {
    // With no target, the next Fire begins by hiding the old beam and searching.
    target.reset();
}

void Hero8HandWeapon::StartFire() {
    if (engine::ClipPlayer* p = anim.Get()) p->Play("attack");
}

void Hero8HandWeapon::StopFire() {
    BeamEffects::Show(bulletGo, false);
    BeamEffects::Show(impactGo, false);
    if (engine::ClipPlayer* p = anim.Get()) p->Play("stand");
}

void Hero8HandWeapon::RealStopFire() {
    StopFire();
    if (engine::Transform* gun = towerGun.Get())
        engine::Tween::LocalRotate(gun, engine::Vector3::zero(), kReturnTime);
}

float Hero8HandWeapon::Aim(engine::Vector3 point) {
    engine::Transform* gun = towerGun.Get();
    const Hero8AllHandWeapon* owner = hero8AllHandWeapon.Get();
    // An answer of 0 counts as aimed in Fire, so a hand without a gun part fires without turning.
    if (!gun || !owner) return 0;
    const engine::Vector3 look = point - gun->position();
    if (look.Magnitude() <= 0) return 0;
    const engine::Quaternion r = engine::Quaternion::LookRotation(look);
    const WeaponAttr* numbers = owner->weaponAttr.Get();
    const float step = (numbers ? numbers->aimRotateSpeed : 0.f) * engine::Time::deltaTime();
    const float angle = AngleBetween(gun->rotation(), r);
    // At 180 degrees a second and a frame of 0.05 seconds the step is 9 degrees; from 45 degrees
    // away the blend is 9 / 45 = 0.2, leaving 36. The cap at 1 stops the gun on the target, and
    // the test for 0 avoids a division by zero.
    if (angle > 0)
        gun->SetRotation(engine::Quaternion::Slerp(gun->rotation(), r, std::min(1.f, step / angle)));
    return AngleBetween(gun->rotation(), r);
}

std::shared_ptr<UnitId> Hero8HandWeapon::Search(Hero8AllHandWeapon& owner) {
    const UnitMgr* mgr = UnitMgr::Instance();
    const Unit* h = owner.host.Get();
    const WeaponAttr* numbers = owner.weaponAttr.Get();
    if (!mgr || !h || !numbers) return nullptr;
    const engine::Vector3 here = transform()->position();
    const engine::Quaternion facing = transform()->rotation();
    std::shared_ptr<UnitId> best;
    // Starts above the widest possible angle of 180, so the first unit inside limitAngle is taken.
    // With units at 70, 30 and 120 degrees and a limit of 100, the one at 30 wins.
    float bestAngle = 360;
    engine::ScratchList<UnitMgr::Handle> found;
    // The range is measured from the owner's host, while the angles below are measured from the
    // hand itself.
    mgr->FindUnits(found.items(), owner.targetTeam, owner.targetTag, owner.excludeTargetTag, owner.targetRule,
                   numbers->range, h->transform()->position(), nullptr);
    for (const auto& unit : found.items()) {
        const Unit* u = unit ? unit->unit.Get() : nullptr;
        if (!u) continue;
        const engine::Vector3 to = u->transform()->position() - here;
        if (to.Magnitude() <= 0) continue;
        const float angle = AngleBetween(facing, engine::Quaternion::LookRotation(to));
        if (angle < limitAngle && angle < bestAngle) {
            best = unit;
            bestAngle = angle;
        }
    }
    return best;
}

void Hero8HandWeapon::Fire() {
    Hero8AllHandWeapon* owner = hero8AllHandWeapon.Get();
    if (!owner) return;
    if (!target || target->IsDead()) {
        target.reset();
        // The beam goes dark before the search, so nothing stays lit when no unit is found. A unit
        // that is found is worked on in this same call.
        StopFire();
        target = Search(*owner);
        if (!target) return;
    }
    const Unit* t = target->unit.Get();
    if (!t) {
        target.reset();
        return;
    }
    const engine::Vector3 p = t->GetPosition(owner->GetSeed());
    const engine::Vector3 to = t->transform()->position() - transform()->position();
    // The cone is held against the hand's own facing, not the gun's. A target that leaves it is
    // dropped and the gun snaps to its rest rotation; the next call then hides the beam and
    // searches.
    if (to.Magnitude() > 0 &&
        AngleBetween(transform()->rotation(), engine::Quaternion::LookRotation(to)) > limitAngle) {
        if (engine::Transform* gun = towerGun.Get()) gun->SetLocalRotation(engine::Quaternion::identity());
        target.reset();
        return;
    }
    // While the gun is still further off than aimDir the beam stays hidden but the target is kept,
    // so turning goes on next frame.
    if (Aim(p) > owner->aimDir) {
        StopFire();
        return;
    }
    StartFire();
    BeamEffects::Show(bulletGo, true);
    engine::Transform* muzzle = outter.Get();
    if (!muzzle) return;
    muzzle->LookAt(p);
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(muzzle->position(), muzzle->forward(), hit, RayWeapon::kBeamLength,
                                  owner->bulletLayerMask.value))
        return;
    // The beam follows the hit point every frame; only the hit below waits for fireRate, which is
    // a gap in seconds: 0.2 allows at most five hits a second.
    BeamEffects::Stretch(bulletPsr.Get(), muzzle->position(), hit.point);
    const WeaponAttr* numbers = owner->weaponAttr.Get();
    const float now = engine::Time::time();
    if (!numbers || now < lastFireTime + numbers->fireRate) return;
    const engine::Transform* gun = towerGun.Get();
    // The owner gets what the ray struck, which may be something standing before the target.
    owner->OnBulletHit(hit, gun ? gun->rotation() : engine::Quaternion::identity());
    if (engine::GameObject* shown = BeamEffects::Live(impactGo)) {
        shown->transform()->SetPosition(hit.point);
        shown->SetActive(true);
    }
    lastFireTime = now;
}

}  // namespace weapons
