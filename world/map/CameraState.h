// What the world-map camera is doing; only `none` lets drags and pinches through.
#pragma once

#include <cstdint>

namespace world {

/// Scripts store other values to block the camera (a building being placed, a cut-scene).
enum class CameraState : int32_t { none = 0 };

}  // namespace world
