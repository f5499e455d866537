/*
 * Keeps keyframes in time order and reads a float off them. The constructor and the static
 * builders go through SetKeys, which filters and sorts, while AddKey finds the right slot itself,
 * so Evaluate can use a binary search. Tangents are not filtered, because an infinite one marks a
 * step.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"

namespace engine {

namespace {

bool Finite(const Keyframe& k) {
    return std::isfinite(k.time) && std::isfinite(k.value);
}

bool ByTime(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    const size_t before = keys.size();
    // Dropping comes before sorting because a NaN time would break the ordering that stable_sort
    // relies on.
    keys.erase(std::remove_if(keys.begin(), keys.end(), [](const Keyframe& k) { return !Finite(k); }),
               keys.end());
    if (keys.size() != before)
        Debug::LogWarning("Curve key with a time or value that is not a number dropped (" +
                          std::to_string(before - keys.size()) + ")");
    std::stable_sort(keys.begin(), keys.end(), ByTime);
    m_keys = std::move(keys);
}

int AnimationCurve::AddKey(Keyframe key) {
    if (!Finite(key)) return -1;
    const auto at = std::lower_bound(m_keys.begin(), m_keys.end(), key, ByTime);
    // lower_bound gives the first key not earlier than the new one, so this single comparison
    // finds a duplicate time.
    if (at != m_keys.end() && at->time == key.time) return -1;
    return static_cast<int>(m_keys.insert(at, key) - m_keys.begin());
}

bool AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return false;
    m_keys.erase(m_keys.begin() + index);
    return true;
}

float AnimationCurve::Evaluate(float time) const {
    if (m_keys.empty()) return 0;
    if (std::isnan(time) || time < m_keys.front().time) return m_keys.front().value;
    if (time >= m_keys.back().time) return m_keys.back().value;
    // The first key after `time`; the segment is [prev, next).
    const auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    // The range checks above keep next inside the list, and k0.time <= time < k1.time makes dt
    // positive even when keys share a time.
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    const float dt = k1.time - k0.time;
    // An infinite slope would turn the sum below into infinity or NaN.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    const float p = (time - k0.time) / dt;
    const float p2 = p * p, p3 = p2 * p;
    const float h00 = 2 * p3 - 3 * p2 + 1;
    const float h10 = p3 - 2 * p2 + p;
    const float h01 = -2 * p3 + 3 * p2;
    const float h11 = p3 - p2;
    // Slopes are per second, so dt scales them to the segment. Linear(0, 0, 2, 4) at time 1 has p
    // = 0.5 and gives 0 + 0.5 + 2 - 0.5 = 2.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

}  // namespace engine
