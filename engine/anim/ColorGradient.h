// A colour ramp over [0, 1] from colour keys and alpha keys (particle colours, text effects). Templates give
// it as {"colorKeys": [{"color": [1, 0, 0, 1], "time": 0}, ...], "alphaKeys": [{"alpha": 1, "time": 0}]}.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

struct GradientColorKey {
    Color color;     ///< its alpha is ignored: alpha comes from the alpha keys
    float time = 0;  ///< in [0, 1]
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;  ///< in [0, 1]
};

enum class GradientMode : int32_t {
    Blend = 0,  ///< linear between neighbouring keys
    Fixed = 1,  ///< each key's value from the key before it up to the key itself
};

/// A value type. Colour and alpha are evaluated apart, each from its own keys; keys are kept sorted by time
/// (a stable sort, so keys that share a time keep their order) with times clamped into [0, 1].
class ColorGradient {
public:
    ColorGradient() = default;
    ColorGradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);

    const std::vector<GradientColorKey>& colorKeys() const { return m_colorKeys; }
    void SetColorKeys(std::vector<GradientColorKey> keys);
    const std::vector<GradientAlphaKey>& alphaKeys() const { return m_alphaKeys; }
    void SetAlphaKeys(std::vector<GradientAlphaKey> keys);
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);

    /// Default Blend.
    GradientMode mode() const { return m_mode; }
    void SetMode(GradientMode mode) { m_mode = mode; }

    /// The colour at a time (clamped into [0, 1]; NaN reads as 0). Before the first key the first key's
    /// value, after the last the last one's. Without colour keys the colour is white, without alpha keys
    /// the alpha is 1.
    Color Evaluate(float time) const;

private:
    std::vector<GradientColorKey> m_colorKeys;
    std::vector<GradientAlphaKey> m_alphaKeys;
    GradientMode m_mode = GradientMode::Blend;
};

}  // namespace engine
