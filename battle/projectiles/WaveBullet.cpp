/*
 * Rolls a pooled wave at a constant velocity and damages units through its trigger. SetTarget has
 * to come first, because it stores the weapon, the tags and the firing unit's handle that
 * OnTriggerEnter checks. Update then moves the object until the lifetime or water sends it back to
 * the pool.
 */
#include "battle/projectiles/WaveBullet.h"

#include "battle/attributes/WeaponAttr.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/pool/EzPool.h"
#include "battle/projectiles/GroundContact.h"
#include "battle/units/Unit.h"
#include "battle/weapons/RangeWeapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

void WaveBullet::SetTarget(RangeWeapon* we, engine::Vector3 speed) {
    weapon = we;
    moveSpeed = speed;
    time = 0;
    // Taken at release, so the wave stops dealing damage once this unit dies, even while the
    // weapon still exists.
    m_hostId = we && we->host ? we->host->GetUnitId() : nullptr;
    if (!we) return;
    lifeTime = we->bulletLifeTime + (we->weaponAttr ? we->weaponAttr->extraBulletLiftTime : 0.f);
    targetTag = we->targetTag;
    excludeTargetTag = we->excludeTargetTag;
}

void WaveBullet::Update() {
    time += engine::Time::deltaTime();
    engine::Transform* self = transform();
    if (lifeTime <= time || GroundContact::InWater(self->position())) {
        EzPool::Despawn(gameObject());
        return;
    }
    self->SetPosition(self->position() + moveSpeed * engine::Time::deltaTime());
}

void WaveBullet::OnTriggerEnter(const engine::Ref<engine::Collider>& other) {
    RangeWeapon* w = weapon.Get();
    if (!w || !m_hostId || m_hostId->IsDead() || !isActiveAndEnabled()) return;
    Unit* u = GroundContact::ContactUnit(other, targetTag, excludeTargetTag, *w);
    if (!u) return;
    const std::shared_ptr<UnitId> id = u->GetUnitId();
    w->DamageTarget(id);
    // Looked up again because the damage may have killed the unit.
    Unit* live = Weapon::LiveUnit(id);
    if (!live || stun <= 0 || !live->GetComponent<BuffMgr>()) return;
    // Dropping the vertical part keeps the push level: (2, 1, 0) becomes (2, 0, 0).
    const engine::Vector3 along{moveSpeed.x, 0, moveSpeed.z};
    if (stun == 2)
        Weapon::GiveBuff(*live, BuffType::HitBack2, 1, 0, nullptr, along);
    else if (stun == 1)
        Weapon::GiveBuff(*live, BuffType::HitBack1, 0.5f, 0, nullptr, along);
}

}  // namespace Battle
