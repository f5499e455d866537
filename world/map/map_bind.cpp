// Script view of the world map's settings and gameplay camera.
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/script/Bind.h"
#include "world/map/CameraController.h"
#include "world/map/CameraState.h"
#include "world/map/Config.h"
#include "world/map/ProjManager.h"
#include "world/map/WorldMapTypes.h"

namespace world {

void RegisterMapCameraTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    Static(reg, "Config")
        .StaticProperty<&Config::CameraPadding>()
        .StaticProperty<&Config::maxNum>()
        .StaticProperty<&Config::size>()
        .StaticProperty<&Config::gridCellNum>()
        .StaticProperty<&Config::seaGridNum>();

    // A script that stores any other number, say 1, makes checkCanMove false, and drags and
    // pinches are ignored until setState or cancelState brings back 0.
    Enum<CameraState>(reg, "CameraState").Value("none", CameraState::none);

    // The limits are copied once by CameraController::Awake, so a script that changes them
    // afterwards must write the controller's range fields instead. Is2DCamera is different: the
    // controller reads it in each frame that applies a pinch.
    Class<ProjManager, engine::Behaviour>(reg, ProjManager::kTypeName)
        .StaticProperty<&ProjManager::inst>()
        .Field<&ProjManager::dragPlane>()
        .Field<&ProjManager::NeedCameraControl>()
        .Field<&ProjManager::cameraLookPos>()
        .Field<&ProjManager::cameraRotation>()
        .Field<&ProjManager::DistanceOfCameraToSea>()
        .Field<&ProjManager::CameraLeftLimitDis>()
        .Field<&ProjManager::CameraRightLimitDis>()
        .Field<&ProjManager::CameraForwardLimitDis>()
        .Field<&ProjManager::CameraBackLimitDis>()
        .Field<&ProjManager::CameraFarLimitDis>()
        .Field<&ProjManager::CameraNearLimitDis>()
        .Field<&ProjManager::SeaLoadExtNum>()
        .Field<&ProjManager::Is2DCamera>();

    // Added at run time, never from a template.
    constexpr uint32_t kLive = kScript | kDebug;
    using C = CameraController;
    // Writing these fields skips the checks in dragMove and pinchMove: a value put into dragOff
    // moves the camera without counting toward the limits. farnearRange and pinchOff belong
    // together, since the spring-back changes both by the same amount. weight lasts until the next
    // accepted drag, which replaces it with its speed.
    Class<C, engine::Behaviour>(reg, C::kTypeName)
        .StaticProperty<&C::inst>()
        .Field<&C::state>(kLive)
        .Field<&C::dragOff>(kLive)
        .Field<&C::plane>(kLive)
        .Field<&C::manager>(kLive)
        .Field<&C::originLookPos>(kLive)
        .Field<&C::nowOff>(kLive)
        .Field<&C::weight>(kLive)
        .Field<&C::leftRange>(kLive)
        .Field<&C::rightRange>(kLive)
        .Field<&C::forwardRange>(kLive)
        .Field<&C::backRange>(kLive)
        .Field<&C::leftrightRange>(kLive)
        .Field<&C::forwardbackRange>(kLive)
        .Field<&C::farRange>(kLive)
        .Field<&C::nearRange>(kLive)
        .Field<&C::farnearRange>(kLive)
        .Field<&C::pinchOff>(kLive)
        .Field<&C::originSize>(kLive)
        .Method<&C::dragMove>()
        .Method<&C::pinchMove>()
        .Method<&C::setLookPos>()
        .Method<&C::addLookPos>()
        .Method<&C::setState>()
        .Method<&C::cancelState>()
        .Method<&C::checkCanMove>();
}

// Runs the module functions on one registry; a new module's function has to be added to this list
// as well as to the header, or this call leaves its types out of `reg`.
void RegisterWorldMapTypes(engine::script::TypeRegistry& reg) {
    RegisterMapCameraTypes(reg);
    RegisterTouchTypes(reg);
    RegisterSeaTypes(reg);
    RegisterShowTypes(reg);
    RegisterBuildTypes(reg);
    RegisterShipTypes(reg);
}

}  // namespace world
