// The birth of a unit that hatches from a spawning building: each time the unit's object is enabled it is
// hidden from every search for 3 s, turns to face the battle's centre and plays "birth", then "stand".
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"

namespace Battle {

class SpiderFactorySpawnEffect : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.SpiderFactorySpawnEffect";

    /// Seconds (battle timer) the hatchling stays hidden from searches.
    static constexpr float kHiddenSeconds = 3;

protected:
    void OnEnable() override;

private:
    // Counts the object's enables: the delayed tag clear of one hatching does nothing once the object has
    // been enabled again (a pooled unit's next life hatches on its own).
    uint32_t m_life = 0;
};

}  // namespace Battle
