// Draws the UI on top of whichever scene camera is current: the UI camera becomes an overlay in that
// camera's stack.
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class Camera;
}

namespace world {

/// On the UI camera. `instance` is the last one made, cleared when that one is destroyed.
class UICameraStack final : public engine::Behaviour {
public:
    static UICameraStack* instance();

    /// The camera on the same object, taken at creation.
    engine::Ref<engine::Camera> uiCamera;

    /// Makes the UI camera an overlay and appends it to the end of baseCamera's stack (again when it is
    /// there already), after emptying that stack when isClaerStack. Nothing without a base camera.
    void StackUICamera(engine::Camera* baseCamera, bool isClaerStack);
    /// The UI camera becomes an overlay when value, a base camera otherwise; when value and the camera is
    /// tagged "MainCamera", that camera's stack is emptied and the UI camera appended.
    void ChangeMainCameraOverlay(bool value, engine::Camera* camera);

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace world
