// The tutorial's pointer: it shows on one button or toggle, swallows every touch outside it and reports a
// press of it to the tutorial script.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Camera;
class RectTransform;
class Transform;
}  // namespace engine

namespace Vorlin {

/// Sits on a full-screen touch target (a Vorlin.NoDrawGraphic, say) drawn above the screen, as its touch
/// filter. Idle (no target): the filter lets every touch through to the screen below. Pointing: touches
/// inside the target's rectangle fall through to it and every other touch lands on the full-screen
/// element and goes no further; `Finger` is shown and follows the target after each frame's update. A press
/// of the target's button, or its toggle switched on, raises `OnClick`; reaching the target does not end
/// the pointing (the script calls RemoveTarget or sets the next target). A destroyed target reads as none.
class TutorialFinger : public engine::Behaviour, public engine::ICanvasRaycastFilter {
public:
    static constexpr const char* kTypeName = "Vorlin.TutorialFinger";

    /// The pointer graphic.
    engine::Ref<engine::Transform> Finger;
    std::function<void()> OnClick;

    /// Points at the active object found by name or slash path; an empty path, a missing object or one
    /// without a UI rectangle is an Error line and changes nothing.
    void SetTarget(const std::string& path);
    /// Points at the element, which must carry a button (preferred) or a toggle; otherwise an Error line
    /// and the pointer ends idle.
    void SetTarget(engine::RectTransform* element);
    /// Unhooks the target and hides the finger; nothing when idle.
    void RemoveTarget();
    engine::RectTransform* target() const { return targetRect_.Get(); }

    bool IsRaycastLocationValid(engine::Vector2 screenPoint, engine::Camera* eventCamera) override;

protected:
    void LateUpdate() override;

private:
    void Raise() const;

    engine::Ref<engine::RectTransform> targetRect_;
    std::function<void()> removeListener_;
};

}  // namespace Vorlin
