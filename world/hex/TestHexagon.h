// A test-scene component that lays out a hexagon grid, its rings and two circles of markers to check the
// geometry by eye.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"

namespace engine {
class ObjectTemplate;
}

namespace world {

class TestHexagon final : public engine::Behaviour {
public:
    /// The marker: a template with a text mesh below it.
    std::shared_ptr<engine::ObjectTemplate> obj;

    /// `count` points on a circle of `radius` on the ground, the first on +x, counter-clockwise seen from
    /// above (+y).
    static std::vector<engine::Vector3> GetSoilderPos(int count, float radius);
    /// Kept for the scene's wiring; places nothing.
    void GendGriByPosition() {}

protected:
    void Start() override;
};

}  // namespace world
