// What the two clip players share: the clip table, the states, fades and the update step that raises
// clip events and end actions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipState.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {

/// Which clock a player (or a particle system) follows.
enum class AnimUpdateMode : int32_t {
    Scaled = 0,    ///< game time: stops at time scale 0
    Unscaled = 1,  ///< real frame time: menus that animate while the game is paused
};

/// Base of ClipPlayer (the mixer with fades, pause and resume) and Animation (the simple player with the
/// queue). Holds one state per clip name. Nothing is raised from Play: the animation system steps every
/// player once per frame, in creation order, and the player raises clip events and end actions then.
class ClipPlayerBase : public Behaviour {
public:
    ClipPlayerBase();
    ~ClipPlayerBase() override;

    /// The clip table, as the object's template gives it.
    const std::vector<AnimationClip>& clips() const { return m_clips; }
    /// Replaces the table: states of names still present keep their play state (their clip is updated),
    /// the others are removed. Clips without a name are skipped (logged); a repeated name keeps the first.
    void SetClips(std::vector<AnimationClip> clips);
    /// Adds a clip and its state. A name that already has a state keeps it (and its clip); that state is
    /// returned. Null for an empty name.
    ClipState* AddClip(AnimationClip clip);
    /// Removes a clip and its state; false when there is none of that name.
    bool RemoveClip(std::string_view name);

    /// The state of a clip name, or null when the table lacks it.
    ClipState* GetState(std::string_view name) const;
    bool HasState(std::string_view name) const { return GetState(name) != nullptr; }
    int stateCount() const { return static_cast<int>(m_states.size()); }
    /// Null when out of range.
    ClipState* GetStateAt(int index) const;
    /// The state played last, while it still plays or holds its end; else null.
    ClipState* CurrentState() const;

    bool IsPlaying(std::string_view name) const;
    /// Any state playing.
    bool isPlaying() const;
    /// Stops every state (and, for Animation, drops the queue).
    virtual void Stop();
    /// Stops one state; unknown names do nothing.
    void Stop(std::string_view name);

    AnimUpdateMode updateMode() const { return m_updateMode; }
    void SetUpdateMode(AnimUpdateMode m) { m_updateMode = m; }

    /// Named clip events, raised in the update step in time order: (state, event name).
    Event<ClipState*, const std::string&> clipEvent;

    /// One update of the player; the animation system calls it in the frame's animation step.
    void Step(float scaledDelta, float unscaledDelta);

protected:
    /// Starts a state, at once (fade <= 0: every other state stops) or fading in at the fixed speed
    /// 1 / fade per second while the others fade out at that speed. The playing current state is left
    /// as it is; a state still fading out is taken back from where it is; otherwise it starts afresh.
    ClipState* PlayState(ClipState* state, float fadeDuration);
    /// Whether this frame's update runs at all (enabled, active, and for the mixer not paused).
    virtual bool CanAdvance() const { return isActiveAndEnabled(); }
    /// A clip that does not loop reached its end, after its end action ran.
    virtual void OnFinished(ClipState& /*state*/) {}
    /// After the step's events and end actions.
    virtual void AfterStep() {}

private:
    friend class ClipState;
    struct Pending {
        Ref<ClipState> state;
        uint32_t serial = 0;
        bool isEnd = false;
        bool runAction = true;
        std::string name;  // event name
    };
    void Advance(ClipState& s, float dt, std::vector<Pending>& out);
    static constexpr std::size_t kPendingRoom =
        4;  // clip ends and events of one step (room made with the player)
    void CollectEvents(ClipState& s, float from, float to, bool includeTo, std::vector<Pending>& out);
    void EraseState(ClipState* s);

    std::vector<AnimationClip> m_clips;
    std::vector<std::unique_ptr<ClipState>> m_states;
    ClipState* m_current = nullptr;
    AnimUpdateMode m_updateMode = AnimUpdateMode::Scaled;
    std::vector<Pending> m_pending;  // reused between steps
};

}  // namespace engine
