/*
 * Drags an object with the fingers: late in the frame the screen move becomes a world move, joins
 * the distance still owed in remainingDelta, and a damped share of the total is paid out. The
 * clamped result then drives the second layer. Awake must find the camera first, since LateUpdate
 * does nothing until ready_ is set.
 */
#include "ui/widgets/TouchDrag.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Fingers.h"
#include "engine/render/Camera.h"
#include "framework/core/EngineExtension.h"
#include "framework/log/Log.h"

namespace Pelk {

void TouchDrag::Awake() {
    Use.UpdateRequiredSelectable(gameObject());
    engine::GameObject* uiCamera = engine::GameObject::Find("UI/Camera");
    engine::Camera* camera = uiCamera ? uiCamera->GetComponent<engine::Camera>() : nullptr;
    if (!camera) {
        Vorlin::Log::Error("TouchDrag on " + Vorlin::EngineExtension::GetFullPath(this) +
                           ": no camera on the scene object \"UI/Camera\"; the layer will not drag");
        return;
    }
    ScreenDepth.camera = camera;
    engine::Fingers::Get();  // follow the fingers from now on, so their starts are known
    ready_ = true;
}

void TouchDrag::LateUpdate() {
    if (!ready_) return;
    const std::vector<engine::Finger>& fingers = Use.UpdateAndGetFingers();
    engine::Vector3 worldDelta;
    if (!fingers.empty())
        worldDelta = ScreenDepth.ConvertDelta(engine::Fingers::GetLastScreenCenter(fingers),
                                              engine::Fingers::GetScreenCenter(fingers));
    engine::Transform* t = transform();
    const engine::Vector3 l0 = t->localPosition();
    const engine::Vector3 w0 = t->position();
    // This position is provisional: it lets the transform turn the world delta into local units,
    // and SetLocalPosition below replaces it.
    t->SetPosition(w0 - worldDelta * Sensitivity);
    remainingDelta = remainingDelta + (t->localPosition() - l0);
    float f = 1;
    if (Dampening >= 0) f = 1 - std::exp(-Dampening * engine::Time::deltaTime());
    f = std::isfinite(f) ? std::clamp(f, 0.f, 1.f) : 1.f;
    // With Dampening 10 and a frame of 0.1 s, f is 1 - e^-1, about 0.63, so 0.37 of the owed
    // distance stays for later frames, which pay it out even with no finger down.
    const engine::Vector3 rest = remainingDelta * (1 - f);
    engine::Vector3 local = l0 + remainingDelta - rest;
    local.x = std::min(std::max(local.x, XRange.x), XRange.y);
    local.y = std::min(std::max(local.y, YRange.x), YRange.y);
    t->SetLocalPosition(local);
    // w0 was read before the provisional move, so a drag fully stopped by the ranges does not move
    // this layer either.
    if (engine::Transform* layer = Layer2.Get())
        layer->SetPosition(layer->position() + (t->position() - w0) * Sensitivity2);
    remainingDelta = rest;
}

}  // namespace Pelk
