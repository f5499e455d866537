#include "battle/weapons/Commander_weapon_t_1_6.h"

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/units/Unit.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystemRenderer.h"

namespace Battle {

void Commander_weapon_t_1_6::StartFire() {
    RayWeapon::StartFire();
    BuildChain();
    lastFireTime = engine::Time::time();
}

void Commander_weapon_t_1_6::Fire() {
    engine::Vector3 aimed;
    if (!KeepAim(aimed)) return;
    // The muzzle link's end is the target, checked above: a dead unit further on cuts the chain there.
    for (size_t i = 1; i < lasers.size(); ++i)
        if (!LiveUnit(lasers[i].end.unitId)) {
            CutLinks(i);
            break;
        }
    ExtendChain(ChainLength());
    DrawLinks();

    const float now = engine::Time::time();
    WeaponAttr* numbers = weaponAttr.Get();
    if (numbers && now >= lastFireTime + numbers->fireRate) {
        lastFireTime = now;
        const Attr* a = attr.Get();
        // Damage already holds the attack factor: a tuned rule counts it twice.
        const float base = a ? a->Damage() * a->attack : 0.f;
        const std::vector<std::shared_ptr<UnitId>> chain = targets;
        for (size_t i = 0; i < chain.size(); ++i) {
            if (!LiveUnit(chain[i])) continue;
            if (BattleAgent* agent = BattleAgent::Instance())
                agent->DamageTarget(host.Get(), chain[i], LinkRate(i) * base + extraDamage, false);
        }
    }
    SpendBeamTime();  // running dry starts the reload; the chain goes on
}

void Commander_weapon_t_1_6::StopFire() {
    isFiring = false;
    CutLinks(0);
    RayWeapon::StopFire();
}

}  // namespace Battle
