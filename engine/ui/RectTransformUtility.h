// Screen points and UI rectangles: where a pointer meets a rectangle, where a world point shows on the
// screen, and a rectangle's box as another transform sees it.
#pragma once

#include "engine/math/Vector.h"
#include "engine/physics/Bounds.h"

namespace engine {

class Camera;
class Canvas;
class RectTransform;
class Transform;

namespace RectTransformUtility {

/// Where the screen point (pixels) meets the rectangle's plane, in the rectangle's local space. A rectangle
/// under a screen-space canvas maps pixels through the canvas layout (the camera is not needed); under a
/// world-space canvas the point is seen through `camera`, else the canvas's event camera. False when the
/// point cannot meet the plane: no live canvas above it, no camera, behind the camera, parallel to the
/// plane, or a rectangle scaled flat.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Camera* camera,
                                        Vector2& localPoint);
/// The same point in world space.
bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Camera* camera,
                                        Vector3& worldPoint);
/// Whether the screen point falls inside the rectangle (minimum edges inclusive, maximum exclusive).
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, Camera* camera = nullptr);

/// A world point on the screen through a camera (pixels); without a camera its x and y, as for a point
/// already in screen space.
Vector2 WorldToScreenPoint(Camera* camera, Vector3 worldPoint);
/// A world point on the screen as the canvas shows it: through its screen-space layout, or for world
/// space through its event camera. False for a world-space canvas without a camera.
bool WorldToScreenPoint(const Canvas& canvas, Vector3 worldPoint, Vector2& screenPoint);

/// The axis-aligned box of `child`'s rectangle and every rectangle below it, in `root`'s local space (a
/// zero box at the origin when there is none).
Bounds CalculateRelativeRectTransformBounds(const Transform& root, const Transform& child);
Bounds CalculateRelativeRectTransformBounds(const Transform& trans);

}  // namespace RectTransformUtility

namespace uidetail {

/// A pointer's line through the world, for hit tests.
struct ScreenLine {
    Vector3 origin, direction;  // world space
    bool forwardOnly = false;   // a camera ray does not reach behind the camera
};
/// The line of a screen point through a root canvas (see ScreenPointToLocalPointInRectangle).
bool LineThroughCanvas(const Canvas& root, Vector2 screenPoint, Camera* camera, ScreenLine& out);
/// Where the line meets the plane z = 0 of the transform, in its local space.
bool MeetPlane(const Transform& t, const ScreenLine& line, Vector3& localPoint);
/// The outermost canvas above an object (itself included); null when a canvas on the way is not live.
Canvas* RootCanvasOf(const Transform& t);

}  // namespace uidetail

}  // namespace engine
