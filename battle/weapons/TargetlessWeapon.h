// What the weapons that need no target share (the burn blast, the enemy summoner): ready whenever the
// cooldown has passed, aimed at once, and acting once per firing at its action moment. Not a script type:
// each kind shows its own name to the scripts, with Battle.Weapon as its base.
#pragma once

#include "battle/weapons/Weapon.h"

namespace Battle {

class TargetlessWeapon : public Weapon {
public:
    bool CanFire() override { return IsStateValid(); }
    bool Aim() override { return true; }
    bool Aim(engine::Vector3) override { return true; }
    /// The base's start, and the act of this firing still to come.
    void StartFire() override;
    /// The act once at fireActionTime; the firing ends after fireDuration.
    void Fire() override;

protected:
    /// The kind's flag that its act of the current firing has happened.
    virtual bool& Acted() = 0;
    /// The act; it sets the flag and restarts the cooldown.
    virtual void Act() = 0;
};

}  // namespace Battle
