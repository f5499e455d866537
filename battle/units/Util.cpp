/*
 * Stateless helpers for the battle code: each call works on its arguments and the engine objects
 * they lead to, and nothing is kept between calls. Null objects are caught at the public entry
 * points, which return an empty value, do nothing or log an error. The tree helpers check the root
 * there and leave the descent to FindIn and LayerIn, which take a non-null object. Both stack
 * helpers search before they insert, and CheckIsInRect is four CheckPointRight tests.
 */
#include "battle/units/Util.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "battle/units/BattleLog.h"
#include "battle/weapons/MeleeWeapon.h"
#include "battle/weapons/Weapon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace Battle {

namespace {

// A branch is searched to its bottom before the next sibling. If root has children A and X, and A
// also has a child X, the X under A is returned although the other one is nearer the root.
engine::GameObject* FindIn(engine::GameObject* go, std::string_view name) {
    if (go->GetName() == name) return go;
    for (engine::Transform* child : go->transform()->children())
        if (engine::GameObject* found = FindIn(child->gameObject(), name)) return found;
    return nullptr;
}

void LayerIn(engine::GameObject* go, int layer) {
    go->SetLayer(layer);
    for (engine::Transform* child : go->transform()->children())
        LayerIn(child->gameObject(), layer);
}

// The parameters are taken by value so that they live in the coroutine frame; references would
// dangle once CallAfterDelay has returned, long before the wait ends.
engine::Routine DelayedCall(float delay, std::function<void()> action) {
    co_await engine::WaitSeconds{delay};
    // Calling an empty std::function throws, so an empty action just lets the wait run out.
    if (action) action();
}

}  // namespace

int Util::ToInt(double v) {
    // NaN has to leave first: clamp would pass it through, and converting it to int is undefined.
    if (std::isnan(v)) return 0;
    // A double holds both int limits exactly, so the clamped value converts without overflow: 3e9
    // becomes 2147483647, and -2.7 is truncated to -2.
    const double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::trunc(v), lo, hi));
}

std::string Util::WholeText(float v) {
    if (!std::isfinite(v)) return "0";
    // Printed from the double, so a value past the range of every integer type still reads as its digits;
    // adding 0 turns the floor of a negative zero into a plain 0.
    char buf[64];
    // The largest float has 39 digits before the point, so sign, digits and terminator fit in the
    // buffer.
    std::snprintf(buf, sizeof buf, "%.0f", std::floor(static_cast<double>(v)) + 0.0);
    return buf;
}

bool Util::Contains(engine::LayerMask mask, int layer) {
    // In C++ the remainder takes the sign of the layer, hence the second step: -1 gives -1, then
    // 31; 35 gives 3. A shift by a negative count or by 32 and more would be undefined.
    const int bit = ((layer % 32) + 32) % 32;
    return (static_cast<uint32_t>(mask.value) >> bit) & 1u;
}

engine::RaycastHit Util::Raycast(const engine::Ray& ray, float dist, int layerMask) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray, hit, dist, layerMask)) hit = engine::RaycastHit{};
    return hit;
}

bool Util::IsMeleeWeapon(const engine::GameObject* go) {
    if (!go) return false;
    // No other child is looked at, so a weapon on the second child or deeper down does not count.
    const engine::Transform* child = go->transform()->GetChild(0);
    if (!child) return false;
    const Weapon* w = child->gameObject()->GetComponent<Weapon>();
    // The cast of a null pointer is null, which covers a first child without a weapon.
    return dynamic_cast<const MeleeWeapon*>(w) != nullptr;
}

engine::GameObject* Util::FindObject(engine::GameObject* root, std::string_view name) {
    return root ? FindIn(root, name) : nullptr;
}

void Util::SetChildrenLayer(engine::GameObject* go, int layer) {
    if (go) LayerIn(go, layer);
}

engine::ClipState* Util::TryPlayAnim(engine::ClipPlayer* anim, std::string_view name,
                                     engine::ClipAction endAction) {
    if (!anim) return nullptr;
    engine::ClipState* state = anim->Play(name, 0);
    if (!state) return nullptr;
    // Playing the clip that already plays leaves it where it is; this operation always restarts it.
    state->SetTime(0);
    // The end action is replaced or cleared on each call, so this play does not depend on a
    // callback set for an earlier one.
    if (endAction)
        state->SetEndAction(std::move(endAction));
    else
        state->ClearEndAction();
    return state;
}

engine::Vector3 Util::CalalateLaunchVector(engine::Vector3 start, engine::Vector3 target, float gravity,
                                           float launchSpeed, bool highArc) {
    const float dx = target.x - start.x;
    const float dz = target.z - start.z;
    const float dy = target.y - start.y;
    if (gravity == 0) {
        // No gravity: the ballistic formula divides by zero; the shot simply flies straight.
        return (target - start).Normalized() * launchSpeed;
    }
    // The problem is reduced to a vertical plane with horizontal distance d and height dy. The
    // tangent T of the launch angle then solves k T² + T + k - dy / d = 0, and q is the
    // discriminant of that equation.
    const float d = std::sqrt(dx * dx + dz * dz);
    const float k = d * gravity / (2 * launchSpeed * launchSpeed);
    // With the target straight above (d = 0) dy / d is not finite and q is NaN: the comparison below is
    // false and the shot is flat, which with h = 0 is the zero vector. This needs IEEE comparisons (no
    // fast-math).
    const float q = 1 - 4 * k * (k - dy / d);
    double angle = 0;
    if (q > 0) {
        const double root = std::sqrt(static_cast<double>(q));
        // With gravity downward k is negative, so the negative root gives the steeper angle. For d
        // = 8, dy = 0, gravity -10 and speed 10, k is -0.4, q is 0.36 and the root 0.6: the
        // tangent is 0.5 for the low arc and 2 for the high one.
        const double s = highArc ? -root : root;
        angle = std::atan((s - 1) / (2 * static_cast<double>(k)));
    }
    const float len = std::sqrt(dx * dx + dz * dz);
    float hx = 0, hz = 0;
    // Below this length the heading stays zero rather than being divided by almost nothing, which
    // leaves just the vertical part of the velocity.
    if (len > 0.00001f) {
        hx = dx / len;
        hz = dz / len;
    }
    const float c = static_cast<float>(std::cos(angle));
    const float s = static_cast<float>(std::sin(angle));
    return {c * launchSpeed * hx, s * launchSpeed, c * launchSpeed * hz};
}

