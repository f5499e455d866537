// Hero 7's clones: summonCount copies of the hero glide out to a ring eight agent radii around it, take its
// attack rate, a trigger chance, its critical rate and its commander upgrade, and fight on its side with a
// share of its damage and hit points until their lifetime ends.
#pragma once

#include "battle/weapons/SummonWeapon.h"

namespace Battle {

class Hero7Summon : public SummonWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Hero7Summon";

    /// Agent radii from the summoner to a clone's place.
    static constexpr float kRingRadii = 8;
    /// Seconds of the glide out.
    static constexpr float kGlideTime = 1;

    /// The clones (see the class comment); no cap, no combo.
    void Summon() override;

private:
    void SetUpClone(engine::GameObject& go, int index, engine::Vector3 from);
};

}  // namespace Battle
