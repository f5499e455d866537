// What the commander weapon variants share: the chance roll on a rate of the host's Attr, the unit of a ray
// hit, and the burning patch planted on the ground below a hit.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/math/Vector.h"

namespace engine {
class GameObject;
struct RaycastHit;
}  // namespace engine

namespace Battle {

class RangeWeapon;
class Unit;
class UnitId;

namespace Commander {

/// A chance of `rate`: nothing is drawn at a rate of 0 or below; otherwise one float r in [0, 1] and the
/// effect happens when r <= rate.
bool Roll(float rate);

/// The battle unit on the object of the hit collider, or null.
Unit* UnitOfHit(const engine::RaycastHit& hit);

/// Plants the pool object `pool` on the "Ground" below the point (a ray from 10 above, straight down):
/// nothing without ground. The spawn is forced; `arrived` sets the object up, with the planting host's
/// handle of the moment. An object that arrives after the weapon is gone or its host died goes back.
void PlantOnGround(
    RangeWeapon& w, const std::string& pool, engine::Vector3 point,
    std::function<void(engine::GameObject&, RangeWeapon&, const std::shared_ptr<UnitId>&)> arrived);

/// The planted object joins the host's side: a Battle.Unit (added when missing) of the host's team, its
/// AutoDespawn removed, registered as a friend or an enemy.
void JoinSide(engine::GameObject& go, const Unit& host);

}  // namespace Commander
}  // namespace Battle
