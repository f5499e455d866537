// The static face of 2D physics for game code: gravity, the layer matrix and ray casts that name the
// collider component.
#pragma once

#include <limits>
#include <span>
#include <vector>

#include "engine/physics2d/PhysicsWorld2D.h"

namespace engine {

class Physics2D {
public:
    static constexpr int DefaultRaycastLayers = Layers::kDefaultRaycastLayers;
    static constexpr int AllLayers = LayerMask::kEverything;

    /// Default (0, -9.81).
    static Vector2 gravity();
    static void SetGravity(Vector2 g);
    /// Whether ray casts report triggers. Default true.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    /// The nearest hit; false when converted to bool if nothing was hit.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction,
                                float distance = std::numeric_limits<float>::infinity(),
                                int layerMask = DefaultRaycastLayers);
    /// Every collider the ray enters, nearest first (ties by creation order).
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction,
                                                float distance = std::numeric_limits<float>::infinity(),
                                                int layerMask = DefaultRaycastLayers);
    static int RaycastNonAlloc(Vector2 origin, Vector2 direction, std::span<RaycastHit2D> results,
                               float distance = std::numeric_limits<float>::infinity(),
                               int layerMask = DefaultRaycastLayers);
};

}  // namespace engine
