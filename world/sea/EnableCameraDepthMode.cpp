/*
 * Asks the main camera for a depth texture once, on Awake, and logs an error when no main camera
 * exists.
 */
#include "world/sea/EnableCameraDepthMode.h"

#include "engine/core/Debug.h"
#include "engine/render/Camera.h"

namespace world {

void EnableCameraDepthMode::Awake() {
    if (engine::Camera* cam = engine::Camera::main())
        cam->SetDepthTextureMode(engine::kDepthTextureDepth);
    else
        engine::Debug::LogError("EnableCameraDepthMode: the scene has no main camera");
}

}  // namespace world
