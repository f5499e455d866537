/*
 * Adds a poison cloud to the hit of a lobbed shell. OnBulletHit runs the ranged hit first, then,
 * with the skill and a living host, finds the ground and passes the spot to SpreadCloud, which
 * turns the spawned object into a unit of the host's team carrying a Poison. The same skill
 * switches the bullet and impact names.
 */
#include "battle/weapons/Weapon121.h"

#include "battle/attributes/Attr.h"
#include "battle/hazards/Poison.h"
#include "battle/pool/AutoDespawn.h"
#include "battle/pool/EzPool.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"

namespace Battle {

namespace {
const std::string kBulletName = Weapon121::kCommanderBullet;
const std::string kImpactName = Weapon121::kCommanderImpact;
}  // namespace

const std::string& Weapon121::Bullet() const {
    return ForCommander(bullet, kBulletName);
}

const std::string& Weapon121::Impact() const {
    return ForCommander(impact, kImpactName);
}

void Weapon121::OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                            Projectile* projectile) {
    RangeWeapon::OnBulletHit(hit, rotate, projectile);
    if (!CommanderSkill() || !HostAlive()) return;
    engine::RaycastHit ground;
    // The ray starts 10 above the hit, so a hit on or just under the surface still finds the
    // ground. Its length counts from that raised start, so it reaches 990 below the hit.
    const bool found =
        engine::Physics::Raycast(hit.point + engine::Vector3::up() * 10, engine::Vector3::down(), ground,
                                 kGroundSearch, engine::LayerMask::GetMask({"Ground"}));
    SpreadCloud(found ? ground.point : hit.point);
}

void Weapon121::SpreadCloud(engine::Vector3 at) {
    SpawnWhileStanding(kCloud, at, [](RangeWeapon& w, Unit& h, engine::GameObject& go) {
        // The cloud ends with its poison, not on the pool's clock.
        if (auto* despawn = go.GetComponent<AutoDespawn>()) despawn->SetEnabled(false);
        Unit* cloud = go.GetOrAddComponent<Unit>();
        cloud->unitTeam = h.unitTeam;
        EnlistBeside(h, *cloud);
        auto* poison = go.GetOrAddComponent<Poison>();
        poison->updateInterval = kCloudInterval;
        poison->raduis = kCloudRadius;
        const float rate = static_cast<Weapon121&>(w).poisonDamageRate;
        // With a host damage of 200 and a poisonDamageRate of 0.1, Init gets 20; without
        // attributes it gets 0.
        poison->Init(h.GetUnitId(), (w.attr ? w.attr->damage : 0.f) * rate, kCloudLife);
    });
}

}  // namespace Battle
