// The flat footprint a building shows while the player places it: green while the spot is free, red while
// it overlaps another building or sticks out of the allowed square.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/physics/ITriggerHandler.h"

namespace engine {
class Collider;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace world {

/// On the footprint object, which carries a mesh renderer and a trigger collider, two levels below the
/// building being placed; the building's local position is its place in the placement area. The bounds test
/// adds that position (the footprint's grandparent's) to the footprint's own. The scripts decide whether a
/// placement is allowed.
class BuildCollider : public engine::Behaviour, public engine::ITriggerHandler {
public:
    static constexpr const char* kTypeName = "BuildCollider";
    /// Building colliders are on this layer ("Building").
    static constexpr int kBuildingLayer = 24;

    /// Half-width of the allowed square, in local units of the placement area.
    float size = 0;
    /// Free spot.
    engine::Color normal{0, 1, 0, 1};
    /// Overlapping or out of bounds.
    engine::Color overlap{1, 0, 0, 1};
    /// For the scripts; not applied here.
    engine::Color locking{0.5f, 0.5f, 0.5f, 1};
    engine::Ref<engine::MeshRenderer> meshRenderer;
    /// Building colliders touching the footprint now.
    std::vector<engine::Ref<engine::Collider>> colliders;
    engine::Ref<engine::Transform> mTrans;
    /// The parent of the footprint's parent (the building).
    engine::Ref<engine::Transform> parent;
    /// The footprint is out of bounds.
    bool isOut = false;

    void OnTriggerEnter(const engine::Ref<engine::Collider>& other) override;
    void OnTriggerExit(const engine::Ref<engine::Collider>& other) override;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void SetColor(engine::Color c);
};

}  // namespace world
