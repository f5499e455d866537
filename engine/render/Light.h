// A scene light: its kind, colour and intensity (the world map's show changes them over time).
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"

namespace engine {

enum class LightType : int32_t { Spot = 0, Directional = 1, Point = 2 };

class Light final : public Behaviour {
public:
    LightType type() const { return m_type; }
    void SetType(LightType t) { m_type = t; }
    /// Default white.
    Color color() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    /// Default 1; negatives read as 0.
    float intensity() const { return m_intensity; }
    void SetIntensity(float i) { m_intensity = i > 0 ? i : 0.f; }
    /// Reach of point and spot lights, world units; default 10.
    float range() const { return m_range; }
    void SetRange(float r) { m_range = r > 0 ? r : 0.f; }
    bool castsShadows() const { return m_shadows; }
    void SetCastsShadows(bool on) { m_shadows = on; }

private:
    LightType m_type = LightType::Directional;
    Color m_color = Color::white();
    float m_intensity = 1;
    float m_range = 10;
    bool m_shadows = true;
};

}  // namespace engine
