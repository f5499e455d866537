// The scene's shine curve for buildings, and the call that starts a building's shine.
#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Behaviour.h"

namespace engine {
class GameObject;
}

namespace world {

/// One per scene.
class BuildDataInstance : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "BuildDataInstance";

    /// The instance registered at creation; cleared when it is destroyed.
    static BuildDataInstance* Ins();

    /// The shine curve, set in the scene.
    engine::AnimationCurve m_materialChgCure;

    /// The building's BuildMaterialAnim (added when missing) plays the shine curve.
    void PlayBuildShinAnim(engine::GameObject* go);

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace world
