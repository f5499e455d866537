/*
 * Keeps a global reference to the latest UI camera component and puts its camera into other
 * cameras' overlay stacks. Awake sets that reference and finds the camera; without a camera both
 * stacking methods do nothing.
 */
#include "world/render/UICameraStack.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace world {

namespace {
engine::Ref<UICameraStack> g_instance;
}  // namespace

UICameraStack* UICameraStack::instance() {
    return g_instance.Get();
}

void UICameraStack::Awake() {
    g_instance = this;
    uiCamera = gameObject()->GetComponent<engine::Camera>();
    if (uiCamera.IsNull()) engine::Debug::LogWarning("UICameraStack on " + GetName() + " finds no camera");
}

void UICameraStack::OnDestroy() {
    // A newer component may have taken the reference over, and destroying an older one must not
    // clear it.
    if (g_instance.Get() == this) g_instance.Reset();
}

void UICameraStack::StackUICamera(engine::Camera* baseCamera, bool isClaerStack) {
    engine::Camera* ui = uiCamera.Get();
    if (!baseCamera || !ui) return;
    ui->SetRenderType(engine::CameraRenderType::Overlay);
    if (isClaerStack) baseCamera->cameraStack().clear();
    baseCamera->cameraStack().emplace_back(ui);
}

void UICameraStack::ChangeMainCameraOverlay(bool value, engine::Camera* camera) {
    engine::Camera* ui = uiCamera.Get();
    if (!ui) return;
    ui->SetRenderType(value ? engine::CameraRenderType::Overlay : engine::CameraRenderType::Base);
    // With value false, no stack is touched. Emptying the stack first means that repeated calls
    // leave a single entry.
    if (value && camera && camera->gameObject()->CompareTag("MainCamera")) {
        camera->cameraStack().clear();
        camera->cameraStack().emplace_back(ui);
    }
}

}  // namespace world
