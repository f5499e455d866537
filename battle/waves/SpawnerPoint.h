// The spawn-point marker of a battle scene: the wave routines scatter their spawns in a square around it.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace waves {

class SpawnerPoint : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "SpawnerPoint";

    /// Width of the square around the point in which spawns land (each within ±range/2 in x and z).
    float range = 1.5f;
    /// A visual of the range, hidden in the battle.
    engine::Ref<engine::GameObject> range_obj;

    /// The design-time step after an edit: the range visual is scaled to `range` on all three axes.
    void OnValidate();

    /// The marker drops onto "Ground" from this height, looking at most kDropLength down.
    static constexpr float kDropHeight = 100.f;
    static constexpr float kDropLength = 1000.f;

protected:
    void Awake() override;
};

}  // namespace waves
