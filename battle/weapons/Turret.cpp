/*
 * Splits a look direction into yaw for the base and pitch for the gun, each limited by one frame's
 * step, and finds those parts by name.
 */
#include "battle/weapons/Turret.h"

#include "battle/attributes/WeaponAttr.h"
#include "battle/units/Util.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

namespace {

// Goes depth first, so a muzzle's own descendants come before its next sibling; the beam weapon
// fires from the first entry, which makes this order matter.
void CollectMuzzles(engine::Transform* t, std::vector<engine::Ref<engine::Transform>>& out) {
    for (engine::Transform* child : t->children()) {
        if (child->gameObject()->GetName() == "muzzle") out.emplace_back(child);
        CollectMuzzles(child, out);
    }
}

}  // namespace

bool Turret::Turn(engine::Transform* base, engine::Transform& gun, engine::Quaternion look, float step,
                  float tolerance) {
    if (base) {
        const engine::Vector3 e = look.EulerAngles();
        // Yaw is set in world space and pitch in local space, so the gun inherits the yaw from a
        // base above it. With a step of 3, a yaw 10 degrees off takes four calls.
        base->SetRotation(
            engine::Quaternion::RotateTowards(base->rotation(), engine::Quaternion::Euler(0, e.y, 0), step));
        gun.SetLocalRotation(engine::Quaternion::RotateTowards(gun.localRotation(),
                                                               engine::Quaternion::Euler(e.x, 0, 0), step));
    } else {
        gun.SetRotation(engine::Quaternion::RotateTowards(gun.rotation(), look, step));
    }
    // Measured on the gun's world rotation after the turn, so a base still lagging behind keeps a
    // finished pitch from counting as aimed.
    return engine::Quaternion::Angle(gun.rotation(), look) < tolerance;
}

float Turret::Step(const Weapon& w) {
    const WeaponAttr* numbers = w.weaponAttr.Get();
    return (numbers ? numbers->aimRotateSpeed : 0.f) * engine::Time::deltaTime();
}

void Turret::Find(engine::Transform& parent, engine::Ref<engine::Transform>& base,
                  engine::Ref<engine::Transform>& gun, std::vector<engine::Ref<engine::Transform>>& muzzles) {
    if (engine::GameObject* rotate = Util::FindObject(parent.gameObject(), "Rotate"))
        base = rotate->transform();
    if (engine::GameObject* pitch = Util::FindObject(parent.gameObject(), "Pitch")) gun = pitch->transform();
    // Cleared first, so a repeated search does not list muzzles twice.
    muzzles.clear();
    CollectMuzzles(&parent, muzzles);
}

}  // namespace Battle
