// Gives an effect object back to the brick pool a fixed time after it was taken out.
#pragma once

#include "engine/core/Behaviour.h"

namespace BattleBrick {

class BattleBrickAutoDestroy : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "BattleBrick.BattleBrickAutoDestroy";

    /// Seconds of game time. Default 0.5.
    float m_duration = 0.5f;
    /// Seconds since the object became active.
    float m_timeTmep = 0;

protected:
    void OnEnable() override { m_timeTmep = 0; }
    void Update() override;
};

}  // namespace BattleBrick
