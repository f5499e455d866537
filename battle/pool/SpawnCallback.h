// What a throttled spawn of the pool calls back with the object it handed out.
#pragma once

#include "engine/core/InplaceFunction.h"

namespace engine {
class GameObject;
}

namespace Battle {

/// Receives the spawned object, or none when the spawn was refused or failed. Kept inside the call, not on
/// the heap (a gun launches a bullet every few frames): room for a few handles and numbers, a std::function
/// (a script's callback, or a caller's own) and a name.
using SpawnCallback = engine::InplaceFunction<void(engine::GameObject*), 128>;

}  // namespace Battle
