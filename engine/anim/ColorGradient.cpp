/*
 * Evaluates a colour ramp by sampling two independent key lists at the same time and joining the
 * results. The setters clamp and sort the keys through Normalize, and Sample relies on that order
 * for its forward scan.
 */
#include "engine/anim/ColorGradient.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float ClampTime(float t) {
    // NaN is tested first because std::clamp would let it through.
    return std::isnan(t) ? 0.f : std::clamp(t, 0.f, 1.f);
}

template <class Key>
void Normalize(std::vector<Key>& keys) {
    // Clamping comes before sorting, since a NaN time would break the ordering the sort needs.
    for (Key& k : keys)
        k.time = ClampTime(k.time);
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// Interpolates the keys' values (read by `get`) at time t, as the mode says.
template <class Key, class V, class Get, class Mix>
V Sample(const std::vector<Key>& keys, float t, GradientMode mode, V none, Get get, Mix mix) {
    if (keys.empty()) return none;
    if (t <= keys.front().time) return get(keys.front());
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key& b = keys[i];
        // The scan stops at the first key at or after t. With two keys at 0.5, exactly 0.5 gives
        // the first one, and anything later blends onward from the second, which makes a hard
        // step.
        if (t > b.time) continue;
        if (mode == GradientMode::Fixed) return get(b);
        const Key& a = keys[i - 1];
        const float span = b.time - a.time;
        // For keys at 0.2 and 0.6, t = 0.3 gives a factor of 0.25.
        return span > 0 ? mix(get(a), get(b), (t - a.time) / span) : get(b);
    }
    return get(keys.back());
}

}  // namespace

ColorGradient::ColorGradient(std::vector<GradientColorKey> colorKeys,
                             std::vector<GradientAlphaKey> alphaKeys) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

void ColorGradient::SetColorKeys(std::vector<GradientColorKey> keys) {
    Normalize(keys);
    m_colorKeys = std::move(keys);
}

void ColorGradient::SetAlphaKeys(std::vector<GradientAlphaKey> keys) {
    Normalize(keys);
    m_alphaKeys = std::move(keys);
}

void ColorGradient::SetKeys(std::vector<GradientColorKey> colorKeys,
                            std::vector<GradientAlphaKey> alphaKeys) {
    SetColorKeys(std::move(colorKeys));
    SetAlphaKeys(std::move(alphaKeys));
}

Color ColorGradient::Evaluate(float time) const {
    const float t = ClampTime(time);
    Color c = Sample(
        m_colorKeys, t, m_mode, Color::white(), [](const GradientColorKey& k) { return k.color; },
        [](Color a, Color b, float f) {
            return Color(a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, 1);
        });
    // Overwrites the alpha of the sampled colour, whatever the colour key held.
    c.a = Sample(
        m_alphaKeys, t, m_mode, 1.f, [](const GradientAlphaKey& k) { return k.alpha; },
        [](float a, float b, float f) { return a + (b - a) * f; });
    return c;
}

}  // namespace engine
