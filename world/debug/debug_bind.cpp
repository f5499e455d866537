// Script and template view of the debug battle camera and the camera quality switches.
#include "engine/script/Bind.h"
#include "world/WorldTypes.h"
#include "world/debug/CameraController.h"
#include "world/debug/CameraPara.h"

namespace world {

// Enters both behaviours in the registry under script names given as text, so renaming a class in
// C++ does not change its script name. Members are given by pointer, so removing one from its
// class stops the build here.
void RegisterDebugCameraTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using Battle::CameraController;
    using Battle::CameraPara;
    // Flags for the free-mode state and factors; the four sensitivity and field-of-view limit
    // fields pass nothing and take Field's default flags instead.
    constexpr uint32_t kInspect = kTemplate | kDebug;

    Class<CameraController, engine::Behaviour>(reg, "Battle.CameraController")
        .Field<&CameraController::rotateSensitivity>()
        .Field<&CameraController::scaleSensitivity>()
        .Field<&CameraController::fieldOfViewMin>()
        .Field<&CameraController::fieldOfViewMax>()
        .Field<&CameraController::isFreeMode>(kInspect)
        .Field<&CameraController::oldMousePos>(kInspect)
        .Field<&CameraController::newMosuePos>(kInspect)
        .Field<&CameraController::zoomSpeed>(kInspect)
        .Field<&CameraController::keyBoardMoveSpeed>(kInspect)
        .Field<&CameraController::rotSpeed>(kInspect)
        .Field<&CameraController::distance>(kInspect)
        .Field<&CameraController::initPos>(kInspect)
        .Field<&CameraController::initRot>(kInspect);

    // Methods alone: this class has no fields of its own, and its private camera lookup is left
    // out.
    Class<CameraPara, engine::Behaviour>(reg, "Battle.CameraPara")
        .Method<&CameraPara::ShowShadow>()
        .Method<&CameraPara::HideShadow>()
        .Method<&CameraPara::ShowAoEffect>()
        .Method<&CameraPara::HideAoEffect>()
        .Method<&CameraPara::ShowPostProcessing>()
        .Method<&CameraPara::HidePostProcessing>()
        .Method<&CameraPara::ShadowDistance>();
}

}  // namespace world
