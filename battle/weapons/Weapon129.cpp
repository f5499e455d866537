/*
 * Launches a hopping bullet on request and settles the damage of its hops. TrySpawnBullet rolls
 * the chance, spawns from the first muzzle and files any given damage in damageDict under the
 * bullet's instance id; OnBulletHit looks it up there at each hop. IsStateValid is false, so
 * launches depend on a caller of TrySpawnBullet.
 */
#include "battle/weapons/Weapon129.h"

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/pool/EzPool.h"
#include "battle/projectiles/BulletKinds.h"
#include "battle/projectiles/SpringProjectile.h"
#include "battle/ships/UnitShip.h"
#include "battle/units/Unit.h"
#include "battle/units/Util.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace Battle {

namespace {
bool IsShip(const std::shared_ptr<UnitId>& id) {
    // A dead or missing unit counts as no ship, so the callers' ship test turns away only live
    // ships.
    const Unit* u = Weapon::LiveUnit(id);
    return u && u->GetComponent<UnitShip>();
}
}  // namespace

const BulletKind& Weapon129::DefaultBulletType() const {
    return BulletKind::Of<SpringProjectile>();
}

void Weapon129::OnEnable() {
    RangeWeapon::OnEnable();
    if (Unit* h = host.Get())
        if (engine::GameObject* electric = Util::FindObject(h->gameObject(), "electric"))
            electric->SetActive(false);
    damageDict.clear();
}

bool Weapon129::TryTrigger() {
    // Without the skill no number is drawn. With a triggerRate of 0.3, a draw of 30 or less
    // passes.
    return CommanderSkill() && triggerRate * 100 >= static_cast<float>(engine::Random::Range(0, 100));
}

bool Weapon129::CheckTarget() {
    return Weapon::CheckTarget() && !IsShip(target);
}

bool Weapon129::CanUse(float alertRange1, float alertRange2) {
    return Weapon::CanUse(alertRange1, alertRange2) && !IsShip(target);
}

void Weapon129::TrySpawnBullet(std::shared_ptr<UnitId> weaponTarget, std::optional<float> damage) {
    if (!TryTrigger()) return;
    const engine::Transform* muzzle = outters.empty() ? nullptr : outters.front().Get();
    if (!muzzle) {
        WarnOnce(kWarnNoMuzzles, "has no muzzles (outters) and never fires");
        return;
    }
    EzPool::TrySpawn(
        Bullet(), muzzle->position(), engine::Quaternion::identity(), nullptr,
        [self = engine::Ref<RangeWeapon>(this), shooter = host ? host->GetUnitId() : nullptr,
         aimed = std::move(weaponTarget), damage](engine::GameObject* go) {
            // The spawn may finish later, so the weapon is held by a Ref and tested again with
            // StillFiring before the cast. The damage rate is therefore the one in force when the
            // bullet arrives.
            auto* w = static_cast<Weapon129*>(StillFiring(self, shooter, go));
            if (!w) return;
            auto* hop = static_cast<SpringProjectile*>(BulletKind::Of<SpringProjectile>().attach(*go));
            if (!hop) return;
            hop->Init(w, aimed, kHops);
            const float rate = w->weaponAttr ? w->weaponAttr->damageRate : 0.f;
            // A blow of 200 at a damageRate of 0.5 files 100, which each hop then deals in full.
            // Without a given damage the entry is erased, because a pooled bullet can return with
            // the same id and would otherwise deal the damage of its earlier flight.
            if (damage)
                w->damageDict[hop->GetInstanceID()] = *damage * rate;
            else
                w->damageDict.erase(hop->GetInstanceID());
        },
        true, PoolType::Effect, true);
}

void Weapon129::OnBulletHit(Projectile* projectile, engine::Vector3 position,
                            const std::shared_ptr<UnitId>& unit) {
    const bool dead = !LiveUnit(unit);
    SpawnImpact(position, engine::Quaternion::identity(), dead);
    if (dead) return;
    // The entry stays after the lookup, since the same bullet comes back here for its next hop. A
    // null projectile falls to the weapon's own hit.
    const auto carried = projectile ? damageDict.find(projectile->GetInstanceID()) : damageDict.end();
    if (carried == damageDict.end()) {
        DamageTarget(unit);
        return;
    }
    if (BattleAgent* agent = BattleAgent::Instance())
        agent->DamageTarget(host.Get(), unit, carried->second, false);
}

}  // namespace Battle
