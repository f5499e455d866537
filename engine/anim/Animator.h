// The layered animation player: named states per layer, played by name from a normalised time, with clip
// events that call a named method on the object's components.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayerBase.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {

/// One state of a layer: a clip's timing and its events. An event's name is the method it calls.
struct AnimatorState {
    std::string name;
    float length = 1;  ///< seconds; below 0 reads as 0
    bool loop = false;
    float speed = 1;  ///< playback rate; below 0 reads as 0
    std::vector<ClipEvent> events;
};

/// A layer of states; one state plays per layer. The default state (the first when unnamed or unknown)
/// plays when the player is enabled.
struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    std::string defaultState;
};

/// A component that takes a player's clip events by method name ("TriggerEvent", "OnShow", ...). Answers
/// whether it has such a method.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual bool OnAnimationEvent(std::string_view function) = 0;
};

/// Plays one state per layer in the frame's animation step (after the clip players). A state that does not
/// loop holds at its end; there are no transitions: the scripts and watchers choose the states. Enabling
/// the player puts every layer into its default state at time 0; a disabled player (or an inactive object)
/// does not advance. Clip events are collected during the step and delivered after it, in layer order and
/// time order: each calls OnAnimationEvent(name) on every live receiver of the object (an exception, a
/// script error in a delegate, is logged and the others still run), then `onAnimationEvent` is raised. An
/// event nobody takes is logged as a warning.
class Animator : public Behaviour {
public:
    Animator();
    ~Animator() override;

    /// Raised with the method name of every clip event, after the receivers.
    Event<std::string> onAnimationEvent;

    const std::vector<AnimatorLayer>& layers() const { return m_layers; }
    /// States without a name are skipped and a repeated name keeps the first (both logged); event times are
    /// clamped into their state and sorted. Layers restart in their default states.
    void SetLayers(std::vector<AnimatorLayer> layers);
    int layerCount() const { return static_cast<int>(m_layers.size()); }
    /// -1 when no layer has the name.
    int GetLayerIndex(std::string_view name) const;
    bool HasState(int layer, std::string_view state) const;

    /// Plays `state` on `layer`, or with -1 on the first layer that has it, from the normalised time (0 the
    /// start, 1 the end; clamped). False, with a warning, when no such state exists. Events at the start
    /// time are raised by the next step.
    bool Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    /// The state a layer plays ("" for none or an index out of range).
    std::string GetCurrentStateName(int layer) const;
    /// Seconds into the current state over its length (1 for a state of no length).
    float GetCurrentNormalizedTime(int layer) const;
    bool IsInState(int layer, std::string_view state) const { return GetCurrentStateName(layer) == state; }

    /// Multiplies every state's rate; below 0 reads as 0. Default 1.
    float speed() const { return m_speed; }
    void SetSpeed(float s) { m_speed = s > 0 ? s : 0.f; }
    AnimUpdateMode updateMode() const { return m_updateMode; }
    void SetUpdateMode(AnimUpdateMode m) { m_updateMode = m; }

    /// One update; the animation system calls it in the frame's animation step.
    void Step(float scaledDelta, float unscaledDelta);

protected:
    void OnEnable() override;

private:
    struct Playing {
        int state = -1;
        float time = 0;
        bool fresh = true;  // events at the start time still due
        bool finished = false;
    };
    const AnimatorState* Current(int layer) const;
    void Start(int layer, int state, float time);
    void Deliver(const std::string& function);

    std::vector<AnimatorLayer> m_layers;
    std::vector<Playing> m_playing;
    float m_speed = 1;
    AnimUpdateMode m_updateMode = AnimUpdateMode::Scaled;
    uint32_t m_serial = 0;  // bumped by every Play, so events of an interrupted step do not fire
};

}  // namespace engine
