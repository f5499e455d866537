// A commander-only rage: each use gives the host the Anger buff for `duration`. Never valid without the
// commander skill; needs no target and no aim.
#pragma once

#include "battle/weapons/Weapon.h"

namespace Battle {

class Weapon125 : public Weapon {
public:
    static constexpr const char* kTypeName = "Battle.Weapon125";

    /// Seconds the rage lasts (template).
    float duration = 0;

    /// Under the skill, the base test (not passive, the cooldown).
    bool IsStateValid() override;
    /// IsStateValid: the alert ranges play no part.
    bool CanUse(float alertRange1, float alertRange2) override;
    using Weapon::Aim;
    bool Aim(engine::Vector3 /*targetVector*/) override { return true; }
    /// The base start, the cooldown from now, and Anger for `duration` on the host (its buff manager added
    /// when it has none), the host as caster.
    void StartFire() override;
};

}  // namespace Battle
