// The state of the main tower's tap-to-aim, as the scripts read it.
#pragma once

#include <cstdint>

namespace Battle {

/// Null: no aim or a fresh one; InRange / OutRange: the aimed target against the first weapon's range;
/// Forbid: the tapped kind cannot be hit by that weapon, or the main tower is dead. There is no 1.
enum class AimState : int32_t { Null = 0, InRange = 2, OutRange = 3, Forbid = 4 };

}  // namespace Battle
