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
        .Field<&F::lookPos>()
        .Field<&F::radius>()
        .Field<&F::angle>()
        .Field<&F::dir>()
        .Field<&F::yOff>()
        .Field<&F::water>()
        .Field<&F::light>()
        .Field<&F::timeArr>(kTemplate | kDebug)
        .Field<&F::state>(kDebug)
        .Field<&F::time>(kDebug)
        .Field<&F::render>(kDebug);
}

}  // namespace world
