/*
 * Keeps one ship slot: SetUnitShip occupies it, Update polls the ship's handle and frees it, and
 * the two point methods give the ends of the ship's route from the marker and target transforms.
 */
#include "battle/waves/ShipSpawnerPoint.h"

#include <string>
#include <vector>

#include "battle/units/BattleLog.h"
#include "battle/units/TableLookup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/core/EngineExtension.h"

namespace Battle {

void ShipSpawnerPoint::Awake() {
    // The children only mark the slot in the editor.
    const std::vector<engine::Transform*> children = transform()->children();
    for (engine::Transform* child : children)
        child->gameObject()->SetActive(false);
}

void ShipSpawnerPoint::Update() {
    // A slot occupied with a null handle counts as finished too, so it cannot stay blocked.
    if (m_haveCreateTroop && (!m_createShip || m_createShip->IsDead())) Reset();
}

void ShipSpawnerPoint::SetUnitShip(std::shared_ptr<UnitId> unitId) {
    if (m_haveCreateTroop) BattleLog::Error("该点已使用" + gameObject()->GetName());
    m_createShip = std::move(unitId);
    m_haveCreateTroop = true;
}

engine::Vector3 ShipSpawnerPoint::TargetPosition() const {
    if (const engine::Transform* target = m_target.Get()) return target->position();
    TableLookup::LogOnce("battle: ship slot " + Vorlin::EngineExtension::GetFullPath(gameObject()) +
                         " has no target");
    return transform()->position();
}

engine::Vector3 ShipSpawnerPoint::GetStartPoint(float range) const {
    const engine::Vector3 marker = transform()->position();
    const engine::Vector3 target = TargetPosition();
    // The direction ignores height. With the marker at z 30 and the target at z 10, u points along
    // +z: range 5 gives z 35, range -5 gives z 25.
    const engine::Vector3 u = engine::Vector3{marker.x - target.x, 0, marker.z - target.z}.Normalized();
    return {marker.x + u.x * range, 0, marker.z + u.z * range};
}

engine::Vector3 ShipSpawnerPoint::GetTargetPoint() const {
    const engine::Vector3 target = TargetPosition();
    return {target.x, 0, target.z};
}

void ShipSpawnerPoint::Reset() {
    m_haveCreateTroop = false;
    m_createShip.reset();
}

}  // namespace Battle
