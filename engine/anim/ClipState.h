// One clip of a clip player, as it plays: time, speed, weight and the end action.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipAction.h"
#include "engine/core/Object.h"

namespace engine {

class ClipPlayerBase;

/// A state of a clip player, one per clip name, owned by the player (it goes when the player goes; keep
/// it across frames as Ref<ClipState>). Its end action and the clip's named events run from the player's
/// update in the frame's animation step, never from the call that starts the clip.
class ClipState final : public Object {
public:
    ClipState(ClipPlayerBase* owner, AnimationClip clip);
    ~ClipState() override;

    const AnimationClip& clip() const { return m_clip; }
    float length() const { return m_clip.length; }
    bool isLooping() const { return m_clip.loop; }
    ClipPlayerBase* player() const;

    /// Seconds into the clip (a looping clip wraps into [0, length)).
    float time() const { return m_time; }
    /// Moves the clip without raising the events in between. A finished clip set before its end plays
    /// on from there.
    void SetTime(float seconds);
    float normalizedTime() const { return m_clip.length > 0 ? m_time / m_clip.length : 1.f; }
    void SetNormalizedTime(float t) { SetTime(t * m_clip.length); }

    /// Playback rate of this state; 1 by default, negative plays backwards (its end is then time 0).
    float speed() const { return m_speed; }
    void SetSpeed(float s) { m_speed = (s == s) ? s : 0.f; }

    /// Blend weight in [0, 1]; moves toward 1 (fading in) or 0 (fading out) at the fade's fixed speed.
    float weight() const { return m_weight; }
    /// Time is advancing: started and neither stopped nor finished. A non-looping clip that reached its
    /// end is finished: it holds its last pose (weight kept) until another clip plays or it is replayed.
    bool isPlaying() const { return m_playing && !m_finished; }
    bool isFinished() const { return m_finished; }
    /// Fading toward weight 0: such a state raises neither its events nor its end action.
    bool isFadingOut() const { return m_playing && m_targetWeight <= 0.f; }

    /// Runs each time the clip passes its end while it plays and is not fading out (once for a clip that
    /// does not loop, once per lap for one that does). Replaces any earlier action; cleared whenever the
    /// state starts afresh.
    void SetEndAction(ClipAction action) { m_endAction = std::move(action); }
    void ClearEndAction() { m_endAction = nullptr; }
    bool HasEndAction() const { return static_cast<bool>(m_endAction); }

    /// Stops this state: weight 0, time 0, not playing.
    void Stop();

private:
    friend class ClipPlayerBase;
    void DestroyNow() override;
    /// Starts from the beginning; bumps the serial so events collected before no longer fire.
    void StartFresh();

    Ref<ClipPlayerBase> m_owner;
    AnimationClip m_clip;
    ClipAction m_endAction;
    float m_time = 0;
    float m_speed = 1;
    float m_weight = 0;
    float m_targetWeight = 0;
    float m_fadeSpeed = 0;  // weight per second; 0 means no fade running
    bool m_playing = false;
    bool m_finished = false;
    uint32_t m_serial = 0;
};

}  // namespace engine
