// Script and template view of the debug battle camera and the camera quality switches.
#include "engine/script/Bind.h"
#include "world/WorldTypes.h"
#include "world/debug/CameraController.h"
#include "world/debug/CameraPara.h"

namespace world {

void RegisterDebugCameraTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using Battle::CameraController;
    using Battle::CameraPara;
    constexpr uint32_t kInspect = kTemplate | kDebug;

    Class<CameraController, engine::Behaviour>(reg, "Battle.CameraController")
        .Field<&CameraController::rotateSensitivity>("rotateSensitivity")
        .Field<&CameraController::scaleSensitivity>("scaleSensitivity")
        .Field<&CameraController::fieldOfViewMin>("fieldOfViewMin")
        .Field<&CameraController::fieldOfViewMax>("fieldOfViewMax")
        .Field<&CameraController::isFreeMode>("isFreeMode", kInspect)
        .Field<&CameraController::oldMousePos>("oldMousePos", kInspect)
        .Field<&CameraController::newMosuePos>("newMosuePos", kInspect)
        .Field<&CameraController::zoomSpeed>("zoomSpeed", kInspect)
        .Field<&CameraController::keyBoardMoveSpeed>("keyBoardMoveSpeed", kInspect)
        .Field<&CameraController::rotSpeed>("rotSpeed", kInspect)
        .Field<&CameraController::distance>("distance", kInspect)
        .Field<&CameraController::initPos>("initPos", kInspect)
        .Field<&CameraController::initRot>("initRot", kInspect);

    Class<CameraPara, engine::Behaviour>(reg, "Battle.CameraPara")
        .Method<&CameraPara::ShowShadow>("ShowShadow")
        .Method<&CameraPara::HideShadow>("HideShadow")
        .Method<&CameraPara::ShowAoEffect>("ShowAoEffect")
        .Method<&CameraPara::HideAoEffect>("HideAoEffect")
        .Method<&CameraPara::ShowPostProcessing>("ShowPostProcessing")
        .Method<&CameraPara::HidePostProcessing>("HidePostProcessing")
        .Method<&CameraPara::ShadowDistance>("ShadowDistance");
}

}  // namespace world
