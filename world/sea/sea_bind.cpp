// Script view of the sea: the tile streamer and the shader inputs.
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/script/Bind.h"
#include "world/map/WorldMapTypes.h"
#include "world/sea/CameraDepth.h"
#include "world/sea/CameraSeaChecker.h"
#include "world/sea/EnableCameraDepthMode.h"
#include "world/sea/SeaLoadManager.h"

namespace world {

void RegisterSeaTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using S = SeaLoadManager;
    Class<S, engine::Behaviour>(reg, S::kTypeName)
        .StaticProperty<&S::inst>("inst")
        .Field<&S::originPos>("originPos")
        .Field<&S::ext>("ext")
        .Field<&S::seaObj>("seaObj")
        .Field<&S::Pool>("Pool", kScript | kDebug)
        .Method<&S::UpdateSeaByPos>("UpdateSeaByPos")
        .Method<&S::UpdateSea>("UpdateSea")
        .Method<&S::hasLoadedDiBiao>("hasLoadedDiBiao")
        .StaticMethod<&S::getGridByPos>("getGridByPos")
        .StaticMethod<&S::getGridIndexByPos>("getGridIndexByPos")
        .StaticMethod<&S::getPosBySeaGrid>("getPosBySeaGrid")
        .StaticMethod<&S::getPosByCellIndex>("getPosByCellIndex");

    Class<CameraDepth, engine::Behaviour>(reg, CameraDepth::kTypeName)
        .Field<&CameraDepth::depthSize>("depthSize")
        .Field<&CameraDepth::shader>("shader")
        .Field<&CameraDepth::sea>("sea")
        .Field<&CameraDepth::c>("c", kDebug)
        .Field<&CameraDepth::tex>("tex", kDebug);

    Class<CameraSeaChecker, engine::Behaviour>(reg, CameraSeaChecker::kTypeName)
        .Field<&CameraSeaChecker::minSize>("minSize")
        .Field<&CameraSeaChecker::maxSize>("maxSize")
        .Field<&CameraSeaChecker::mat>("mat")
        .Field<&CameraSeaChecker::tr>("tr", kDebug)
        .Field<&CameraSeaChecker::oldPer>("oldPer", kDebug);

    Class<EnableCameraDepthMode, engine::Behaviour>(reg, EnableCameraDepthMode::kTypeName);
}

}  // namespace world
