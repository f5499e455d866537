// The trigger along the bottom edge: Green balls bounce back once, and the first ball of a volley to reach
// it fixes where the tower goes next round.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/physics2d/IContactHandler2D.h"

namespace BattleBrick {

class BattleBrickBottom : public engine::Behaviour, public engine::IContactHandler2D {
public:
    static constexpr const char* kTypeName = "BattleBrick.BattleBrickBottom";

    void OnTriggerEnter2D(const engine::Ref<engine::Collider2D>& other) override;
};

}  // namespace BattleBrick
