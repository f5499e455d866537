// What the UI followers share: the scene's canvas named "Canvas", the own rectangle, and placing the own
// rectangle at a screen point.
#pragma once

#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class Camera;
class Canvas;
class Component;
class RectTransform;
}  // namespace engine

namespace Pelk::follow {

/// The canvas of the scene object named "Canvas", kept in `cache` while it lives; null when there is none.
engine::Canvas* SceneCanvas(engine::Ref<engine::Canvas>& cache);
/// The component's own rectangle, kept in `cache`.
engine::RectTransform* OwnRect(engine::Ref<engine::RectTransform>& cache, const engine::Component& self);
/// Sets the rectangle's anchored position to the screen point as a local point of its parent rectangle,
/// seen through the canvas's world camera. Nothing when the parent is not a UI rectangle or the point
/// does not convert.
void PlaceAt(engine::RectTransform& rect, engine::Vector2 screenPoint, const engine::Canvas& canvas);

/// Where a world point shows on the screen: through `camera`, else as `canvas` lays it out (a screen-space
/// canvas needs no camera), else its x and y.
engine::Vector2 ScreenOf(engine::Vector3 world, engine::Camera* camera, const engine::Canvas* canvas);

}  // namespace Pelk::follow
