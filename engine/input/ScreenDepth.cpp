/*
 * Intersects the camera's ray through a screen point with the plane z = `distance`; ConvertDelta
 * subtracts two such points.
 */
#include "engine/input/ScreenDepth.h"

#include <cmath>

#include "engine/render/Camera.h"

namespace engine {

bool ScreenDepth::Convert(Vector2 screenPoint, Vector3& world) const {
    const Camera* cam = camera.Get();
    if (!cam) cam = Camera::main();
    if (!cam || !std::isfinite(screenPoint.x) || !std::isfinite(screenPoint.y)) return false;
    const Ray ray = cam->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
    if (std::fabs(ray.direction.z) < 1e-6f) return false;
    const float t = (distance - ray.origin.z) / ray.direction.z;
    // Negated so that a NaN fails too. From origin z -10 with direction z 0.5 and distance 0, t is
    // 20.
    if (!(t >= 0)) return false;
    world = ray.GetPoint(t);
    world.z = distance;  // exactly on the plane
    return true;
}

Vector3 ScreenDepth::ConvertDelta(Vector2 from, Vector2 to) const {
    Vector3 a, b;
    if (!Convert(from, a) || !Convert(to, b)) return {};
    return b - a;
}

}  // namespace engine
