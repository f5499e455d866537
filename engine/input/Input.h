// What game code reads of the player's input: this frame's touches, mouse and keys.
#pragma once

#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector.h"

namespace engine {

/// The state of the current frame, as applied at its start by the player's InputSystem (where a runner or
/// a test injects events). Without a player, or before anything was injected, nothing is down.
class Input {
public:
    /// Touches of this frame, in the order the fingers went down; an ended or canceled touch shows for
    /// one frame.
    static int touchCount();
    /// The touch at `index` (0 to touchCount() - 1). Another index is logged as an error and answers a
    /// touch with fingerId -1 in the Canceled phase.
    static Touch GetTouch(int index);
    static std::vector<Touch> touches();

    /// Pixels from the lower left of the screen, z = 0.
    static Vector3 mousePosition();
    /// The wheel steps of this frame, summed (y: away from the user is positive).
    static Vector2 mouseScrollDelta();
    /// Buttons 0 (left), 1 (right), 2 (middle): held, pressed this frame, released this frame.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    /// A key or mouse button is held / went down this frame.
    static bool anyKey();
    static bool anyKeyDown();
};

}  // namespace engine
