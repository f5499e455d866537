// The mounted archer: it walks the navigation mesh toward the main tower until it is within a trigger
// radius of its own (drawn once, when the unit is made), then leaves the mesh and rides around the tower on
// a circle of 30 waypoints through its entry point, shooting with its first weapon whenever it can.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/behaviours/BaseBehaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Battle {

class Weapon;

class LandHorseArcher : public BaseBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.LandHorseArcher";

    static constexpr int CirclePointCount = 30;
    static constexpr float MinRadius = 9;
    static constexpr float MaxRadius = 12;
    /// A waypoint closer than this counts as reached.
    static constexpr float DistanceCheck = 1;

    /// Distance from the origin at which the ride starts; drawn in [MinRadius, MaxRadius] at creation and
    /// kept through every reuse of the unit.
    float m_triggerRadius = 0;
    /// Waypoints taken so far; the current one is m_moveTargetIndex mod CirclePointCount.
    int m_moveTargetIndex = 0;
    /// The circle, built when the ride starts.
    std::vector<engine::Vector3> m_circlePos;
    /// 0 walking in, 1 riding the circle.
    int m_curState = 0;
    /// The host's first weapon, taken at creation.
    engine::Ref<Weapon> m_weapon;
    /// The waypoint ridden to.
    engine::Vector3 m_curTarget;
    /// A degree back along the ride about the vertical axis: turning one's own position by it gives the
    /// point to face.
    engine::Quaternion qua;

    LandHorseArcher();

    /// Leaves the mesh and starts the ride on the circle through the current position.
    void EnterMoveArcher();

protected:
    void Awake_Behaviour() override;
    void Disable_Behaviour() override;
    void Update_Behaviour() override;

private:
    engine::Vector3 Waypoint(int index) const;
    enum : uint32_t { kWarnNoWeapon = 1u << 0, kWarnNoAgent = 1u << 1 };
};

}  // namespace Battle
