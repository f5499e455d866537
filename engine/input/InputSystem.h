// The player's input service: injected touches, mouse and keys, applied at the start of each frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector.h"

namespace engine {

class GestureTracker;

/// One per player, owned by it and made on first use. The headless engine has no device: a runner, a
/// tool or a test injects events here, and they are applied in injection order at the start of the next
/// frame (the first thing of the frame after the clocks), so that every reader of the frame, the UI
/// events and the gesture notices included, sees one consistent state.
///
/// A frame shows each change once. A second change of the same finger, button or key within one frame
/// waits for the next frame (with everything injected after it for that finger, button or key), so a
/// down and an up injected together still give one frame of Began and one of Ended. Moves of a finger
/// merge (position last, delta summed), and a move followed by its up becomes one Ended at the last place.
///
/// Bad injections (a move or an up of a finger that is not down, a second down of a finger that is,
/// unknown buttons or keys, positions that are not finite) are logged and dropped.
class InputSystem final : public FrameSystem {
public:
    InputSystem();
    ~InputSystem() override;

    /// The current player's system, made on first use; null when no player exists.
    static InputSystem* Get();
    /// The current player's system when it exists; never makes one.
    static InputSystem* Find();

    /// Before every other service of the frame start, so UI events read this frame's touches.
    int Order() const override { return -1000; }
    void OnFrameBegin() override;

    static constexpr int kMaxTouches = 32;      ///< fingers down at once; more are refused (logged)
    static constexpr int kMaxMouseButtons = 7;  ///< 0 left, 1 right, 2 middle, then extra buttons
    static constexpr int kMaxPending = 4096;    ///< queued events; more are dropped (logged once)

    // Injection. Positions are screen pixels from the lower left.
    void TouchDown(int fingerId, Vector2 position);
    void TouchMove(int fingerId, Vector2 position);
    void TouchUp(int fingerId, Vector2 position);
    void TouchCancel(int fingerId);
    void MouseMove(Vector2 position);
    void MouseButton(int button, bool down);
    /// Wheel steps; the frame's scroll delta is the sum of the frame's steps.
    void Scroll(Vector2 delta);
    void Key(KeyCode key, bool down);
    /// Cancels every touch and releases every button and key, as a loss of focus does. Applied in order
    /// like the rest, in a frame of its own when something else changed before it.
    void ReleaseAll();
    /// Events injected and not yet applied.
    int pendingCount() const { return static_cast<int>(m_pending.size()); }

    // The current frame.
    const std::vector<Touch>& touches() const { return m_touches; }
    Vector2 mousePosition() const { return m_mouse; }
    /// Whether a mouse event (move, button, wheel) was ever applied: a device without a mouse has no mouse
    /// pointer for the UI.
    bool mousePresent() const { return m_mousePresent; }
    Vector2 scrollDelta() const { return m_scroll; }
    bool MouseButtonHeld(int button) const { return Flag(m_buttons, button, kHeld); }
    bool MouseButtonDown(int button) const { return Flag(m_buttons, button, kDown); }
    bool MouseButtonUp(int button) const { return Flag(m_buttons, button, kUp); }
    bool KeyHeld(KeyCode key) const { return Flag(m_keys, static_cast<int>(key), kHeld); }
    bool KeyDown(KeyCode key) const { return Flag(m_keys, static_cast<int>(key), kDown); }
    bool KeyUp(KeyCode key) const { return Flag(m_keys, static_cast<int>(key), kUp); }
    bool AnyKeyHeld() const;
    bool AnyKeyDown() const;

    GestureTracker& gestures() { return *m_gestures; }

private:
    enum class Kind : uint8_t {
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        MouseMove,
        MouseButton,
        Scroll,
        Key,
        ReleaseAll
    };
    struct Pending {
        Kind kind;
        int id = 0;
        Vector2 v;
        bool down = false;
    };
    static constexpr uint8_t kHeld = 1, kDown = 2, kUp = 4;
    template <class C>
    static bool Flag(const C& c, int i, uint8_t bit) {
        return i >= 0 && i < static_cast<int>(c.size()) && (c[i] & bit) != 0;
    }

    void Queue(Pending p);
    void AgeFrame(float now);
    /// Applies one event; false when it must wait for the next frame.
    bool Apply(const Pending& p, float now);
    int TouchIndex(int fingerId) const;

    std::vector<Pending> m_pending;
    bool m_mousePresent = false;
    bool m_overflowLogged = false;

    std::vector<Touch> m_touches;       // in the order the fingers went down
    std::vector<float> m_touchChanged;  // unscaled time of each touch's last change
    std::unordered_set<int> m_refused;  // fingers whose down was refused; their moves and up are dropped
    Vector2 m_mouse;
    Vector2 m_scroll;
    std::array<uint8_t, kMaxMouseButtons> m_buttons{};
    std::array<uint8_t, kKeyCodeLimit> m_keys{};

    // Channels (finger, button, key) changed in the frame being applied.
    std::unordered_set<int64_t> m_changed;
    std::unique_ptr<GestureTracker> m_gestures;
};

}  // namespace engine
