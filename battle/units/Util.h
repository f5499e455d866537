// Small operations the battle code shares: tag arithmetic, layers and object trees, the ballistic launch
// vector, the quadratic Bezier point, point-in-quadrilateral tests on the ground plane, a delayed call, a UI
// position conversion and camera stacking.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/units/BattleEnums.h"
#include "engine/anim/ClipAction.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class Behaviour;
class Camera;
class ClipPlayer;
class ClipState;
class RectTransform;

}  // namespace engine

namespace Battle {

class Util {
public:
    /// At least one common bit (HasTag(v, None) is false for every v).
    static bool HasTag(UnitTag v, UnitTag unitTag) { return (v & unitTag) != UnitTag::None; }
    static bool IsTag(UnitTag v, UnitTag unitTag) { return HasTag(v, unitTag); }
    static void SetTag(UnitTag& v, UnitTag unitTag) { v = v | unitTag; }
    static void UnsetTag(UnitTag& v, UnitTag unitTag) { v = v & ~unitTag; }
    static void ToggleTag(UnitTag& v, UnitTag unitTag) { v = v ^ unitTag; }
    /// tag | setTag when set, else tag without setTag's bits.
    static void SetUnitTag(UnitTag& tag, UnitTag setTag, bool set) {
        tag = set ? tag | setTag : tag & ~setTag;
    }

    /// v truncated toward zero and held to the int range; NaN gives 0 (table numbers, hit points).
    static int ToInt(double v);
    /// The whole part of v rounded down, as floating numbers show it ("-2" for -1.5); "0" for NaN and
    /// infinities.
    static std::string WholeText(float v);

    /// The mask holds the bit of (layer mod 32).
    static bool Contains(engine::LayerMask mask, int layer);
    /// (v.x, v.z).
    static engine::Vector2 ToVector2(engine::Vector3 v) { return {v.x, v.z}; }
    /// One ray cast up to dist on the mask; an empty hit record when nothing is hit.
    static engine::RaycastHit Raycast(const engine::Ray& ray, float dist, int layerMask);
    /// The weapon of the object's first child is a melee weapon (or of a class derived from it); false when
    /// the child or its weapon is missing.
    static bool IsMeleeWeapon(const engine::GameObject* go);
    /// The first object of root's subtree, root first, depth first, inactive ones included, named `name`.
    static engine::GameObject* FindObject(engine::GameObject* root, std::string_view name);
    /// Every object of the subtree, inactive ones included, gets the layer.
    static void SetChildrenLayer(engine::GameObject* go, int layer);
    /// Components of type T on the active objects of the subtree.
    template <class T>
    static int GetComponentEnableCount(const engine::Transform* root);
    /// Plays the clip from its beginning with no fade and makes endAction its end callback. Null when the
    /// player or the clip is missing.
    static engine::ClipState* TryPlayAnim(engine::ClipPlayer* anim, std::string_view name,
                                          engine::ClipAction endAction);
    /// The launch velocity of speed launchSpeed that makes a ballistic shot under vertical acceleration
    /// `gravity` (negative downward) pass through target; highArc picks the steeper solution. Out of reach
    /// gives a flat shot toward the target; a target straight above or on the start gives zero; without
    /// gravity the shot goes straight at the target.
    static engine::Vector3 CalalateLaunchVector(engine::Vector3 start, engine::Vector3 target, float gravity,
                                                float launchSpeed, bool highArc);
    /// (1 - t)² start + 2t(1 - t) center + t² end; t is not clamped.
    static engine::Vector3 GetBezierPoint(float t, engine::Vector3 start, engine::Vector3 center,
                                          engine::Vector3 end);
    /// The anchored position in `to` of the point of `from` (screen-space UI, no camera).
    static engine::Vector2 SwitchToRectTransform(const engine::RectTransform* from,
                                                 const engine::RectTransform* to);
    /// Makes the camera an overlay of the "BaseCamera" object's camera, first in its stack (kept once).
    static void AddToBaseCameraStack(engine::Camera* camera);
    /// Appends uicamera to camera's overlay stack unless the stack already holds it.
    static void AddCameraToStack(engine::Camera* camera, engine::Camera* uicamera);
    static void SetCameraToOverlay(engine::Camera* camera);
    /// Calls action after `delay` seconds of game time, unless the component is disabled, deactivated or
    /// destroyed first.
    static void CallAfterDelay(engine::Behaviour* component, float delay, std::function<void()> action);
    /// (p.x - p2.x)(p.z - p1.z) - (p.x - p1.x)(p.z - p2.z) >= 0, heights ignored.
    static bool CheckPointRight(engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p);
    /// p inside the convex quadrilateral whose corners are given clockwise seen from above (x right, z up);
    /// edges count as inside.
    static bool CheckIsInRect(engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3, engine::Vector3 p4,
                              engine::Vector3 p);
};

template <class T>
int Util::GetComponentEnableCount(const engine::Transform* root) {
    if (!root) return 0;
    std::vector<T*> found;
    root->gameObject()->GetComponentsInChildren<T>(found, false);
    return static_cast<int>(found.size());
}

}  // namespace Battle
