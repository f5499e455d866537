/*
 * Runs a sled in two stages kept in m_moveStage: 1 while Fly carries it along the lob, 2 once Land
 * has set it on the ground and it slides at m_horSpeed. Trigger entries during the slide deal
 * damage and knock-back and fill m_collideList, which trigger exits and DamageContacts thin out
 * again. Init fixes the slide's direction at launch, and OnDisable empties the contact state
 * before the pooled object is used again.
 */
#include "battle/projectiles/SleighsProjectile.h"

#include <algorithm>

#include "battle/attributes/Attr.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/projectiles/GroundContact.h"
#include "battle/units/Unit.h"
#include "battle/weapons/RangeWeapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace Battle {

// The slide is set up only if the base launch left the component enabled. Without a live target
// m_horSpeed stays zero and the sled stands still after landing. A target offset of (3, 5, 4)
// loses its height, normalizes to (0.6, 0, 0.8) and is scaled by m_horSpeedValue.
void SleighsProjectile::Init(RangeWeapon* w, std::shared_ptr<UnitId> t) {
    ParabolaProjectile::Init(w, std::move(t));
    m_moveStage = 1;
    m_horSpeed = {};
    m_activeSpecCommander = false;
    if (!w || !enabled()) return;
    if (const Unit* u = Weapon::LiveUnit(target)) {
        engine::Vector3 d = u->transform()->position() - w->transform()->position();
        d.y = 0;
        m_horSpeed = d.Normalized() * m_horSpeedValue;
    }
    m_activeSpecCommander = w->attr && w->attr->activeCommander;
}

void SleighsProjectile::Update() {
    time += engine::Time::deltaTime();
    engine::Transform* self = transform();
    if (lifeTime <= time || (m_moveStage == 2 && GroundContact::InWater(self->position()))) {
        Finish();
        return;
    }
    // Without its weapon the sled stays in place, but the clock above keeps running and still ends
    // it.
    if (!weapon) return;
    if (m_moveStage == 1) {
        Fly();
        if (self->position().y <= kLandHeight) Land();
    } else if (m_moveStage == 2) {
        self->SetPosition(self->position() + m_horSpeed * engine::Time::deltaTime());
        if (RangeWeapon* w = LiveWeapon(); w && m_activeSpecCommander) DamageContacts(*w);
    }
}

void SleighsProjectile::Land() {
    engine::Transform* self = transform();
    engine::Vector3 p = self->position();
    p.y = kSlideHeight;
    self->SetPosition(p);
    self->SetRotation(engine::Quaternion::identity());
    if (m_horSpeed != engine::Vector3::zero()) self->SetForward(m_horSpeed);
    m_moveStage = 2;
}

void SleighsProjectile::DamageContacts(RangeWeapon& w) {
    m_continueDamageTime += engine::Time::deltaTime();
    if (m_continueDamageTime < m_damageInterval) return;
    // Subtracting keeps the surplus: 0.72 s against an interval of 0.7 carries 0.02 into the next
    // one.
    m_continueDamageTime -= m_damageInterval;
    const engine::Ref<RangeWeapon> owner(&w);
    // Backwards, so a dead unit can leave the list during the walk (a hit may also end other contacts).
    for (size_t i = m_collideList.size(); i-- > 0;) {
        if (i >= m_collideList.size()) continue;
        const std::shared_ptr<UnitId> id = m_collideList[i];
        if (!Weapon::LiveUnit(id)) {
            m_collideList.erase(m_collideList.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // The damage dealt to an earlier contact may have destroyed the weapon, so it is fetched
        // anew for each unit.
        RangeWeapon* live = owner.Get();
        if (!live) return;
        live->DamageTarget(id);
    }
}

void SleighsProjectile::OnTriggerEnter(const engine::Ref<engine::Collider>& other) {
    if (m_moveStage != 2 || m_hitBack <= 0 || !isActiveAndEnabled()) return;
    RangeWeapon* w = LiveWeapon();
    Unit* u = w ? GroundContact::ContactUnit(other, targetTag, excludeTargetTag, *w) : nullptr;
    if (!u) return;
    const BuffMgr* buffs = u->GetComponent<BuffMgr>();
    // Such a unit is neither damaged nor listed, so the commander damage passes it by too. State 1
    // against an m_hitBack of 2 goes on.
    if (buffs && buffs->hitBackState >= m_hitBack) return;  // already knocked back as hard
    const std::shared_ptr<UnitId> id = u->GetUnitId();
    w->DamageTarget(id);
    // The damage may have killed the unit, so it is looked up again before the buff.
    if (Unit* live = Weapon::LiveUnit(id))
        Weapon::GiveBuff(*live, m_hitBack == 1 ? BuffType::HitBack1 : BuffType::HitBack2, 1, 0, nullptr,
                         m_horSpeed);
    m_collideList.push_back(id);
}

void SleighsProjectile::OnTriggerExit(const engine::Ref<engine::Collider>& other) {
    const engine::Collider* c = other.Get();
    const Unit* u = c ? c->GetComponent<Unit>() : nullptr;
    if (!u) return;
    std::erase_if(m_collideList,
                  [u](const std::shared_ptr<UnitId>& id) { return id && id->unit.Get() == u; });
}

void SleighsProjectile::OnDisable() {
    m_collideList.clear();
    m_activeSpecCommander = false;
    m_continueDamageTime = 0;
}

}  // namespace Battle
