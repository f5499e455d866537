// A landing-ship slot on the shore: a marker out at sea with the point its ship lands at. The ship routine
// takes a free slot, sends a ship from behind the marker toward the target and marks the slot with the ship's
// handle; the slot frees itself once that handle reads dead.
#pragma once

#include <memory>

#include "battle/units/UnitId.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class Transform;
}

namespace Battle {

class ShipSpawnerPoint : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.ShipSpawnerPoint";

    /// The landing target of this slot (template value).
    engine::Ref<engine::Transform> m_target;
    /// The slot is occupied.
    bool m_haveCreateTroop = false;
    /// The ship that occupies it.
    std::shared_ptr<UnitId> m_createShip;

    bool IsFree() const { return !m_haveCreateTroop; }
    /// Occupies the slot with the ship; an occupied slot logs an error and takes the new ship all the same.
    void SetUnitShip(std::shared_ptr<UnitId> unitId);
    /// On the line from the target through the marker, `range` beyond the marker, at height 0 (a negative
    /// range stops short of it). The marker itself when it stands on its target.
    engine::Vector3 GetStartPoint(float range) const;
    /// The target at height 0; the marker's own place (logged once) when the slot has no target.
    engine::Vector3 GetTargetPoint() const;
    /// The slot is free and holds no ship.
    void Reset();

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Vector3 TargetPosition() const;
};

}  // namespace Battle
