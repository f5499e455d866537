// Hero 9's force field: one unit raised on the hero and carried by it, on the hero's side, for the summon
// numbers' duration.
#pragma once

#include "battle/weapons/SummonWeapon.h"

namespace Battle {

class Hero9SummonForcefield : public SummonWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Hero9SummonForcefield";

    bool CanFire() override { return SummonWeapon::CanFire(); }
    /// The field as a child of the hero at its own place, then set up when it arrives.
    void Summon() override;

private:
    void SetUpField(engine::GameObject& go);
};

}  // namespace Battle
