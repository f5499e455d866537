/*
 * Holds the playback values that ClipPlayerBase reads and moves directly as a friend; both Stop
 * and StartFresh bump m_serial, which cancels entries already queued for the state.
 */
#include "engine/anim/ClipState.h"

#include <cmath>

#include "engine/anim/ClipPlayerBase.h"

namespace engine {

ClipState::ClipState(ClipPlayerBase* owner, AnimationClip clip)
    : Object(clip.name), m_owner(owner), m_clip(std::move(clip)) {}

ClipState::~ClipState() = default;

ClipPlayerBase* ClipState::player() const {
    return m_owner.Get();
}

void ClipState::SetTime(float seconds) {
    if (!std::isfinite(seconds)) return;
    const float len = m_clip.length;
    if (len <= 0) {
        m_time = 0;
    } else if (m_clip.loop) {
        // Using floor wraps negative times too: -0.25 in a clip of length 1 becomes 0.75. Rounding
        // can still land on the length itself, which the next line folds to 0.
        m_time = seconds - std::floor(seconds / len) * len;
        if (m_time >= len) m_time = 0;
    } else {
        m_time = seconds < 0 ? 0 : (seconds > len ? len : seconds);
    }
    // Rewinding a held clip lets it play on; its end can be reached (and raised) again.
    if (m_finished && (m_speed >= 0 ? m_time < len : m_time > 0)) m_finished = false;
}

void ClipState::Stop() {
    m_playing = false;
    m_finished = false;
    m_weight = 0;
    m_targetWeight = 0;
    m_fadeSpeed = 0;
    m_time = 0;
    ++m_serial;
}

void ClipState::StartFresh() {
    m_time = m_speed < 0 ? m_clip.length : 0.f;
    m_playing = true;
    m_finished = false;
    m_endAction = nullptr;
    ++m_serial;
}

void ClipState::DestroyNow() {
    // The owner's erase destroys this object, so nothing may follow the call.
    if (ClipPlayerBase* owner = m_owner.Get()) owner->EraseState(this);
}

}  // namespace engine
