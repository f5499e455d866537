#include "world/build/BuildDataInstance.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "framework/core/EngineExtension.h"
#include "world/build/BuildMaterialAnim.h"

namespace world {

namespace {
engine::Ref<BuildDataInstance> g_ins;
}

BuildDataInstance* BuildDataInstance::Ins() {
    return g_ins.Get();
}

void BuildDataInstance::Awake() {
    g_ins = this;
}

void BuildDataInstance::OnDestroy() {
    if (g_ins.Get() == this) g_ins.Reset();
}

void BuildDataInstance::PlayBuildShinAnim(engine::GameObject* go) {
    if (!go) {
        engine::Debug::LogError("BuildDataInstance.PlayBuildShinAnim: the building is null");
        return;
    }
    Vorlin::EngineExtension::RequireComponent<BuildMaterialAnim>(go)->PlayAnim(m_materialChgCure);
}

}  // namespace world
