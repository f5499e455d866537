// A tower that collapses into a ruin when it dies. What lives here now is the ruin root the registry reads;
// the collapse builds on it.
#pragma once

#include "battle/visuals/Dead.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace Battle {

class TowerDead : public Dead {
public:
    static constexpr const char* kTypeName = "Battle.TowerDead";

    /// The tower's root object, which stays as the ruin and is what the registry returns when it clears the
    /// tower.
    engine::Ref<engine::GameObject> root;
};

}  // namespace Battle
