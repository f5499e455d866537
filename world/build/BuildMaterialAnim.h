// A building's short shine: the "_Metallic" value of its model's material follows a curve, then returns
// to 0.
#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Material;
}

namespace world {

/// On a building object whose first child carries the model's mesh renderer.
class BuildMaterialAnim : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "BuildMaterialAnim";

    /// The own material instance of the mesh renderer on the first child.
    engine::Ref<engine::Material> m_material;
    /// The curve being played (seconds to "_Metallic").
    engine::AnimationCurve m_cure;
    bool m_isPlay = false;
    /// Seconds played.
    float m_time = 0;

    /// Plays the shine from its start (again, when it plays already); it ends at the curve's last key.
    void PlayAnim(const engine::AnimationCurve& curve);

protected:
    void Update() override;
    void OnDisable() override;
};

}  // namespace world
