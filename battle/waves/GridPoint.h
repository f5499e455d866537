// A layout marker that helps designers place things at a distance from the defended origin.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace waves {

class GridPoint : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "GridPoint";

    /// The marker's label of its distance from the origin.
    std::string radius;
    engine::Ref<engine::GameObject> objPoint;
    engine::Ref<engine::GameObject> objText;
    std::string nullstring;

    /// The design-time step after an edit: `radius` becomes "距离:" and the horizontal distance from the
    /// origin as a decimal number.
    void OnValidate();

protected:
    void Awake() override;
};

}  // namespace waves
