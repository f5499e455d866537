// A landing ship: it sails its crew to the shore. What lives here now is what the ship behaviour and the
// unit registry use: the sailing state and velocity, and losing the passengers with the ship. The set-up,
// landing and the slot markers build on these members.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
}

namespace Battle {

class UnitShip : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.UnitShip";

    /// Sailing speed, units per second. Default 0.5.
    float m_speedValue = 0.5f;
    /// Spacing of the passengers on deck. Default 1.
    float m_intervalDis = 1;
    /// The landing target.
    engine::Vector3 m_moveTarget;
    /// 0 idle, 1 sailing, 2 landed.
    int m_state = 0;
    /// A landed ship stays on the battlefield (template value).
    bool m_noBomb = false;
    /// The sailing velocity.
    engine::Vector3 m_speed;
    /// The passengers on deck, in boarding order.
    std::vector<engine::Ref<engine::GameObject>> m_ownUnits;

    /// Every passenger still on deck is destroyed through the pool (not returned to it); the list empties.
    void DespawnAllMember();
};

}  // namespace Battle
