// A landing ship: an enemy unit that sails its crew to the shore. The crew ride on deck unregistered, with
// their movement and behaviour off; when the ship's landing point reaches the target they go ashore
// together, join the enemies and walk to the main tower, and the ship is removed (unless it stays) and sinks.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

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
    /// The ship's anchors, found by name at Init: "center", "start1", "start2" under "pos", "pos" itself and
    /// "loginPoint" under it.
    engine::Ref<engine::Transform> m_center;
    engine::Ref<engine::Transform> m_start1;
    engine::Ref<engine::Transform> m_start2;
    engine::Ref<engine::Transform> m_memberParent;
    engine::Ref<engine::Transform> m_loginPoint;

    /// Sets the ship sailing toward targetPoint with memberCount passengers of enemy kind memberType. The
    /// passengers' template is preloaded first; the ship turns, sails and boards them when the preload
    /// reports back (also when it failed). A count above kMaxCrew is cut to it (logged); a crew whose enemy
    /// row is missing is logged and the ship sails empty.
    void Init(int memberType, int memberCount, engine::Vector3 targetPoint);
    /// Every passenger still on deck is destroyed through the pool (not returned to it); the list empties.
    void DespawnAllMember();

    /// The most passengers one ship carries.
    static constexpr int kMaxCrew = 30;
    /// Passengers per column on deck.
    static constexpr int kColumnLength = 5;
    /// The ship lands once its landing point is this close to the target (all three axes).
    static constexpr float kLandingDistance = 1.0f;

protected:
    void Update() override;
    void OnDisable() override;

private:
    void SetSail(int memberType, int memberCount, engine::Vector3 targetPoint);
    void FindAnchors();
    void Board(int memberType, int memberCount);
    void GoAshore();

    // Bumped at every Init and when the object goes back to the pool, so a preload that reports back
    // after the ship started another life boards nobody.
    uint32_t m_life = 0;
};

}  // namespace Battle
