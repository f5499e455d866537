/*
 * Deals a hero's skill damage where a lobbed shell lands and keeps a stun field going there.
 * OnBulletHit lets the inherited hit code apply the damage and spawn the impact; the arrival of
 * that impact effect starts Stun. Stun then reschedules itself on the battle timer with the time
 * left, until that runs out or the weapon or its host is gone.
 */
#include "battle/weapons/ParabolaWeaponImpact.h"

#include <algorithm>
#include <vector>

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/attributes/HeroAttr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/pool/AutoDespawn.h"
#include "battle/pool/EzPool.h"
#include "battle/timer/Timer.h"
#include "battle/units/Unit.h"
#include "battle/units/Util.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace Battle {

void ParabolaWeaponImpact::Awake() {
    ParabolaWeapon::Awake();
    heroAttr = host ? host->GetComponent<HeroAttr>() : nullptr;
}

// A pointer lets callers tell a missing value from a damage of zero. It points into skill2Args, so
// use it at once and do not keep it.
const float* ParabolaWeaponImpact::SkillDamage() {
    const HeroAttr* hero = heroAttr.Get();
    if (hero && !hero->skill2Args.empty()) return &hero->skill2Args.front();
    WarnOnce(kWarnNoSkillDamage, "has no hero skill2Args on its host: its hits deal nothing");
    return nullptr;
}

// The inherited blast and direct hit both call DamageTarget, so this override puts skill damage
// into them too.
void ParabolaWeaponImpact::DamageTarget(const std::shared_ptr<UnitId>& unit) {
    if (!LiveUnit(unit)) return;
    BattleAgent* agent = BattleAgent::Instance();
    const float* damage = SkillDamage();
    if (agent && damage) agent->DamageTarget(host.Get(), unit, *damage, false);
}

void ParabolaWeaponImpact::OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                                       Projectile* /*projectile*/) {
    const float duration = weaponAttr ? weaponAttr->stunDuration : 0.f;
    // ResolveHit passes this callback on with the regular impact only: a miss effect or a shielded
    // hit starts no field.
    ResolveHit(hit, rotate,
               [self = engine::Ref<ParabolaWeaponImpact>(this), point = hit.point,
                duration](engine::GameObject* effect) {
                   ParabolaWeaponImpact* w = self.Get();
                   if (!effect || !w) return;
                   auto* despawn = effect->GetComponent<AutoDespawn>();
                   if (!despawn) despawn = effect->AddComponent<AutoDespawn>();
                   despawn->time = duration;
                   w->Stun(point, duration);
               });
    TryPlayHitSound();
}

void ParabolaWeaponImpact::Stun(engine::Vector3 center, float time) {
    // The time is charged before the pulse. A duration of 2 leaves 1.5, 1 and 0.5, giving pulses
    // at 0, 0.5 and 1 second; the fourth call reaches 0 and stops.
    time -= kPulseInterval;
    if (!(time > 0)) return;
    const float radius = weaponAttr ? weaponAttr->exploseRange : 0.f;
    std::vector<std::shared_ptr<UnitId>> inside;
    for (engine::Collider* c : engine::Physics::OverlapSphere(center, radius, bulletLayerMask)) {
        Unit* u = c ? c->GetComponentInParent<Unit>() : nullptr;
        if (!u) continue;
        std::shared_ptr<UnitId> id = u->GetUnitId();
        // A unit with several colliders in the sphere is listed once, so it is stunned once and
        // has a single chance in the lightning draw.
        if (std::find(inside.begin(), inside.end(), id) == inside.end()) inside.push_back(std::move(id));
    }
    for (const auto& id : inside)
        if (Unit* u = LiveUnit(id);
            u && !Util::HasTag(u->unitTag, UnitTag::Boss) && u->GetComponent<BuffMgr>())
            GiveBuff(*u, BuffType::Stun, kPulseStun);
    if (attr && attr->activeCommander && !inside.empty()) {
        // The lightning may fall on a unit the stun skipped: dead and boss units are drawn too.
        const std::shared_ptr<UnitId>& struck =
            inside[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(inside.size())))];
        if (const Unit* u = struck->unit.Get())
            EzPool::TrySpawn(kLightning, u->transform()->position(), nullptr, false);
        BattleAgent* agent = BattleAgent::Instance();
        const float* damage = SkillDamage();
        // A skill damage of 200 with a damageRate of 0.3 makes the lightning deal 60.
        if (agent && damage) agent->DamageTarget(host.Get(), struck, *damage * damageRate, false);
    }
    Timer* timer = Timer::Instance();
    if (!timer) {
        WarnOnce(kWarnNoTimer, "finds no battle timer: its stun field pulses once");
        return;
    }
    timer->TimeOut(kPulseInterval, [self = engine::Ref<ParabolaWeaponImpact>(this), center, time] {
        ParabolaWeaponImpact* w = self.Get();
        if (w && w->HostAlive()) w->Stun(center, time);
    });
}

}  // namespace Battle
