// The brick game's tunables, set in the editor on the manager's object.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace BattleBrick {

class BattleBrickAttr : public engine::Component {
public:
    static constexpr const char* kTypeName = "BattleBrick.BattleBrickAttr";

    /// Turret 4: percent threshold (drawn 0..99, "at most") for an extra Purple ball per launched ball.
    int32_t m_purplePara = 0;
    /// A Red contact removes 1 + this many hit points.
    int32_t m_redExtraKill = 0;
    /// Turret 3: percent threshold for a launched ball to be Red.
    int32_t m_redPara = 0;
    /// Turret 2: bounce points of the aim preview (it holds at most this + 1 points).
    int32_t m_tipsAngle = 0;
    /// Turret 1: percent threshold for a launched ball to be Green.
    int32_t m_greenPara = 0;
    /// World units per second of every ball.
    int32_t m_ballSpeed = 0;
    /// For the scripts only.
    int32_t m_ballStartNum = 1;
};

}  // namespace BattleBrick
