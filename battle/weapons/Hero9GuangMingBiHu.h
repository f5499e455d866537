// Hero 9's protection: the most wounded units of its side (by share of their hit points) become immune to
// damage for a while, and the shelter effect shows over the side's grid.
#pragma once

#include "battle/weapons/Hero9Skill.h"

namespace Battle {

class Hero9GuangMingBiHu : public Hero9Skill {
public:
    static constexpr const char* kTypeName = "Battle.Hero9GuangMingBiHu";

protected:
    /// The protection on up to count units, then "rainbowshelter" for the skill's duration.
    void Act() override;
};

}  // namespace Battle
