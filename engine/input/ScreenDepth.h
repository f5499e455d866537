// Screen points to world points for drag helpers.
#pragma once

#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {

class Camera;

/// How screen points become world points. The one conversion kind is the depth intercept: the camera's ray
/// through the screen point meets the world plane z = `distance`.
struct ScreenDepth {
    enum class ConversionType : int32_t { DepthIntercept = 0 };

    ConversionType conversion = ConversionType::DepthIntercept;
    /// The camera the screen belongs to; the main camera when unset.
    Ref<Camera> camera;
    float distance = 0;

    /// False without a camera, and when the ray runs along the plane or meets it behind the camera.
    bool Convert(Vector2 screenPoint, Vector3& world) const;
    /// The world move from the screen point `from` to `to`; zero when either does not convert.
    Vector3 ConvertDelta(Vector2 from, Vector2 to) const;
};

}  // namespace engine
