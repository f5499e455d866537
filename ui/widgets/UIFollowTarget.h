// A UI element kept over a 3-D object.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class Camera;
class Canvas;
class RectTransform;
class Transform;
}  // namespace engine

namespace Pelk {

/// After each frame's update (and when enabled) puts its own rectangle where `target` (plus
/// `adjustModelPos`) shows on the screen, `adjustPos` pixels further, optionally kept wholly on the screen.
/// Placement is skipped silently for a frame without a target, the canvas named "Canvas", its own
/// rectangle, a camera or a parent rectangle. Whether the target is in front of the camera is not asked.
class UIFollowTarget : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Pelk.UIFollowTarget";

    engine::Ref<engine::Transform> target;
    /// Screen pixels added to the projected point.
    engine::Vector2 adjustPos;
    /// World units added to the target's position.
    engine::Vector3 adjustModelPos;
    engine::Ref<engine::Canvas> canvasValue;
    bool limitInScreen = false;
    /// Scene path of the camera that sees the target; empty for the main camera.
    std::string cameraPath;
    engine::Ref<engine::Camera> mainCameraValue;
    engine::Ref<engine::RectTransform> rectValue;

    engine::Canvas* canvas();
    /// The camera of `cameraPath` (looked for again each time while it is missing), else the main camera.
    engine::Camera* mainCamera();
    engine::RectTransform* rect();
    /// One placement.
    void Follow();

protected:
    void OnEnable() override { Follow(); }
    void LateUpdate() override { Follow(); }
};

}  // namespace Pelk
