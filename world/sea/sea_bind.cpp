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

// Adds the sea components to the script registry: each block names a type by its kTypeName, gives
// Behaviour as its base and chains the members to expose.
void RegisterSeaTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using S = SeaLoadManager;
    // loadDiBiao, TileAt and LoadedCount are not registered. A tile taken through loadDiBiao alone
    // enters neither m_tiles nor m_order, so the window would not pool it again.
    Class<S, engine::Behaviour>(reg, S::kTypeName)
        .StaticProperty<&S::inst>()
        .Field<&S::originPos>()
        .Field<&S::ext>()
        .Field<&S::seaObj>()
        .Field<&S::Pool>(kScript | kDebug)
        .Method<&S::UpdateSeaByPos>()
        .Method<&S::UpdateSea>()
        .Method<&S::hasLoadedDiBiao>()
        .StaticMethod<&S::getGridByPos>()
        .StaticMethod<&S::getGridIndexByPos>()
        .StaticMethod<&S::getPosBySeaGrid>()
        .StaticMethod<&S::getPosByCellIndex>();

    // The size, shader and sea renderer use the default flags; c and tex are registered with
    // kDebug.
    Class<CameraDepth, engine::Behaviour>(reg, CameraDepth::kTypeName)
        .Field<&CameraDepth::depthSize>()
        .Field<&CameraDepth::shader>()
        .Field<&CameraDepth::sea>()
        .Field<&CameraDepth::c>(kDebug)
        .Field<&CameraDepth::tex>(kDebug);

    // originPure and originTile are not registered, so this binding gives no access to the values
    // OnDestroy writes back.
    Class<CameraSeaChecker, engine::Behaviour>(reg, CameraSeaChecker::kTypeName)
        .Field<&CameraSeaChecker::minSize>()
        .Field<&CameraSeaChecker::maxSize>()
        .Field<&CameraSeaChecker::mat>()
        .Field<&CameraSeaChecker::tr>(kDebug)
        .Field<&CameraSeaChecker::oldPer>(kDebug);

    // No members to expose: the component does all its work in Awake.
    Class<EnableCameraDepthMode, engine::Behaviour>(reg, EnableCameraDepthMode::kTypeName);
}

}  // namespace world
