// Small components that answer pointer events: clicks into a rendered 3-D view, a button that lets a drag
// scroll its list, and a detector of a first press on a part of the screen.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class Button;
class Camera;
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Transform;
}  // namespace engine

namespace widgets {

/// A click on a 3-D view shown on the UI (a camera rendering into a texture) hits what that camera sees:
/// the click's place in `TextureTransform` is the viewport point of a ray from `TextureCamera`, cast
/// against `HitLayers`; `OnClick` gets the transform of the collider hit.
class TextureViewRaycast : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    static constexpr const char* kTypeName = "TextureViewRaycast";
    engine::Ref<engine::Camera> UICamera;
    engine::Ref<engine::Camera> TextureCamera;
    engine::Ref<engine::RectTransform> TextureTransform;
    engine::LayerMask HitLayers;
    std::function<void(engine::Transform*)> OnClick;

    void OnPointerClick(engine::PointerEventData& e) override;
};

/// A button inside a scroll list: its look follows presses (the lock image while `ObjActiveContidition`
/// is active), and a drag that starts on it scrolls `_ScrollArea`.
class ButtonTargetGraphChange : public engine::Behaviour,
                                public engine::IBeginDragHandler,
                                public engine::IDragHandler,
                                public engine::IEndDragHandler,
                                public engine::IPointerClickHandler {
public:
    static constexpr const char* kTypeName = "ButtonTargetGraphChange";
    engine::Ref<engine::ScrollRect> _ScrollArea;
    engine::Ref<engine::Button> Button_Click;
    engine::Ref<engine::GameObject> ObjActiveContidition;
    engine::Ref<engine::Image> Image_Origin;
    engine::Ref<engine::Image> Image_Lock;

    /// Called by events set on the template.
    void OnClickDown();
    void OnClickUp();

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData&) override {}

private:
    void ShowTarget(engine::Image* image);
};

/// Turns `isOperation` on at the first press (while it is off) whose first UI handler under the pointer
/// is below this component's object (nearest such component first) and is not one of `blocks`. The client
/// never turns it off; scripts do.
class CheckOperationEffective : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "CheckOperationEffective";
    bool isOperation = false;
    std::vector<engine::Ref<engine::GameObject>> blocks;

protected:
    void Update() override;
};

}  // namespace widgets
