// The orbiting summoner: it flies in toward the main tower at a fixed height, then circles it on an ellipse
// through its entry bearing, summoning a batch of enemies every `interval` seconds and otherwise working its
// weapons with the weapon scan.
#pragma once

#include <cstdint>
#include <optional>

#include "battle/behaviours/BaseBehaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class ClipPlayer;
}

namespace Battle {

class Weapon;

class AirEllipseBehaviour : public BaseBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.AirEllipseBehaviour";

    /// Game time of the last summon (set at creation and at every enable).
    float lastTime = 0;
    /// Seconds between summons, enemies per summon and their configuration id.
    float interval = 5;
    int count = 5;
    int enemyId = 101;
    /// The summons appear offsetForward in front of the flier (template); otherwise on the ground below it.
    bool isLandSpawn = false;
    float offsetForward = 1;
    engine::Ref<engine::ClipPlayer> anim;
    engine::Ref<Weapon> curWeapon;
    /// The ellipse's half-axes: `a` across the entry bearing, `b` along it.
    float a = 30;
    float b = 60;
    /// Units per second, degrees per second, flight height.
    float moveSpeed = 1;
    float rotateSpeed = 2;
    float height = 8;
    /// The approach is over and the flier orbits.
    bool startEllipseMove = false;
    /// The entry bearing around the origin (radians).
    float initAngle = 0;
    /// The ellipse parameter of the next waypoint (radians) and its step per waypoint.
    float angle = 0;
    float angleSpeed = 0;
    /// The waypoint flown to.
    std::optional<engine::Vector3> targetPosition;

    /// Once `interval` has passed since the last summon: `count` enemies through the spawner, then the sound
    /// "enemy_summon". Answers whether it summoned.
    bool DoSummon();
    /// The weapon scan.
    bool DoFire();
    /// The approach, then the orbit.
    void DoMove();

protected:
    void Awake_Behaviour() override;
    void OnEnable_Behaviour() override;
    void Update_Behaviour() override;

private:
    void Restart();
    enum : uint32_t { kWarnCount = 1u << 0 };
};

}  // namespace Battle
