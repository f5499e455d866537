// Which UI elements lie under a screen point: the pointer test behind taps that must not reach the world
// through a button, and behind touches that began on another panel.
#pragma once

#include <vector>

#include "engine/math/Vector.h"

namespace engine {

class GameObject;
class Graphic;
class RectTransform;

/// Hit tests of screen points against the UI widget models. A graphic is hit when it is live (enabled,
/// its object active), it is a raycast target, no live canvas group on it or above it stops raycasts,
/// its canvas is live and its canvas's raycaster (if it has one) is enabled, the point falls inside its
/// rectangle (minimum edges inclusive), and every live touch filter on its object and its parents accepts
/// the point. Screen-space canvases map pixels through their scale factor (the screen's lower left is the
/// canvas rectangle's); world-space canvases are seen through their world camera, else Camera::main, and
/// are skipped without one. Rotated and scaled rectangles are tested in their own plane. Pointer events
/// (engine/ui/EventSystem.h) hit the same way, but only canvases with a live raycaster.
///
/// Stacking, topmost first: overlay canvases above the others, then the higher sorting order, then the
/// later canvas; within a canvas, later in the hierarchy (depth first, children in order) draws on top.
/// A disabled canvas, nested or not, hides its subtree.
class UIHitTest {
public:
    /// Every graphic hit at the screen point (pixels), topmost first, appended to `hits`.
    static void RaycastAll(Vector2 screenPosition, std::vector<Graphic*>& hits);
    /// The object of the topmost graphic hit, or null.
    static GameObject* Topmost(Vector2 screenPosition);
    /// Whether any graphic is hit at the screen point.
    static bool IsOverUI(Vector2 screenPosition);
    /// Whether the screen point falls inside the rectangle as its canvas lays it out on the screen
    /// (ignores raycast targets and groups). False outside any live canvas.
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPosition);
};

}  // namespace engine
