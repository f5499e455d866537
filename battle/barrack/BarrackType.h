// The kind of soldier a barrack tower keeps in front of it.
#pragma once

#include <cstdint>

namespace Battle {

/// Ground kinds share one home ring per side; Air soldiers have no shared list and no ring.
enum class BarrackType : int32_t { Melee = 0, Spearmen = 1, Hoplite = 2, Range = 3, Air = 4 };

}  // namespace Battle
