// Script view of the building placement visuals.
#include "engine/anim/AnimScriptValues.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/script/Bind.h"
#include "world/build/BuildCollider.h"
#include "world/build/BuildDataInstance.h"
#include "world/build/BuildMaterialAnim.h"
#include "world/map/WorldMapTypes.h"

namespace world {

// Registers the footprint, the shine and the scene instance that starts it.
void RegisterBuildTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using C = BuildCollider;
    // The size and colours take the default flags; the state kept by the callbacks and Update is
    // marked kDebug alone.
    Class<C, engine::Behaviour>(reg, C::kTypeName)
        .Field<&C::size>()
        .Field<&C::normal>()
        .Field<&C::overlap>()
        .Field<&C::locking>()
        .Field<&C::isOut>(kDebug)
        .Field<&C::colliders>(kDebug)
        .Field<&C::meshRenderer>(kDebug);

    using A = BuildMaterialAnim;
    // PlayAnim is the entry point for callers, and the running state is there for inspection.
    Class<A, engine::Behaviour>(reg, A::kTypeName)
        .Method<&A::PlayAnim>()
        .Field<&A::m_cure>(kDebug)
        .Field<&A::m_isPlay>(kDebug)
        .Field<&A::m_time>(kDebug)
        .Field<&A::m_material>(kDebug);

    using D = BuildDataInstance;
    // Ins is static, so a script needs no object to start from. The curve is meant for the scene's
    // template, and scripts use it through PlayBuildShinAnim.
    Class<D, engine::Behaviour>(reg, D::kTypeName)
        .StaticProperty<&D::Ins>()
        .Field<&D::m_materialChgCure>(kTemplate | kDebug)
        .Method<&D::PlayBuildShinAnim>();
}

}  // namespace world
