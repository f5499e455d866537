// Marks an object whose box colliders (its own and its children's) are walkable ground for the navigation
// mesh, whatever their layer. Objects on the "Ground" layer count without it.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class NavMeshSource final : public Component {};

}  // namespace engine
