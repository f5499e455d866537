/*
 * Collects injected events in a queue and turns them into one consistent state per frame. The
 * injection methods validate their input and append to m_pending; OnFrameBegin then ages the old
 * state, replays the queue through Apply and hands the resulting touches to the gesture tracker.
 * Apply can turn down an event whose finger, button or key already changed in this frame, and that
 * event is carried to the next frame with the later ones of its channel. m_touches and
 * m_touchChanged run in parallel, so an entry must be added to or erased from both together.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"
#include "engine/input/GestureTracker.h"

namespace engine {

namespace {

enum Channel : int64_t { kTouchChannel = 0, kButtonChannel = 1, kKeyChannel = 2 };

// Packs the channel into the upper 32 bits and the id into the lower: button 2 gives 4294967298,
// finger 2 gives 2. The unsigned cast keeps a negative finger id from spreading its sign over the
// channel bits. Keys are thus never negative, which leaves -1 free to mean "no channel" in
// OnFrameBegin.
int64_t ChannelKey(int64_t channel, int id) {
    return (channel << 32) | static_cast<uint32_t>(id);
}

bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

std::string Num(int i) {
    return std::to_string(i);
}

}  // namespace

InputSystem::InputSystem() : m_gestures(std::make_unique<GestureTracker>()) {}
// Defined here, where GestureTracker is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
InputSystem::~InputSystem() = default;

InputSystem* InputSystem::Get() {
    Player* p = Player::Current();
    if (!p) return nullptr;
    // Looks for an existing system first, so later calls find the one adopted below instead of
    // making another.
    if (auto* s = p->FindSystem<InputSystem>()) return s;
    return static_cast<InputSystem*>(p->AdoptSystem(std::make_unique<InputSystem>()));
}

InputSystem* InputSystem::Find() {
    Player* p = Player::Current();
    return p ? p->FindSystem<InputSystem>() : nullptr;
}

// Carried events sit in m_pending too and count towards the limit. With 4096 waiting, the next
// event is dropped with a warning and those after it silently, until OnFrameBegin resets the flag.
void InputSystem::Queue(Pending p) {
    if (static_cast<int>(m_pending.size()) >= kMaxPending) {
        if (!m_overflowLogged)
            Debug::LogWarning("Input: more than " + Num(kMaxPending) +
                              " events wait for the next frame; further events are dropped");
        m_overflowLogged = true;
        return;
    }
    m_pending.push_back(p);
}

void InputSystem::TouchDown(int fingerId, Vector2 position) {
    if (!Finite(position)) {
        Debug::LogWarning("Input: touch " + Num(fingerId) +
                          " down at a position that is not finite; ignored");
        return;
    }
    Queue({Kind::TouchDown, fingerId, position});
}

void InputSystem::TouchMove(int fingerId, Vector2 position) {
    if (!Finite(position)) {
        Debug::LogWarning("Input: touch " + Num(fingerId) +
                          " moved to a position that is not finite; ignored");
        return;
    }
    Queue({Kind::TouchMove, fingerId, position});
}

void InputSystem::TouchUp(int fingerId, Vector2 position) {
    // An up must never be lost, or the finger would stay down for good: with a bad position it cancels.
    if (!Finite(position)) {
        Debug::LogWarning("Input: touch " + Num(fingerId) +
                          " lifted at a position that is not finite; canceled");
        Queue({Kind::TouchCancel, fingerId, {}});
        return;
    }
    Queue({Kind::TouchUp, fingerId, position});
}

void InputSystem::TouchCancel(int fingerId) {
    Queue({Kind::TouchCancel, fingerId, {}});
}

void InputSystem::MouseMove(Vector2 position) {
    if (!Finite(position)) {
        Debug::LogWarning("Input: mouse moved to a position that is not finite; ignored");
        return;
    }
    Queue({Kind::MouseMove, 0, position});
}

void InputSystem::MouseButton(int button, bool down) {
    // Apply indexes m_buttons with this id unchecked, so the range has to be enforced before
    // queuing.
    if (button < 0 || button >= kMaxMouseButtons) {
        Debug::LogWarning("Input: mouse button " + Num(button) + " does not exist; ignored");
        return;
    }
    Queue({Kind::MouseButton, button, {}, down});
}

void InputSystem::Scroll(Vector2 delta) {
    if (!Finite(delta)) {
        Debug::LogWarning("Input: scroll delta is not finite; ignored");
        return;
    }
    Queue({Kind::Scroll, 0, delta});
}

void InputSystem::Key(KeyCode key, bool down) {
    const int k = static_cast<int>(key);
    // Zero is rejected along with negative codes. As with buttons, Apply relies on this check when
    // it indexes m_keys.
    if (k <= 0 || k >= kKeyCodeLimit) {
        Debug::LogWarning("Input: key code " + Num(k) + " is not a key; ignored");
        return;
    }
    Queue({Kind::Key, k, {}, down});
}

void InputSystem::ReleaseAll() {
    Queue({Kind::ReleaseAll, 0, {}, false});
}

bool InputSystem::AnyKeyHeld() const {
    return std::any_of(m_keys.begin(), m_keys.end(), [](uint8_t f) { return (f & kHeld) != 0; }) ||
           std::any_of(m_buttons.begin(), m_buttons.end(), [](uint8_t f) { return (f & kHeld) != 0; });
}

bool InputSystem::AnyKeyDown() const {
    return std::any_of(m_keys.begin(), m_keys.end(), [](uint8_t f) { return (f & kDown) != 0; }) ||
           std::any_of(m_buttons.begin(), m_buttons.end(), [](uint8_t f) { return (f & kDown) != 0; });
}

int InputSystem::TouchIndex(int fingerId) const {
    for (size_t i = 0; i < m_touches.size(); ++i)
        if (m_touches[i].fingerId == fingerId) return static_cast<int>(i);
    return -1;
}

void InputSystem::AgeFrame(float now) {
    // Walks backwards so that erasing an entry doesn't shift those still to be visited.
    for (size_t i = m_touches.size(); i-- > 0;) {
        Touch& t = m_touches[i];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            m_touches.erase(m_touches.begin() + static_cast<std::ptrdiff_t>(i));
            m_touchChanged.erase(m_touchChanged.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
        // The change time stays put while a finger rests, so the value grows: last changed at 2.0,
        // it reads 0.1 in a frame at 2.1 and 0.2 at 2.2.
        t.deltaTime = now - m_touchChanged[i];
    }
    m_scroll = {};
    // Keeps only the held bit, so press and release flags last one frame: 3 (held and down)
    // becomes 1, and 4 (up) becomes 0.
    for (uint8_t& b : m_buttons)
        b &= kHeld;
    for (uint8_t& k : m_keys)
        k &= kHeld;
}

// True means the event is finished with, even if it was ignored; false puts it back for the next
// frame. An event to be dropped must therefore return true, or it would come back.
bool InputSystem::Apply(const Pending& p, float now) {
    switch (p.kind) {
        case Kind::MouseMove:
            m_mouse = p.v;
            m_mousePresent = true;
            return true;
        case Kind::Scroll:
            m_scroll += p.v;
            m_mousePresent = true;
            return true;
        case Kind::MouseButton:
        case Kind::Key: {
            const bool key = p.kind == Kind::Key;
            const int64_t ch = ChannelKey(key ? kKeyChannel : kButtonChannel, p.id);
            uint8_t& f = key ? m_keys[static_cast<size_t>(p.id)] : m_buttons[static_cast<size_t>(p.id)];
            if (((f & kHeld) != 0) == p.down) return true;  // a repeated down or up changes nothing
            // For down, up, down of one key in a single batch, the first down applies and the up
            // stops here. The last down then waits behind it, so the three changes show in three
            // successive frames.
            if (m_changed.count(ch)) return false;
            // Assigned rather than merged, so a release clears the held bit and held and up are
            // never set together.
            f = p.down ? (kHeld | kDown) : kUp;
            m_changed.insert(ch);
            if (!key) m_mousePresent = true;
            return true;
        }
        case Kind::ReleaseAll: {
            // Waits for a frame without earlier touch, button or key changes, since canceling now
            // would overwrite a Began or a press before anyone saw it. Mouse moves and scrolls
            // don't enter m_changed and so don't delay it.
            if (!m_changed.empty()) return false;
            for (size_t i = 0; i < m_touches.size(); ++i) {
                m_touches[i].phase = TouchPhase::Canceled;
                m_touchChanged[i] = now;
                // Marks the finger as changed, so a new down with the same id later in this batch
                // waits until the canceled touch has left the list.
                m_changed.insert(ChannelKey(kTouchChannel, m_touches[i].fingerId));
            }
            m_refused.clear();
            for (size_t i = 0; i < m_buttons.size(); ++i)
                if (m_buttons[i] & kHeld) {
                    m_buttons[i] = kUp;
                    m_changed.insert(ChannelKey(kButtonChannel, static_cast<int>(i)));
                }
            for (size_t i = 0; i < m_keys.size(); ++i)
                if (m_keys[i] & kHeld) {
                    m_keys[i] = kUp;
                    m_changed.insert(ChannelKey(kKeyChannel, static_cast<int>(i)));
                }
            return true;
        }
        default:
            break;
    }

    // Touches.
    const int64_t ch = ChannelKey(kTouchChannel, p.id);
    const int index = TouchIndex(p.id);
    const bool changed = m_changed.count(ch) != 0;
    if (p.kind == Kind::TouchDown) {
        if (index >= 0) {
            if (changed) return false;  // it ended in this frame: the new touch starts in the next
            Debug::LogWarning("Input: touch " + Num(p.id) + " went down while it is down; ignored");
            return true;
        }
        if (static_cast<int>(m_touches.size()) >= kMaxTouches) {
            // The insert succeeds only for an id not yet in the set, which limits the warning to
            // one per refused finger until its up or cancel removes the id.
            if (m_refused.insert(p.id).second)
                Debug::LogWarning("Input: touch " + Num(p.id) + " refused, " + Num(kMaxTouches) +
                                  " fingers are down already");
            return true;
        }
        m_refused.erase(p.id);
        m_touches.push_back(Touch{p.id, p.v, {}, 0, TouchPhase::Began});
        m_touchChanged.push_back(now);
        m_changed.insert(ch);
        return true;
    }

    const bool ends = p.kind == Kind::TouchUp || p.kind == Kind::TouchCancel;
    if (index < 0) {
        if (m_refused.count(p.id)) {
            if (ends) m_refused.erase(p.id);
        } else {
            Debug::LogWarning("Input: touch " + Num(p.id) + (ends ? " lifted" : " moved") +
                              " but it is not down; ignored");
        }
        return true;
    }
    Touch& t = m_touches[static_cast<size_t>(index)];
    // Only moves merge with what the finger did earlier in the frame.
    if (changed && t.phase != TouchPhase::Moved) return false;
    // A cancel carries no position, so the touch stays where it was and adds nothing to the delta.
    const Vector2 to = p.kind == Kind::TouchCancel ? t.position : p.v;
    // A move to the same place leaves the touch Stationary and its channel unmarked, so a
    // following event can still apply in this frame.
    if (p.kind == Kind::TouchMove && to == t.position) return true;
    // Only the first change of the frame resets these. A merged move must keep them, as the change
    // time is already `now` and deltaTime would come out as 0. From (10, 10), moves to (13, 10)
    // and (15, 14) sum to a delta of (5, 4).
    if (!changed) {
        t.deltaPosition = {};
        t.deltaTime = now - m_touchChanged[static_cast<size_t>(index)];
    }
    t.deltaPosition += to - t.position;
    t.position = to;
    t.phase = p.kind == Kind::TouchMove ? TouchPhase::Moved
              : p.kind == Kind::TouchUp ? TouchPhase::Ended
                                        : TouchPhase::Canceled;
    m_touchChanged[static_cast<size_t>(index)] = now;
    m_changed.insert(ch);
    return true;
}

void InputSystem::OnFrameBegin() {
    const float now = Time::unscaledTime();
    // Has to precede the queue, or touches that begin in this frame would turn Stationary and
    // fresh press flags would be wiped before being read.
    AgeFrame(now);

    std::vector<Pending> queue;
    queue.swap(m_pending);
    m_overflowLogged = false;
    m_changed.clear();
    std::vector<Pending> carry;
    std::unordered_set<int64_t> waiting;  // channels with an event carried to the next frame
    bool barrier = false;                 // a release-all waits: so does everything after it
    for (const Pending& p : queue) {
        int64_t ch = -1;
        if (p.kind == Kind::MouseButton) ch = ChannelKey(kButtonChannel, p.id);
        if (p.kind == Kind::Key) ch = ChannelKey(kKeyChannel, p.id);
        if (p.kind == Kind::TouchDown || p.kind == Kind::TouchMove || p.kind == Kind::TouchUp ||
            p.kind == Kind::TouchCancel)
            ch = ChannelKey(kTouchChannel, p.id);
        // The tests before Apply keep the order within a channel, and short-circuiting leaves
        // waiting events unapplied. For key down, key up, release-all in one batch, the down
        // applies in the first frame, the up in the second and the release-all in the third,
        // because the up has marked m_changed in the second.
        if (barrier || (ch >= 0 && waiting.count(ch)) || (p.kind == Kind::ReleaseAll && !waiting.empty()) ||
            !Apply(p, now)) {
            carry.push_back(p);
            if (ch >= 0) waiting.insert(ch);
            if (p.kind == Kind::ReleaseAll) barrier = true;
        }
    }
    // Carried events go first; nothing can have been injected meanwhile, but keep the order if it was.
    carry.insert(carry.end(), m_pending.begin(), m_pending.end());
    m_pending.swap(carry);

    // Runs every frame, even with no events, and after the queue, so the tracker sees the final
    // touches of the frame.
    m_gestures->Update(m_touches, now);
}

}  // namespace engine
