// One finger on the screen as the frame sees it.
#pragma once

#include <cstdint>

#include "engine/math/Vector.h"

namespace engine {

/// Where a finger is in its life during the current frame.
enum class TouchPhase : int32_t {
    Began = 0,       ///< the finger went down this frame
    Moved = 1,       ///< it moved since the previous frame
    Stationary = 2,  ///< it is down and did not move
    Ended = 3,       ///< it was lifted this frame (its last frame in the list)
    Canceled = 4,    ///< the system took it away (focus loss, too many fingers); no tap, no drag end position
};

/// A touch of the current frame. Screen positions are pixels from the lower left of the screen.
struct Touch {
    int fingerId = -1;      ///< stable from Began to Ended / Canceled; reused afterwards
    Vector2 position;       ///< pixels
    Vector2 deltaPosition;  ///< pixels moved since the previous frame (zero on Began and Stationary)
    float deltaTime = 0;    ///< unscaled seconds since the touch last changed (began or moved)
    TouchPhase phase = TouchPhase::Canceled;
};

}  // namespace engine
