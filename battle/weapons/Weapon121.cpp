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
    return CommanderSkill() ? kBulletName : bullet;
}

const std::string& Weapon121::Impact() const {
    return CommanderSkill() ? kImpactName : impact;
}

void Weapon121::OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                            Projectile* projectile) {
    RangeWeapon::OnBulletHit(hit, rotate, projectile);
    if (!CommanderSkill() || !HostAlive()) return;
    engine::RaycastHit ground;
    const bool found =
        engine::Physics::Raycast(hit.point + engine::Vector3::up() * 10, engine::Vector3::down(), ground,
                                 kGroundSearch, engine::LayerMask::GetMask({"Ground"}));
    SpreadCloud(found ? ground.point : hit.point);
}

void Weapon121::SpreadCloud(engine::Vector3 at) {
    EzPool::TrySpawn(
        kCloud, at,
        [self = engine::Ref<RangeWeapon>(this), shooter = host->GetUnitId()](engine::GameObject* go) {
            auto* w = static_cast<Weapon121*>(StillFiring(self, shooter, go));
            Unit* h = w ? w->host.Get() : nullptr;
            UnitMgr* mgr = UnitMgr::Instance();
            if (!h) return;
            // The cloud ends with its poison, not on the pool's clock.
            if (auto* despawn = go->GetComponent<AutoDespawn>()) despawn->SetEnabled(false);
            go->GetOrAddComponent<Unit>()->unitTeam = h->unitTeam;
            if (mgr && h->unitTeam == UnitTeam::Friend)
                mgr->AddFriend(go);
            else if (mgr)
                mgr->AddEnemy(go);
            auto* poison = go->GetOrAddComponent<Poison>();
            poison->updateInterval = kCloudInterval;
            poison->raduis = kCloudRadius;
            poison->Init(shooter, (w->attr ? w->attr->damage : 0.f) * w->poisonDamageRate, kCloudLife);
        },
        true);
}

}  // namespace Battle
