// The throttling kind of a decorative spawn.
#pragma once

#include <cstdint>

namespace Battle {

enum class PoolType : int32_t { Effect = 0, UI = 1, Sound = 2 };

}  // namespace Battle
