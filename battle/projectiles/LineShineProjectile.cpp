/*
 * Resolves a beam's hit entirely at launch, so the later steps only run down its lifetime. The
 * base Init must come first, because it supplies the layer mask for the ray.
 */
#include "battle/projectiles/LineShineProjectile.h"

#include "battle/weapons/RangeWeapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystemRenderer.h"

namespace Battle {

void LineShineProjectile::Init(RangeWeapon* w, std::shared_ptr<UnitId> t) {
    Projectile::Init(w, std::move(t));
    const engine::Transform* muzzle = w && !w->outters.empty() ? w->outters.front().Get() : nullptr;
    if (!muzzle) return;  // nothing to shine from: the beam only shows for its lifetime
    const engine::Vector3 from = muzzle->position();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(from, muzzle->forward(), hit, kReach, layerMask)) return;
    engine::Transform* self = transform();
    // The beam is stretched to the hit distance and turned toward the hit point. Without a
    // renderer the object stays where it is, and the weapon still gets the hit with the object's
    // current rotation.
    if (auto* beam = gameObject()->GetComponentInChildren<engine::ParticleSystemRenderer>(true)) {
        beam->SetLengthScale(engine::Vector3::Distance(from, hit.point));
        self->SetPosition(from);
        self->LookAt(hit.point);
    }
    w->OnBulletHit(hit, self->rotation(), nullptr);
}

void LineShineProjectile::Update() {
    Expire();
}

}  // namespace Battle
