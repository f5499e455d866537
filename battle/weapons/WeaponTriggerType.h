#pragma once

#include <cstdint>

namespace Battle {

/// Cd: an active weapon, valid whenever its cooldown has passed. NormalAttack: a passive weapon, never
/// valid by itself, rolled with TryTrigger when the unit's main weapon starts.
enum class WeaponTriggerType : int32_t { Cd = 0, NormalAttack = 1 };

}  // namespace Battle
