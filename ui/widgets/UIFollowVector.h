// A UI element kept over a fixed world point.
#pragma once

#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class Camera;
class Canvas;
class RectTransform;
}  // namespace engine

namespace Pelk {

/// After each frame's update (and when enabled) puts its own rectangle where `target` shows through the
/// main camera; nothing while `target` is absent or the canvas named "Canvas", the own rectangle or the main
/// camera is missing.
class UIFollowVector : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Pelk.UIFollowVector";

    std::optional<engine::Vector3> target;
    engine::Ref<engine::Canvas> canvasValue;
    engine::Ref<engine::Camera> mainCameraValue;
    engine::Ref<engine::RectTransform> rectValue;

    void Follow();

protected:
    void OnEnable() override { Follow(); }
    void LateUpdate() override { Follow(); }
};

}  // namespace Pelk
