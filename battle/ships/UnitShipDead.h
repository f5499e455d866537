// The landing ship's death: it tilts and sinks for a while, then goes back to the pool.
#pragma once

#include "battle/visuals/Dead.h"
#include "engine/core/Object.h"

namespace engine {
class Tween;
}

namespace Battle {

class UnitShipDead : public Dead {
public:
    static constexpr const char* kTypeName = "Battle.UnitShipDead";

    /// Seconds of sinking before the ship returns to the pool. Default 2.
    float DownTime = 2;
    /// Sinking speed, units per second. Default 1.
    float m_speed = 1;
    /// The tilt about the ship's own x axis, degrees (its side drawn at random). Default 30.
    float m_RotateDegree = 30;
    /// Sinking.
    bool m_downAnim = false;
    /// Seconds sunk so far.
    float m_timeTemp = 0;

    /// Starts the sinking: one draw in [0, 100) picks the side of the tilt (above 50 tilts positive).
    void DoDead() override;

protected:
    void Update() override;
    void OnDisable() override;

private:
    void StopTilt();

    engine::Ref<engine::Tween> m_tilt;
};

}  // namespace Battle
