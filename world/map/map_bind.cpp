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
        .StaticProperty<[] { return Config::CameraPadding; }>("CameraPadding")
        .StaticProperty<[] { return Config::maxNum; }>("maxNum")
        .StaticProperty<[] { return Config::size; }>("size")
        .StaticProperty<[] { return Config::gridCellNum; }>("gridCellNum")
        .StaticProperty<[] { return Config::seaGridNum; }>("seaGridNum");

    Enum<CameraState>(reg, "CameraState").Value("none", CameraState::none);

    Class<ProjManager, engine::Behaviour>(reg, ProjManager::kTypeName)
        .StaticProperty<&ProjManager::inst>("inst")
        .Field<&ProjManager::dragPlane>("dragPlane")
        .Field<&ProjManager::NeedCameraControl>("NeedCameraControl")
        .Field<&ProjManager::cameraLookPos>("cameraLookPos")
        .Field<&ProjManager::cameraRotation>("cameraRotation")
        .Field<&ProjManager::DistanceOfCameraToSea>("DistanceOfCameraToSea")
        .Field<&ProjManager::CameraLeftLimitDis>("CameraLeftLimitDis")
        .Field<&ProjManager::CameraRightLimitDis>("CameraRightLimitDis")
        .Field<&ProjManager::CameraForwardLimitDis>("CameraForwardLimitDis")
        .Field<&ProjManager::CameraBackLimitDis>("CameraBackLimitDis")
        .Field<&ProjManager::CameraFarLimitDis>("CameraFarLimitDis")
        .Field<&ProjManager::CameraNearLimitDis>("CameraNearLimitDis")
        .Field<&ProjManager::SeaLoadExtNum>("SeaLoadExtNum")
        .Field<&ProjManager::Is2DCamera>("Is2DCamera");

    // Added at run time, never from a template.
    constexpr uint32_t kLive = kScript | kDebug;
    using C = CameraController;
    Class<C, engine::Behaviour>(reg, C::kTypeName)
        .StaticProperty<&C::inst>("inst")
        .Field<&C::state>("state", kLive)
        .Field<&C::dragOff>("dragOff", kLive)
        .Field<&C::plane>("plane", kLive)
        .Field<&C::manager>("manager", kLive)
        .Field<&C::originLookPos>("originLookPos", kLive)
        .Field<&C::nowOff>("nowOff", kLive)
        .Field<&C::weight>("weight", kLive)
        .Field<&C::leftRange>("leftRange", kLive)
        .Field<&C::rightRange>("rightRange", kLive)
        .Field<&C::forwardRange>("forwardRange", kLive)
        .Field<&C::backRange>("backRange", kLive)
        .Field<&C::leftrightRange>("leftrightRange", kLive)
        .Field<&C::forwardbackRange>("forwardbackRange", kLive)
        .Field<&C::farRange>("farRange", kLive)
        .Field<&C::nearRange>("nearRange", kLive)
        .Field<&C::farnearRange>("farnearRange", kLive)
        .Field<&C::pinchOff>("pinchOff", kLive)
        .Field<&C::originSize>("originSize", kLive)
        .Method<&C::dragMove>("dragMove")
        .Method<&C::pinchMove>("pinchMove")
        .Method<&C::setLookPos>("setLookPos")
        .Method<&C::addLookPos>("addLookPos")
        .Method<&C::setState>("setState")
        .Method<&C::cancelState>("cancelState")
        .Method<&C::checkCanMove>("checkCanMove");
}

void RegisterWorldMapTypes(engine::script::TypeRegistry& reg) {
    RegisterMapCameraTypes(reg);
    RegisterTouchTypes(reg);
    RegisterSeaTypes(reg);
    RegisterShowTypes(reg);
    RegisterBuildTypes(reg);
    RegisterShipTypes(reg);
}

}  // namespace world
