// Touch gestures built from the frame's touches: finger taps, one-finger drags and two-finger pinches.
// The notices are raised at the start of the frame, right after the injected input is applied, so a
// handler sees the same Input state as the rest of the frame.
#pragma once

#include "engine/core/Event.h"
#include "engine/math/Vector.h"

namespace engine {

/// A finger went down and came up again without moving far and without lingering.
struct FingerTap {
    int fingerId = -1;
    Vector2 screenPosition;       ///< pixels, where the finger came up
    Vector2 startScreenPosition;  ///< pixels, where it went down
    float duration = 0;           ///< unscaled seconds between down and up

    /// Whether a raycast-target UI element lies under the tap (UIHitTest::IsOverUI at screenPosition),
    /// so world taps can ignore presses meant for buttons and panels.
    bool IsOverUI() const;
};

/// One finger moving across the screen after it passed the drag threshold. The deltas of a drag's begin,
/// moves and end add up to the finger's whole way from where it went down.
struct FingerDrag {
    int fingerId = -1;
    Vector2 screenPosition;       ///< pixels, where the finger is now
    Vector2 startScreenPosition;  ///< pixels, where it went down
    Vector2 delta;                ///< pixels since the previous notice of this drag (since the down on begin)
    int fingerCount = 0;          ///< fingers on the screen this frame, so one-finger pans can skip pinches
    bool canceled = false;        ///< on an end: the touch was taken away rather than lifted
};

/// The spacing of the first two fingers on the screen changed since the previous frame.
struct FingerPinch {
    int fingerA = -1, fingerB = -1;  ///< the pair, in touch order
    Vector2 center;                  ///< pixels, midway between the two fingers now
    float scaleDelta = 1;            ///< spacing now over spacing in the previous frame (> 1: spreading)
    float distanceDelta = 0;         ///< spacing now minus spacing before, pixels
};

/// Thresholds of the gesture recogniser, per player.
struct GestureSettings {
    /// Pixels a finger must move from where it went down before it drags; below it, it may still tap.
    /// Default 10.
    float dragThreshold = 10;
    /// Longest press, in unscaled seconds, that still counts as a tap. Default 0.5.
    float tapMaxDuration = 0.5f;
};

/// The gesture notices of the current player. Without a player the events are a detached set that never
/// fires and the settings a throw-away copy.
class Gestures {
public:
    static Event<FingerTap>& onFingerTap();
    static Event<FingerDrag>& onDragBegin();
    static Event<FingerDrag>& onDrag();
    static Event<FingerDrag>& onDragEnd();
    static Event<FingerPinch>& onPinch();
    static GestureSettings& settings();
};

}  // namespace engine
