/*
 * Keeps one ClipState per clip name and moves all of them once per Step. PlayState only sets
 * flags, target weights and fade speeds; Advance later moves weight and time and queues what was
 * reached as Pending entries. Step raises the queue after the last state has moved, so handlers
 * can change m_states without disturbing that loop. The link between the two halves is m_serial:
 * stopping or restarting a state changes it, and entries queued under the old value are dropped.
 * m_current is a raw pointer into m_states, so code that erases a state has to clear it first.
 */
#include "engine/anim/ClipPlayerBase.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
// A looping clip far shorter than a frame would otherwise raise its end many times per step.
constexpr int kMaxLapsPerStep = 16;
}  // namespace

ClipPlayerBase::ClipPlayerBase() {
    if (AnimationSystem* sys = AnimationSystem::Get()) sys->Register(this);
    // Made with its object (a level's load, a pool's growth), so a clip's first end in a fight allocates
    // nothing.
    m_pending.reserve(kPendingRoom);
}

ClipPlayerBase::~ClipPlayerBase() = default;

// Builds the cleaned table first, then matches the existing states to it by name, and only then
// adds states for new names. Surviving states keep their place in m_states, so state order can
// differ from table order.
void ClipPlayerBase::SetClips(std::vector<AnimationClip> clips) {
    std::vector<AnimationClip> table;
    table.reserve(clips.size());
    for (AnimationClip& c : clips) {
        if (c.name.empty()) {
            Debug::LogWarning("Clip without a name in the clip table of " + GetName() + "; skipped");
            continue;
        }
        if (std::any_of(table.begin(), table.end(),
                        [&](const AnimationClip& t) { return t.name == c.name; })) {
            Debug::LogWarning("Clip \"" + c.name + "\" twice in the clip table of " + GetName() +
                              "; the first is kept");
            continue;
        }
        c.Normalize();
        table.push_back(std::move(c));
    }
    // Drop the states whose clip left the table; the others keep playing with the new timing.
    for (size_t i = m_states.size(); i-- > 0;) {
        // Walking from the back means an erase shifts only states already visited.
        ClipState* s = m_states[i].get();
        auto it = std::find_if(table.begin(), table.end(),
                               [&](const AnimationClip& t) { return t.name == s->GetName(); });
        if (it == table.end()) {
            if (m_current == s) m_current = nullptr;
            m_states.erase(m_states.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            s->m_clip = *it;
            // Fits the old time to the new length: at 1.5 s in a clip cut from 2 s to 1 s, a
            // looping state moves to 0.5 and a non-looping one to 1. A state held at its old end
            // plays on if the clip grew longer.
            s->SetTime(s->m_time);
        }
    }
    for (const AnimationClip& c : table)
        if (!GetState(c.name)) m_states.push_back(std::make_unique<ClipState>(this, c));
    m_clips = std::move(table);
}

ClipState* ClipPlayerBase::AddClip(AnimationClip clip) {
    if (clip.name.empty()) return nullptr;
    if (ClipState* s = GetState(clip.name)) return s;
    clip.Normalize();
    // The table and the state each hold their own copy of the clip, so a later change has to reach
    // both, as SetClips does.
    m_clips.push_back(clip);
    m_states.push_back(std::make_unique<ClipState>(this, std::move(clip)));
    return m_states.back().get();
}

bool ClipPlayerBase::RemoveClip(std::string_view name) {
    ClipState* s = GetState(name);
    if (!s) return false;
    EraseState(s);
    return true;
}

// Reached from RemoveClip and from ClipState::DestroyNow. The state is destroyed here, so callers
// must not touch it afterwards.
void ClipPlayerBase::EraseState(ClipState* s) {
    if (m_current == s) m_current = nullptr;
    const std::string name = s->GetName();
    m_clips.erase(std::remove_if(m_clips.begin(), m_clips.end(),
                                 [&](const AnimationClip& c) { return c.name == name; }),
                  m_clips.end());
    m_states.erase(std::remove_if(m_states.begin(), m_states.end(),
                                  [&](const std::unique_ptr<ClipState>& p) { return p.get() == s; }),
                   m_states.end());
}

ClipState* ClipPlayerBase::GetState(std::string_view name) const {
    for (const auto& s : m_states)
        if (s->GetName() == name) return s.get();
    return nullptr;
}

ClipState* ClipPlayerBase::GetStateAt(int index) const {
    if (index < 0 || index >= stateCount()) return nullptr;
    return m_states[static_cast<size_t>(index)].get();
}

// A state stopped through its own Stop stays in m_current, so m_playing is tested here. That flag
// remains set on a finished clip, which is why a held end still counts.
ClipState* ClipPlayerBase::CurrentState() const {
    return m_current && m_current->m_playing ? m_current : nullptr;
}

bool ClipPlayerBase::IsPlaying(std::string_view name) const {
    ClipState* s = GetState(name);
    return s && s->isPlaying();
}

// Finished states do not count, so this can be false while CurrentState still returns the clip
// holding its last pose.
bool ClipPlayerBase::isPlaying() const {
    return std::any_of(m_states.begin(), m_states.end(), [](const auto& s) { return s->isPlaying(); });
}

void ClipPlayerBase::Stop() {
    for (auto& s : m_states)
        s->Stop();
    m_current = nullptr;
}

void ClipPlayerBase::Stop(std::string_view name) {
    if (ClipState* s = GetState(name)) {
        s->Stop();
        if (m_current == s) m_current = nullptr;
    }
}

ClipState* ClipPlayerBase::PlayState(ClipState* s, float fade) {
    if (!s) return nullptr;
    // The early return also keeps the running clip's end action, which StartFresh would clear.
    if (s == m_current && s->isPlaying()) return s;
    // A state that is fading out skips the restart and keeps its time, weight and end action.
    // StartFresh leaves the weight alone, so a finished clip replayed at weight 1 needs no
    // fade-in.
    if (!s->m_playing || s->m_finished) s->StartFresh();
    m_current = s;
    // Written as a negation so that a NaN fade also switches at once.
    if (!(fade > 0)) {
        for (auto& o : m_states)
            if (o.get() != s) o->Stop();
        s->m_weight = 1;
        s->m_targetWeight = 1;
        s->m_fadeSpeed = 0;
        return s;
    }
    // With a fade of 0.2 the speed is 5 per second, so a state taken back at weight 0.5 reaches 1
    // in 0.1 s.
    const float speed = 1.f / fade;
    s->m_targetWeight = 1;
    s->m_fadeSpeed = s->m_weight < 1 ? speed : 0.f;
    for (auto& o : m_states) {
        if (o.get() == s || !o->m_playing) continue;
        o->m_targetWeight = 0;
        o->m_fadeSpeed = speed;
    }
    return s;
}

// Half-open ranges let neighbouring steps share a boundary without raising an event twice: for
// steps 0 to 0.5 and 0.5 to 0.8, an event at 0.5 belongs to the second. The far edge is included
// only at an end, because no following step starts there. Names are copied into the entries, so
// they outlive a clip that a handler removes.
void ClipPlayerBase::CollectEvents(ClipState& s, float from, float to, bool includeTo,
                                   std::vector<Pending>& out) {
    // Forward: events in [from, to), or [from, to] at an end. Backward (from > to): (to, from], or [to,
    // from].
    const auto& ev = s.m_clip.events;
    if (from <= to) {
        for (const ClipEvent& e : ev)
            if (e.time >= from && (e.time < to || (includeTo && e.time <= to)))
                out.push_back({Ref<ClipState>(&s), s.m_serial, false, true, e.name});
    } else {
        for (size_t i = ev.size(); i-- > 0;)
            if (ev[i].time <= from && (ev[i].time > to || (includeTo && ev[i].time >= to)))
                out.push_back({Ref<ClipState>(&s), s.m_serial, false, true, ev[i].name});
    }
}

void ClipPlayerBase::Advance(ClipState& s, float dt, std::vector<Pending>& out) {
    if (!s.m_playing) return;
    // Fades run before the finished check below, so a clip holding its last pose can still fade
    // out and stop.
    if (s.m_fadeSpeed > 0) {
        float step = s.m_fadeSpeed * dt;
        if (s.m_weight < s.m_targetWeight)
            s.m_weight = std::min(s.m_targetWeight, s.m_weight + step);
        else
            s.m_weight = std::max(s.m_targetWeight, s.m_weight - step);
        if (s.m_weight == s.m_targetWeight) s.m_fadeSpeed = 0;
        if (s.m_targetWeight <= 0 && s.m_weight <= 0) {
            if (m_current == &s) m_current = nullptr;
            s.Stop();
            return;
        }
    }
    if (s.m_finished) return;
    const bool quiet = s.m_targetWeight <= 0;  // fading out: no events, no end action
    const float len = s.m_clip.length;
    const float rate = s.m_speed * dt;
    // The entry is queued even for a fading-out clip, with runAction false: its end action is
    // skipped but OnFinished is still told.
    auto end = [&] { out.push_back({Ref<ClipState>(&s), s.m_serial, true, !quiet, {}}); };
    auto events = [&](float a, float b, bool inclusive) {
        if (!quiet) CollectEvents(s, a, b, inclusive, out);
    };

    if (len <= 0) {
        // A clip of no length ends at its first step. A looping one has no lap to complete, so it raises
        // nothing and stays at its start.
        if (!s.m_clip.loop) {
            events(0, 0, true);
            s.m_finished = true;
            end();
        }
        return;
    }
    // A zero rate would otherwise fall into the backward branch, where a clip standing at time 0
    // would count as having reached its end.
    if (rate == 0) return;
    float t = s.m_time;
    float next = t + rate;
    if (rate > 0) {
        if (s.m_clip.loop) {
            int laps = 0;
            // For length 1, time 0.9 and rate 0.25, next is 1.15: events in [0.9, 1] and one end
            // are queued, then next becomes 0.15 and the events in [0, 0.15) follow.
            while (next >= len && laps < kMaxLapsPerStep) {
                events(t, len, true);
                end();
                next -= len;
                t = 0;
                ++laps;
            }
            // Laps beyond the cap are folded away here without their events or ends.
            if (next >= len) next = std::fmod(next, len);
            events(t, next, false);
            s.m_time = next;
        } else if (next >= len) {
            events(t, len, true);
            s.m_time = len;
            // From the next step on this flag makes Advance return early, so the end is raised
            // once and the time stays exactly at the length.
            s.m_finished = true;
            end();
        } else {
            events(t, next, false);
            s.m_time = next;
        }
    } else {
        if (s.m_clip.loop) {
            int laps = 0;
            while (next <= 0 && laps < kMaxLapsPerStep) {
                events(t, 0, true);
                end();
                next += len;
                t = len;
                ++laps;
            }
            if (next <= 0) next = len + std::fmod(next, len);
            if (next >= len) next = 0;
            events(t, next, false);
            s.m_time = next;
        } else if (next <= 0) {
            // Played backwards, the end is time 0, so an event placed at 0 is included.
            events(t, 0, true);
            s.m_time = 0;
            s.m_finished = true;
            end();
        } else {
            events(t, next, false);
            s.m_time = next;
        }
    }
}

void ClipPlayerBase::Step(float scaledDelta, float unscaledDelta) {
    if (!CanAdvance()) return;
    float dt = m_updateMode == AnimUpdateMode::Unscaled ? unscaledDelta : scaledDelta;
    // Negative and NaN deltas become 0 instead of returning, so clips of no length still end and
    // AfterStep still runs.
    if (!(dt >= 0)) dt = 0;

    std::vector<Pending> pending;
    // The queue is moved into a local because a handler may destroy this player, and the member
    // with it, while the loop is running.
    pending.swap(m_pending);
    pending.clear();
    for (auto& s : m_states)
        Advance(*s, dt, pending);

    // Handlers may play, stop, remove clips or destroy the player: every entry is re-checked.
    Ref<ClipPlayerBase> self(this);
    for (Pending& p : pending) {
        if (self.IsNull()) return;
        ClipState* s = p.state.Get();
        // If an event handler stops its clip, the end queued behind that event in the same step is
        // dropped here.
        if (!s || s->m_serial != p.serial) continue;
        // One try per entry: a handler that throws a std::exception loses the rest of its own
        // entry, and the later entries still run.
        try {
            if (!p.isEnd) {
                clipEvent.Raise(s, p.name);
            } else {
                if (p.runAction && s->m_endAction) {
                    ClipAction action = s->m_endAction;  // it may replace itself
                    action();
                }
                if (self.IsNull()) return;
                // The action may have removed, stopped or restarted the state, so it is looked up
                // again. A looping clip never has m_finished set by Advance, so its laps do not
                // reach OnFinished.
                s = p.state.Get();
                if (s && s->m_serial == p.serial && s->m_finished) OnFinished(*s);
            }
        } catch (const std::exception& e) {
            Debug::LogException(std::string("Exception in a clip callback of ") + GetName() + ": " +
                                e.what());
        }
    }
    if (self.IsNull()) return;
    AfterStep();
    pending.clear();
    // Hands the buffer back with whatever capacity it grew to, for the next step to reuse.
    m_pending.swap(pending);
}

}  // namespace engine
