// What the flat sweeping blade (DirLineProjectile) needs of the weapon that throws it: the hero's sweeping
// weapon answers its damage radius. The blade sets itself up only for a weapon that has one.
#pragma once

namespace Battle {

class IBladeWeapon {
public:
    virtual ~IBladeWeapon() = default;
    /// World units around the blade within which it damages units (the weapon's raduis).
    virtual float BladeRaduis() const = 0;
};

}  // namespace Battle