engine::Vector3 Util::GetBezierPoint(float t, engine::Vector3 start, engine::Vector3 center,
                                     engine::Vector3 end) {
    const float u = 1 - t;
    // The weights add up to 1. At t = 0.5 they are 0.25, 0.5 and 0.25, so the curve is pulled
    // toward center without generally passing through it.
    return start * (u * u) + center * (2 * t * u) + end * (t * t);
}

engine::Vector2 Util::SwitchToRectTransform(const engine::RectTransform* from,
                                            const engine::RectTransform* to) {
    if (!from || !to) {
        BattleLog::Error("Util.SwitchToRectTransform: a rectangle is missing");
        return {};
    }
    const engine::Rect fr = from->rect();
    const engine::Vector3 fp = from->transform()->position();
    // Where xMin equals minus width times pivot, the two offsets cancel and s is the position
    // itself: width 100, pivot 0.5 and xMin -50 give 50 - 50 = 0. The return statement takes off
    // the same sum for the target rectangle.
    const engine::Vector2 s{fp.x + fr.width * from->pivot().x + fr.xMin(),
                            fp.y + fr.height * from->pivot().y + fr.yMin()};
    // Screen-space UI without a camera: the screen point lies on the target rectangle's plane.
    const engine::Transform* tt = to->transform();
    const engine::Vector3 local = tt->InverseTransformPoint({s.x, s.y, tt->position().z});
    const engine::Rect tr = to->rect();
    const engine::Vector2 anchored = to->anchoredPosition();
    return {anchored.x + local.x - (tr.width * to->pivot().x + tr.xMin()),
            anchored.y + local.y - (tr.height * to->pivot().y + tr.yMin())};
}

void Util::AddToBaseCameraStack(engine::Camera* camera) {
    if (!camera) {
        BattleLog::Error("Util.AddToBaseCameraStack: no camera given");
        return;
    }
    engine::GameObject* baseGo = engine::GameObject::Find("BaseCamera");
    engine::Camera* base = baseGo ? baseGo->GetComponent<engine::Camera>() : nullptr;
    if (!base) {
        BattleLog::Error("Util.AddToBaseCameraStack: no camera on an object named BaseCamera");
        return;
    }
    if (base == camera) {
        BattleLog::Error("Util.AddToBaseCameraStack: the base camera cannot overlay itself");
        return;
    }
    // This comes before the stack search, so a camera that is already stacked is set to overlay
    // again while its place in the stack stays the same.
    SetCameraToOverlay(camera);
    auto& stack = base->cameraStack();
    const engine::Ref<engine::Camera> ref(camera);
    if (std::find(stack.begin(), stack.end(), ref) == stack.end()) stack.insert(stack.begin(), ref);
}

void Util::AddCameraToStack(engine::Camera* camera, engine::Camera* uicamera) {
    if (!camera || !uicamera) {
        BattleLog::Error("Util.AddCameraToStack: a camera is missing");
        return;
    }
    // The render type of uicamera is left alone here, unlike in AddToBaseCameraStack;
    // SetCameraToOverlay is the separate call for that.
    auto& stack = camera->cameraStack();
    const engine::Ref<engine::Camera> ref(uicamera);
    if (std::find(stack.begin(), stack.end(), ref) == stack.end()) stack.push_back(ref);
}

void Util::SetCameraToOverlay(engine::Camera* camera) {
    if (camera) camera->SetRenderType(engine::CameraRenderType::Overlay);
}

void Util::CallAfterDelay(engine::Behaviour* component, float delay, std::function<void()> action) {
    if (!component) {
        BattleLog::Error("Util.CallAfterDelay: no component given");
        return;
    }
    component->StartRoutine(DelayedCall(delay, std::move(action)));
}

// The sign tells the side of the directed line from p1 to p2. With (x, z) pairs p1 = (0, 0) and p2
// = (0, 1), the point (1, 0) gives 1 and passes, while (-1, 0) gives -1 and fails. Points on the
// line give 0 and pass, as does every point when p1 equals p2.
bool Util::CheckPointRight(engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p) {
    return (p.x - p2.x) * (p.z - p1.z) - (p.x - p1.x) * (p.z - p2.z) >= 0;
}

// The corner order matters: listed the other way round, an inner point lies to the left of the
// edges and is refused. Two equal neighbouring corners make an edge that refuses nothing.
bool Util::CheckIsInRect(engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3, engine::Vector3 p4,
                         engine::Vector3 p) {
    return CheckPointRight(p1, p2, p) && CheckPointRight(p2, p3, p) && CheckPointRight(p3, p4, p) &&
           CheckPointRight(p4, p1, p);
}

}  // namespace Battle
