// A designer-drawn curve of one float over time: keys with tangents, cubic Hermite between them. Templates
// give it as {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2}, ...]}.
#pragma once

#include <vector>

namespace engine {

/// One key of a curve. Tangents are slopes (value per second); an infinite tangent holds the value of the
/// key before it until the next key (a step).
struct Keyframe {
    float time = 0;  ///< seconds (any unit the user of the curve chooses)
    float value = 0;
    float inTangent = 0;   ///< slope arriving at this key
    float outTangent = 0;  ///< slope leaving this key
};

/// A value type: copies are independent. Keys are kept sorted by time; keys that share a time keep the
/// order they were given in (the later one wins from that time on).
class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys in any order; keys whose time or value is not finite are dropped (logged).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    const std::vector<Keyframe>& keys() const { return m_keys; }
    void SetKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(m_keys.size()); }

    /// Inserts a key at its place; -1 (nothing added) when a key already has that time or it is not finite.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
    /// Removes the key at an index; false when out of range.
    bool RemoveKey(int index);

    /// The curve's value: 0 without keys, the first key's value before it, the last key's value after it,
    /// the Hermite spline between two keys.
    float Evaluate(float time) const;
    /// The time of the last key (0 without keys): where a one-shot use of the curve ends.
    float LastKeyTime() const { return m_keys.empty() ? 0.f : m_keys.back().time; }

    /// A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// Flat tangents from (t0, v0) to (t1, v1): slow at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

private:
    std::vector<Keyframe> m_keys;
};

}  // namespace engine
