// What runs when a clip ends: held inside its clip state, so a unit that plays a clip with an end action
// every few seconds allocates nothing. Room for a few handles and numbers, or a script's std::function.
#pragma once

#include "engine/core/InplaceFunction.h"

namespace engine {

using ClipAction = InplaceFunction<void(), 64>;

}  // namespace engine
