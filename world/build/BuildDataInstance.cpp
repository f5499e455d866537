/*
 * Makes one scene object reachable through a static accessor and uses its curve to start a shine
 * on a given building.
 */
#include "world/build/BuildDataInstance.h"

#include "world/map/InstanceSlot.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "framework/core/EngineExtension.h"
#include "world/build/BuildMaterialAnim.h"

namespace world {

namespace {
InstanceSlot<BuildDataInstance> g_ins;
}

BuildDataInstance* BuildDataInstance::Ins() {
    return g_ins.Get();
}

void BuildDataInstance::Awake() {
    // Registration happens in Awake, so code that runs earlier must not count on Ins.
    g_ins.Set(this);
}

void BuildDataInstance::OnDestroy() {
    g_ins.Clear(this);
}

void BuildDataInstance::PlayBuildShinAnim(engine::GameObject* go) {
    if (!go) {
        engine::Debug::LogError("BuildDataInstance.PlayBuildShinAnim: the building is null");
        return;
    }
    // The building's own component then runs the animation, so several buildings can shine at
    // once.
    Vorlin::EngineExtension::RequireComponent<BuildMaterialAnim>(go)->PlayAnim(m_materialChgCure);
}

}  // namespace world
