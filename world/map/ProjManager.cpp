/*
 * Holds the map's settings and starts the parts that use them. Awake hands the look point and
 * window size to the sea streamer on the same object; Start adds the camera controller, whose own
 * Awake reads these settings back from the scene object, so they must be set by then.
 */
#include "world/map/ProjManager.h"

#include "world/map/InstanceSlot.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "world/map/CameraController.h"
#include "world/sea/SeaLoadManager.h"
#include "world/touch/Util.h"

namespace world {

namespace {
InstanceSlot<ProjManager> g_inst;
}

ProjManager* ProjManager::inst() {
    return g_inst.Get();
}

void ProjManager::Awake() {
    // Set before the streamer check, so inst() answers even when the map is switched off.
    g_inst.Set(this);
    if (!engine::GameObject::Find("SeaUICanvas")) {
        NeedCameraControl = false;
    } else if (!engine::GameObject::Find("EventSystem")) {
        engine::Debug::LogWarning(
            "ProjManager: the scene has no EventSystem object, which the camera controller's touch UI needs");
    }
    SeaLoadManager* sea = GetComponent<SeaLoadManager>();
    if (!sea) {
        engine::Debug::LogError("ProjManager: " + GetName() + " has no SeaLoadManager; the world map is off");
        SetEnabled(false);
        return;
    }
    sea->originPos = cameraLookPos;
    sea->ext = SeaLoadExtNum;
}

void ProjManager::Start() {
    // Read here, after Awake may have switched it off for a scene without the touch canvas.
    if (NeedCameraControl) {
        if (engine::Camera* cam = engine::Camera::main())
            cam->gameObject()->AddComponent<CameraController>();
        else
            engine::Debug::LogError("ProjManager: the scene has no main camera for the camera controller");
    }
    Util::initSystem();
}

void ProjManager::OnDestroy() {
    g_inst.Clear(this);
}

}  // namespace world
