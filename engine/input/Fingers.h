// Fingers followed from frame to frame, for drag helpers: where each one is, was and went down, and whether
// it went down on the UI.
#pragma once

#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/math/Vector.h"

namespace engine {

/// One finger of the current frame. Screen positions are pixels from the lower left.
struct Finger {
    int index = -1;  ///< the touch's finger id
    Vector2 screenPosition;
    /// Where it was in the previous frame; where it went down in its first frame.
    Vector2 lastScreenPosition;
    Vector2 startScreenPosition;
    /// It went down on a UI element (the plain UI hit test, engine/input/UIHitTest.h).
    bool startedOverGui = false;
    /// It was lifted (or canceled) this frame, its last frame in the list.
    bool up = false;
    /// Unscaled seconds since it went down.
    float age = 0;

    Vector2 ScreenDelta() const { return screenPosition - lastScreenPosition; }
};

/// The current player's fingers, worked out from the frame's touches at the frame start, right after the
/// input is applied (before the UI events). A finger already down when the service was made is taken from
/// its first sight, its UI test made there.
class Fingers final : public FrameSystem {
public:
    /// The current player's service, made on first use; null without a player.
    static Fingers* Get();

    int Order() const override { return -950; }
    void OnFrameBegin() override;

    /// Fingers down or lifted this frame, in the order they went down.
    const std::vector<Finger>& fingers() const { return m_fingers; }
    const Finger* Find(int index) const;

    /// The mean of the fingers' screen positions, or of their last positions; zero for none.
    static Vector2 GetScreenCenter(const std::vector<Finger>& fingers);
    static Vector2 GetLastScreenCenter(const std::vector<Finger>& fingers);

private:
    std::vector<Finger> m_fingers;
    std::vector<Finger> m_next;  // reused each frame
};

}  // namespace engine
