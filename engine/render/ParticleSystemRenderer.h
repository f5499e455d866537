// The look of a particle system; the stretched mode draws beams whose length the weapons set.
#pragma once

#include <cstdint>

#include "engine/render/Renderer.h"

namespace engine {

enum class ParticleRenderMode : int32_t {
    Billboard = 0,
    Stretch = 1,  ///< particles stretched along their motion: lengthScale sets the stretch
    HorizontalBillboard = 2,
    VerticalBillboard = 3,
    Mesh = 4,
};

class ParticleSystemRenderer final : public Renderer {
public:
    RendererKind kind() const override { return RendererKind::Particle; }
    ParticleRenderMode renderMode() const { return m_mode; }
    void SetRenderMode(ParticleRenderMode m) { m_mode = m; }
    /// Length of a stretched particle relative to its width; default 2. A splash beam sets it to the
    /// distance it spans.
    float lengthScale() const { return m_lengthScale; }
    void SetLengthScale(float s) { m_lengthScale = s; }
    /// Extra stretch per unit of speed; default 0.
    float velocityScale() const { return m_velocityScale; }
    void SetVelocityScale(float s) { m_velocityScale = s; }

private:
    ParticleRenderMode m_mode = ParticleRenderMode::Billboard;
    float m_lengthScale = 2;
    float m_velocityScale = 0;
};

}  // namespace engine
