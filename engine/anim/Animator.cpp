/*
 * Advances one named state per layer and calls out the clip events whose times were passed.
 * SetLayers cleans the states and sizes m_playing to match m_layers; Play and OnEnable then go
 * through Start to replace a layer's playing record. Step moves every layer first, gathering event
 * names, and runs handlers through Deliver only afterwards, so a handler that changes layers or
 * states cannot disturb the loop over them.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

// Bounds the event work when a step is far longer than a looping state: with length 0.1 and a step
// of 2 seconds, 16 laps raise events and the remaining whole laps are skipped.
constexpr int kMaxLapsPerStep = 16;

void Normalize(AnimatorState& s) {
    // Written as a negated test so that NaN also becomes 0. The length must be settled first,
    // since clamp below needs an upper bound that is not under 0.
    if (!(s.length > 0)) s.length = 0;
    if (!(s.speed > 0)) s.speed = 0;
    for (ClipEvent& e : s.events) {
        e.time = std::isnan(e.time) ? 0.f : std::clamp(e.time, 0.f, s.length);
        // In a loop the end is the next lap's start.
        if (s.loop && e.time >= s.length) e.time = 0;
    }
    std::stable_sort(s.events.begin(), s.events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
}

// Falls back to the first state when the name matches nothing; -1 marks a layer without states,
// which Current turns into null.
int DefaultState(const AnimatorLayer& layer) {
    for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == layer.defaultState) return static_cast<int>(i);
    return layer.states.empty() ? -1 : 0;
}

}  // namespace

Animator::Animator() {
    if (AnimationSystem* sys = AnimationSystem::Get()) sys->Register(this);
}

Animator::~Animator() = default;

void Animator::SetLayers(std::vector<AnimatorLayer> layers) {
    for (AnimatorLayer& layer : layers) {
        std::vector<AnimatorState> kept;
        for (AnimatorState& s : layer.states) {
            if (s.name.empty()) {
                Debug::LogWarning("Animator state without a name in layer \"" + layer.name + "\" of " +
                                  GetName() + "; skipped");
                continue;
            }
            // Play and DefaultState look states up by name and stop at the first match, so a
            // second state of the same name could not be reached.
            if (std::any_of(kept.begin(), kept.end(),
                            [&](const AnimatorState& k) { return k.name == s.name; })) {
                Debug::LogWarning("Animator state \"" + s.name + "\" twice in layer \"" + layer.name +
                                  "\" of " + GetName() + "; the first is kept");
                continue;
            }
            Normalize(s);
            kept.push_back(std::move(s));
        }
        layer.states = std::move(kept);
    }
    m_layers = std::move(layers);
    // Both vectors must have the same size before Start runs, because Start indexes m_playing
    // without a check.
    m_playing.assign(m_layers.size(), Playing{});
    for (size_t l = 0; l < m_layers.size(); ++l)
        Start(static_cast<int>(l), DefaultState(m_layers[l]), 0);
}

int Animator::GetLayerIndex(std::string_view name) const {
    for (size_t l = 0; l < m_layers.size(); ++l)
        if (m_layers[l].name == name) return static_cast<int>(l);
    return -1;
}

bool Animator::HasState(int layer, std::string_view state) const {
    if (layer < 0 || layer >= layerCount()) return false;
    const auto& states = m_layers[size_t(layer)].states;
    return std::any_of(states.begin(), states.end(), [&](const AnimatorState& s) { return s.name == state; });
}

// The layer must be in range. A fresh record makes the next Step include events lying exactly at
// the start time.
void Animator::Start(int layer, int state, float time) {
    m_playing[size_t(layer)] = Playing{state, time, true, false};
}

bool Animator::Play(std::string_view state, int layer, float normalizedTime) {
    // A negative layer walks the layers in order; any other value visits just that one, and an
    // index past the end visits none and ends in the warning. A failed call leaves the playing
    // states and m_serial untouched.
    for (int l = layer < 0 ? 0 : layer; l < layerCount() && (layer < 0 || l == layer); ++l) {
        const auto& states = m_layers[size_t(l)].states;
        for (size_t i = 0; i < states.size(); ++i) {
            if (states[i].name != state) continue;
            const float t = std::isnan(normalizedTime) ? 0.f : std::clamp(normalizedTime, 0.f, 1.f);
            // Normalised time becomes seconds here: 0.5 in a state of length 2 starts at 1 second.
            Start(l, static_cast<int>(i), t * states[i].length);
            ++m_serial;
            return true;
        }
    }
    Debug::LogWarning("Animator on " + GetName() + ": no state \"" + std::string(state) + "\"" +
                      (layer < 0 ? std::string() : " in layer " + std::to_string(layer)));
    return false;
}

const AnimatorState* Animator::Current(int layer) const {
    if (layer < 0 || layer >= layerCount()) return nullptr;
    const int s = m_playing[size_t(layer)].state;
    const auto& states = m_layers[size_t(layer)].states;
    return s >= 0 && s < static_cast<int>(states.size()) ? &states[size_t(s)] : nullptr;
}

std::string Animator::GetCurrentStateName(int layer) const {
    const AnimatorState* s = Current(layer);
    return s ? s->name : std::string();
}

float Animator::GetCurrentNormalizedTime(int layer) const {
    const AnimatorState* s = Current(layer);
    if (!s) return 0;
    return s->length > 0 ? m_playing[size_t(layer)].time / s->length : 1.f;
}

// Restarting here also replaces whatever a Play chose while the component was disabled.
void Animator::OnEnable() {
    for (size_t l = 0; l < m_layers.size(); ++l)
        Start(static_cast<int>(l), DefaultState(m_layers[l]), 0);
}

void Animator::Step(float scaledDelta, float unscaledDelta) {
    if (!isActiveAndEnabled()) return;
    const float dt = (m_updateMode == AnimUpdateMode::Scaled ? scaledDelta : unscaledDelta) * m_speed;
    // Names are copied, not pointed to, because a handler may call SetLayers and free the events
    // they came from.
    std::vector<std::string> due;
    for (int l = 0; l < layerCount(); ++l) {
        const AnimatorState* state = Current(l);
        Playing& p = m_playing[size_t(l)];
        if (!state || (p.finished && !p.fresh)) continue;
        // Each end of the range is open or closed by its flag. A range normally excludes its
        // start, since the previous step's closed end already raised events there.
        auto collect = [&](float a, bool fromA, float b, bool toB) {
            for (const ClipEvent& e : state->events)
                if ((fromA ? e.time >= a : e.time > a) && (toB ? e.time <= b : e.time < b))
                    due.push_back(e.name);
        };
        const float len = state->length;
        float from = p.time;
        bool inclusive = p.fresh;
        p.fresh = false;
        float to = from + std::max(dt, 0.f) * state->speed;
        // A looping state of zero length takes this path too, since wrapping by 0 would make no
        // progress. Its events sit at 0 and are raised once, then the layer counts as finished.
        if (!state->loop || len <= 0) {
            to = std::min(to, len);
            collect(from, inclusive, to, true);
            p.time = to;
            p.finished = to >= len;
            continue;
        }
        // The end of a lap is left open because Normalize moved events there to 0, where the next
        // lap raises them. With length 1, time 0.75 and a step of 0.5, the ranges are (0.75, 1)
        // and then [0, 0.25].
        for (int laps = 0; to >= len && laps < kMaxLapsPerStep; ++laps) {
            collect(from, inclusive, len, false);
            from = 0;
            inclusive = true;
            to -= len;
        }
        if (to >= len) to = std::fmod(to, len);
        collect(from, inclusive, to, true);
        p.time = to;
    }

    Ref<Animator> self(this);
    const uint32_t serial = m_serial;
    for (const std::string& function : due) {
        // The weak reference is tested first, as a handler may have destroyed this object and the
        // other tests read its members. One serial covers all layers, so a Play on one layer also
        // drops events still due from the others.
        if (self.IsNull() || !isActiveAndEnabled() || m_serial != serial) break;  // replayed or gone
        Deliver(function);
    }
}

void Animator::Deliver(const std::string& function) {
    std::vector<AnimationEventReceiver*> receivers;
    gameObject()->GetComponents(receivers);
    bool taken = false;
    for (AnimationEventReceiver* r : receivers) {
        // A receiver that is not a Behaviour has no enabled state and is asked regardless.
        if (auto* b = dynamic_cast<Behaviour*>(r); b && !b->isActiveAndEnabled()) continue;
        try {
            // The call stands left of || so that it runs even when an earlier receiver has taken
            // the event.
            taken = r->OnAnimationEvent(function) || taken;
        } catch (const std::exception& e) {
            // A receiver that threw did have the method, so the warning about a missing receiver
            // must not follow.
            taken = true;
            Debug::LogException("Exception in the animation event \"" + function + "\" of " + GetName() +
                                ": " + e.what());
        }
    }
    if (!onAnimationEvent.Empty()) {
        taken = true;
        try {
            onAnimationEvent.Raise(function);
        } catch (const std::exception& e) {
            Debug::LogException("Exception in the animation event \"" + function + "\" of " + GetName() +
                                ": " + e.what());
        }
    }
    if (!taken)
        Debug::LogWarning("Animator on " + GetName() + ": no receiver for the animation event \"" + function +
                          "\"");
}

}  // namespace engine
