/*
 * Answers two stateless questions for ground-travelling bullets: whether a point lies in water,
 * and whether a touched collider belongs to a unit they may strike.
 */
#include "battle/projectiles/GroundContact.h"

#include "battle/units/Unit.h"
#include "battle/units/Util.h"
#include "battle/weapons/Weapon.h"
#include "engine/core/GameObject.h"
#include "engine/math/Ray.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/physics/Physics.h"

namespace Battle {

// Water at -1 over ground at -3 counts as water. Water at -1 with no ground hit does not, since
// the ground height stays 0. The result is copied into plain heights, but earlier contents of the
// shared buffer are lost.
bool GroundContact::InWater(engine::Vector3 position) {
    const std::span<engine::RaycastHit> hits = Weapon::raycastHits();
    const engine::Ray down(position + engine::Vector3::up() * 10, engine::Vector3::down());
    const int n =
        engine::Physics::RaycastNonAlloc(down, hits, engine::Physics::kInfinity, engine::Physics::AllLayers);
    // Layers are looked up each time: content may rename them at start-up.
    const int water = engine::LayerMask::NameToLayer("Water");
    const int ground = engine::LayerMask::NameToLayer("Ground");
    float waterHeight = 0, groundHeight = 0;
    for (int i = 0; i < n; ++i) {
        const engine::RaycastHit& h = hits[static_cast<size_t>(i)];
        const engine::GameObject* go = h.gameObject();
        if (!go) continue;
        if (go->layer() == water) waterHeight = h.point.y;
        if (go->layer() == ground) groundHeight = h.point.y;
    }
    return waterHeight < 0 && waterHeight > groundHeight;
}

// Tags are tested before the unit's id is read, and an excluded tag wins over a wanted one. Once
// the host is gone the side test is skipped, so a unit of its former side can pass.
Unit* GroundContact::ContactUnit(const engine::Ref<engine::Collider>& other, UnitTag targetTag,
                                 UnitTag excludeTargetTag, const Weapon& weapon) {
    const engine::Collider* c = other.Get();
    Unit* u = c ? c->GetComponent<Unit>() : nullptr;
    if (!u || !Util::HasTag(u->unitTag, targetTag) || Util::HasTag(u->unitTag, excludeTargetTag))
        return nullptr;
    if (u->GetUnitId()->IsDead()) return nullptr;
    const Unit* h = weapon.host.Get();
    if (h && h->unitTeam == u->unitTeam) return nullptr;
    return u;
}

}  // namespace Battle
