/*
 * Fires a beam that strikes one time per firing. StartFire asks for the beam object, stores the
 * aim point and clears hited; Fire waits for the beam, levels the aim and calls Sweep, then sets
 * hited so later calls only keep the beam shown until fireDuration ends. StopFire and OnDisable
 * both give the beam back.
 */
#include "battle/weapons/Weapon124.h"

#include <vector>

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/units/Unit.h"
#include "battle/weapons/BeamEffects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace Battle {

bool Weapon124::IsStateValid() {
    return CommanderSkill() && Numbers() && engine::Time::time() - lastFireTime >= Cooldown();
}

void Weapon124::StartFire() {
    RangeWeapon::StartFire();
    if (!BeamEffects::Live(bulletGo))
        BeamEffects::SpawnHidden(bullet, [self = engine::Ref<Weapon124>(this)](engine::GameObject& go) {
            Weapon124* w = self.Get();
            // The beam can arrive after the firing has ended, after the weapon is gone or when
            // another beam is already held; it is kept only when none of these is so.
            if (!w || !w->isFiring || BeamEffects::Live(w->bulletGo)) return false;
            w->bulletGo = &go;
            return true;
        });
    if (const Unit* t = TargetUnit()) targetPosition = t->transform()->position();
    hited = false;
}

void Weapon124::Fire() {
    const float now = engine::Time::time();
    // Stamped on each call, even before the beam has arrived, so the cooldown runs from the last
    // Fire call and not from the start.
    lastFireTime = now;
    engine::GameObject* beam = BeamEffects::Live(bulletGo);
    if (!beam) return;
    if (now - lastStartFireTime >= fireDuration) {
        StopFire();
        return;
    }
    beam->SetActive(true);
    const engine::Transform* muzzle = outters.empty() ? nullptr : outters.front().Get();
    // Leaving here keeps hited false, so a later call in the same firing can still sweep.
    if (!muzzle) return;
    const engine::Vector3 m = muzzle->position();
    targetPosition.y = m.y;
    if (hited) return;
    Sweep(m);
    hited = true;
}

void Weapon124::Sweep(engine::Vector3 m) {
    const engine::Vector3 dir = (targetPosition - m).Normalized();
    // The strip swept up over maxLength is one box standing on the strip, maxLength higher.
    const engine::Vector3 center = m + dir * (maxLength / 2) + engine::Vector3::up() * (maxLength / 2);
    // With maxLength 100 and a half height of 1.5, the centre lies 50 above the muzzle and the
    // half height becomes 51.5, so the box spans from 1.5 below the muzzle to 101.5 above it.
    const engine::Vector3 half{halfSize.x, halfSize.y + maxLength / 2, halfSize.z};
    const std::span<engine::Collider*> found = colliders();
    const int n = engine::Physics::OverlapBoxNonAlloc(
        center, half, found, engine::Quaternion::LookRotation(targetPosition - m), bulletLayerMask.value);
    // A count equal to the buffer's size may mean that more colliders were there than it could
    // hold, so a full buffer warns too.
    if (n >= static_cast<int>(found.size()))
        WarnOnce(kWarnStripFull,
                 "found " + std::to_string(n) + " colliders in its strip: the rest take nothing");
    // Handles first: a death in the walk may run another query into the same buffer.
    std::vector<std::shared_ptr<UnitId>> struck;
    for (int i = 0; i < n; ++i) {
        engine::Collider* c = found[static_cast<size_t>(i)];
        if (Unit* u = c ? c->gameObject()->GetComponent<Unit>() : nullptr) struck.push_back(u->GetUnitId());
    }
    const Attr* a = attr.Get();
    const float amount = damageRate * (a ? a->attack * a->damage : 0.f);
    for (const std::shared_ptr<UnitId>& id : struck)
        if (BattleAgent* agent = BattleAgent::Instance()) agent->DamageTarget(host.Get(), id, amount, false);
}

void Weapon124::StopFire() {
    Weapon::StopFire();
    BeamEffects::Return(bulletGo);
}

void Weapon124::OnDisable() {
    RangeWeapon::OnDisable();
    BeamEffects::Return(bulletGo);
}

}  // namespace Battle
