/*
 * Turns screen points into points on a rectangle's plane, and world points back into screen
 * points. The pointer queries share one path: find the outermost live canvas, build a world-space
 * line from the pixel, then intersect that line with the rectangle's local plane z = 0. The root
 * canvas's render mode decides how the line is built, so the later steps need no separate cases
 * for it. Bounds take another route, carrying world corners into the root's local space. Nothing
 * is kept between calls.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace uidetail {

// The walk runs to the top of the hierarchy, so the last canvas found is the outermost. A canvas
// that is not live makes the result null even when live ones were already passed below it.
Canvas* RootCanvasOf(const Transform& from) {
    Canvas* root = nullptr;
    for (const Transform* t = &from; t; t = t->parent()) {
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) {
            if (!c->isActiveAndEnabled()) return nullptr;
            root = c;
        }
    }
    return root;
}

bool LineThroughCanvas(const Canvas& canvas, Vector2 screen, Camera* camera, ScreenLine& out) {
    if (canvas.renderMode() == RenderMode::WorldSpace) {
        // The caller's camera wins over the canvas's event camera; with neither there is no ray
        // and the query fails.
        const Camera* cam = camera ? camera : canvas.eventCamera();
        if (!cam) return false;
        const Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0});
        out = {ray.origin, ray.direction, true};
        return true;
    }
    // Screen space: the screen's lower left is the canvas rectangle's lower left, scaled by the factor.
    const RectTransform* rt = canvas.rectTransform();
    if (!rt) return false;
    const Rect r = rt->rect();
    const float s = canvas.scaleFactor();
    const Transform* t = canvas.transform();
    // Dividing by the factor turns pixels into canvas units, and r.x and r.y move the origin from
    // the pivot to the lower-left corner. With a factor of 2 and a centred 960 by 540 rectangle,
    // pixel (200, 100) becomes (100 - 480, 50 - 270) = (-380, -220). The line runs both ways, so
    // elements in front of or behind the canvas plane can be met.
    out = {t->TransformPoint({screen.x / s + r.x, screen.y / s + r.y, 0}),
           t->TransformDirection(Vector3::forward()), false};
    return true;
}

bool MeetPlane(const Transform& t, const ScreenLine& line, Vector3& local) {
    const Vector3 scale = t.lossyScale();
    if (scale.x == 0 || scale.y == 0) return false;  // flattened away: nothing to touch
    const Vector3 o = t.InverseTransformPoint(line.origin);
    // Two points of the line are transformed and subtracted, so d includes the transform's scale
    // and k counts the same steps as in world space. With o.z = 10 and d.z = -2, k is 5.
    const Vector3 d = t.InverseTransformPoint(line.origin + line.direction) - o;
    // k stays 0 when the line lies in the plane itself; its origin is then taken as the meeting
    // point.
    float k = 0;
    if (std::fabs(d.z) > 1e-6f)
        k = -o.z / d.z;
    else if (std::fabs(o.z) > 1e-4f)
        return false;  // parallel to the plane and off it
    if (line.forwardOnly && k < 0) return false;
    local = o + d * k;
    return std::isfinite(local.x) && std::isfinite(local.y);
}

}  // namespace uidetail

namespace {

bool LocalPoint(const RectTransform& rect, Vector2 screen, Camera* camera, Vector3& local) {
    const GameObject* go = rect.gameObject();
    if (!go) return false;
    const Canvas* root = uidetail::RootCanvasOf(*rect.transform());
    uidetail::ScreenLine line;
    // The order matters: the root is tested before it is dereferenced, and the line is filled
    // before MeetPlane reads it.
    return root && uidetail::LineThroughCanvas(*root, screen, camera, line) &&
           uidetail::MeetPlane(*rect.transform(), line, local);
}

}  // namespace

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                              Camera* camera, Vector2& localPoint) {
    Vector3 p;
    if (!LocalPoint(rect, screen, camera, p)) return false;
    localPoint = {p.x, p.y};
    return true;
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                              Camera* camera, Vector3& worldPoint) {
    Vector3 p;
    if (!LocalPoint(rect, screen, camera, p)) return false;
    // z is set to 0 because the intersection may leave a rounding remainder there.
    worldPoint = rect.transform()->TransformPoint({p.x, p.y, 0});
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen,
                                                        Camera* camera) {
    Vector3 p;
    return rect.gameObject() && rect.gameObject()->activeInHierarchy() &&
           LocalPoint(rect, screen, camera, p) && rect.rect().Contains({p.x, p.y});
}

Vector2 RectTransformUtility::WorldToScreenPoint(Camera* camera, Vector3 world) {
    if (!camera) return {world.x, world.y};
    const Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

bool RectTransformUtility::WorldToScreenPoint(const Canvas& canvas, Vector3 world, Vector2& screen) {
    const Canvas* root = canvas.rootCanvas();
    if (root->renderMode() == RenderMode::WorldSpace) {
        Camera* cam = root->eventCamera();
        if (!cam) return false;
        screen = WorldToScreenPoint(cam, world);
        return true;
    }
    const RectTransform* rt = root->rectTransform();
    if (!rt) return false;
    // The inverse of the mapping in LineThroughCanvas: with a factor of 2 and a centred 960 by 540
    // rectangle, local (-380, -220) gives (100 * 2, 50 * 2) = (200, 100).
    const Vector3 local = root->transform()->InverseTransformPoint(world);
    const Rect r = rt->rect();
    const float s = root->scaleFactor();
    screen = {(local.x - r.x) * s, (local.y - r.y) * s};
    return true;
}

Bounds RectTransformUtility::CalculateRelativeRectTransformBounds(const Transform& root,
                                                                  const Transform& child) {
    std::vector<RectTransform*> rects;
    child.gameObject()->GetComponentsInChildren(rects, false);
    if (rects.empty()) return Bounds();
    // The box starts inside out, so the first corner sets both ends. The early return for an empty
    // list keeps these infinities out of the result.
    Vector3 mn{INFINITY, INFINITY, INFINITY}, mx{-INFINITY, -INFINITY, -INFINITY};
    for (const RectTransform* rt : rects)
        for (const Vector3& corner : rt->GetWorldCorners()) {
            // All four corners are converted, since two opposite ones do not bound a rectangle
            // that is rotated against the root.
            const Vector3 p = root.InverseTransformPoint(corner);
            mn = Vector3::Min(mn, p);
            mx = Vector3::Max(mx, p);
        }
    Bounds b;
    b.SetMinMax(mn, mx);
    return b;
}

Bounds RectTransformUtility::CalculateRelativeRectTransformBounds(const Transform& trans) {
    return CalculateRelativeRectTransformBounds(trans, trans);
}

}  // namespace engine
