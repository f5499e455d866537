/*
 * Deals a chain's damage in a single burst at the start of a firing and spends the rest of it only
 * drawing. StartFire has BuildChain fill targets, strikes every entry and then starts the
 * cooldown; Fire redraws the links each step until fireDuration has passed, and StopFire takes
 * them down.
 */
#include "battle/weapons/LaserWeapon.h"

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/pool/AutoDespawn.h"
#include "battle/pool/EzPool.h"
#include "battle/units/Unit.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScratchList.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystemRenderer.h"

namespace Battle {

void LaserWeapon::EndStrike() {
    lastFireTime = engine::Time::time();
    if (WeaponAttr* numbers = weaponAttr.Get()) numbers->ammo = 0;
}

void LaserWeapon::StartFire() {
    RayWeapon::StartFire();
    BuildChain();
    // Read once before the strikes, so every link scales the same base even if a death changes the
    // host's numbers midway.
    const float damage = attr ? attr->Damage() : 0.f;
    // A copy: a death or a rebound may stop the firing and empty the list.
    engine::ScratchList<std::shared_ptr<UnitId>> copy;
    const std::vector<std::shared_ptr<UnitId>>& struck = copy.items() = targets;
    for (size_t i = 0; i < struck.size(); ++i) {
        if (BattleAgent* agent = BattleAgent::Instance())
            agent->DamageTarget(host.Get(), struck[i], LinkRate(i) * damage, false);
        // Looked up after the damage: a unit that is gone by then gets no impact.
        const Unit* u = struck[i] ? struck[i]->unit.Get() : nullptr;
        if (!u || impact.empty()) continue;
        EzPool::TrySpawn(
            impact, u->transform()->position(),
            [](engine::GameObject* go) {
                if (!go) return;
                auto* despawn = go->GetComponent<AutoDespawn>();
                if (!despawn) despawn = go->AddComponent<AutoDespawn>();
                despawn->time = 1;
            },
            true);
    }
    EndStrike();
}

void LaserWeapon::Fire() {
    // Drawn before the time test, since StopFire cuts the links.
    DrawLinks();
    if (engine::Time::time() - lastStartFireTime >= fireDuration) StopFire();
}

void LaserWeapon::StopFire() {
    isFiring = false;
    CutLinks(0);
}

}  // namespace Battle
