// The inspired area strike that hero 9's main weapon and its crystals' weapon set off while their unit
// carries the inspiration buff: a chance per hit, an effect at the unit hit, and the weapon's blow on every
// unit of the other side around the weapon's own unit (not around the unit hit).
#pragma once

#include <optional>

namespace Battle {

class Unit;
class Weapon;

namespace Hero9Inspiration {

/// What the inspiration buff carries in its args: two numbers, small enough to sit inside the std::any, so
/// giving the buff allocates nothing for them.
struct Odds {
    /// The share of hits that strike, 0 to 1.
    float bombRate = 0;
    float bombRange = 0;
};

struct Strike {
    /// Percent: the buff's bombRate × 100.
    float chance = 0;
    /// The buff's bombRange.
    float radius = 0;
};

/// The strike the unit's first inspiration buff arms; none without one (or with arguments that are not the
/// skill's Odds).
std::optional<Strike> Of(const Unit& unit);

/// The roll: with a chance above 0 one integer r in [0, 100) is drawn, and the strike goes off when the
/// chance is above r. Nothing is drawn at a chance of 0.
bool Rolls(const Strike& strike);

/// The strike itself: "inspirehit1" at `hit`, then w.DamageTarget on every unit of the side opposing
/// `owner` with a target tag of w and none of its excluded tags, within the radius of `owner`.
void GoOff(Weapon& w, const Unit& owner, const Unit& hit, const Strike& strike);

}  // namespace Hero9Inspiration
}  // namespace Battle
