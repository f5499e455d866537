// A pooled effect that returns after a given time: the charge and impact effects of commander weapons and
// the shelters of hero skills.
#pragma once

#include <string>

#include "engine/math/Vector.h"

namespace Battle {

/// The pool object at the point with no rotation (not forced); when it arrives, its AutoDespawn (added when
/// missing) returns it after `seconds`.
void SpawnTimedEffect(const std::string& pool, engine::Vector3 at, float seconds);

}  // namespace Battle
