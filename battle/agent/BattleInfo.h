// The per-team modifier record held by the battle agent.
#pragma once

namespace Battle {

class BattleInfo {
public:
    /// Extra heal factor of the side: heals are multiplied by (1 + healRate).
    float healRate = 0;
    /// Kept with the record; the damage resolution does not apply it.
    float airDamage = 0;
};

}  // namespace Battle
