// Script view of the orbiting show camera. Its step and step time are the show's own.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/script/Bind.h"
#include "world/map/WorldMapTypes.h"
#include "world/show/CameraFollower.h"

namespace world {

void RegisterShowTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using F = CameraFollower;
    Class<F, engine::Behaviour>(reg, F::kTypeName)
        .Field<&F::lookPos>("lookPos")
        .Field<&F::radius>("radius")
        .Field<&F::angle>("angle")
        .Field<&F::dir>("dir")
        .Field<&F::yOff>("yOff")
        .Field<&F::water>("water")
        .Field<&F::light>("light")
        .Field<&F::timeArr>("timeArr", kTemplate | kDebug)
        .Field<&F::state>("state", kDebug)
        .Field<&F::time>("time", kDebug)
        .Field<&F::render>("render", kDebug);
}

}  // namespace world
