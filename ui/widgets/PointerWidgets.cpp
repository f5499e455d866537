/*
 * Handles pointer input in three separate ways: a click on the picture of a 3-D view becomes a ray
 * into that view, a button swaps its graphic and hands its drags to a scroll area, and a per-frame
 * check records a first press on its own part of the UI. The three classes share no state. The
 * first two wait to be called, while the last polls the input itself in Update.
 */
#include "ui/widgets/PointerWidgets.h"

#include <algorithm>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"

namespace widgets {

void TextureViewRaycast::OnPointerClick(engine::PointerEventData& e) {
    const engine::RectTransform* view = TextureTransform.Get();
    const engine::Camera* camera = TextureCamera.Get();
    if (!OnClick || !view || !camera) return;
    engine::Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, e.position, UICamera.Get(),
                                                                          local))
        return;
    const engine::Rect r = view->rect();
    auto fraction = [](float v, float min, float size) {
        // A rectangle without extent gives 0 instead of a division by zero. With a minimum of -100
        // and a size of 200, a local 50 becomes 150 / 200 = 0.75.
        return size == 0 ? 0.f : std::clamp((v - min) / size, 0.f, 1.f);
    };
    const float u = fraction(local.x, r.xMin(), r.width);
    const float v = fraction(local.y, r.yMin(), r.height);
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(camera->ViewportPointToRay({u, v, 0}), hit, engine::Physics::kInfinity,
                                  HitLayers))
        return;
    std::function<void(engine::Transform*)> callback = OnClick;  // it may replace itself
    callback(hit.transform());
}

void ButtonTargetGraphChange::ShowTarget(engine::Image* image) {
    if (engine::Button* button = Button_Click.Get()) button->SetTargetGraphic(image);
}

void ButtonTargetGraphChange::OnClickDown() {
    const engine::GameObject* condition = ObjActiveContidition.Get();
    // An empty condition counts as not locked, so the origin image is shown.
    ShowTarget(condition && condition->activeSelf() ? Image_Lock.Get() : Image_Origin.Get());
}

void ButtonTargetGraphChange::OnClickUp() {
    ShowTarget(Image_Origin.Get());
}

void ButtonTargetGraphChange::OnBeginDrag(engine::PointerEventData& e) {
    // Begin, drag and end are all passed on, so the scroll area receives the whole gesture and not
    // just a part of it.
    if (engine::ScrollRect* area = _ScrollArea.Get()) area->OnBeginDrag(e);
}

void ButtonTargetGraphChange::OnDrag(engine::PointerEventData& e) {
    if (engine::ScrollRect* area = _ScrollArea.Get()) area->OnDrag(e);
}

void ButtonTargetGraphChange::OnEndDrag(engine::PointerEventData& e) {
    if (engine::ScrollRect* area = _ScrollArea.Get()) area->OnEndDrag(e);
}

namespace {
// Where the primary pointer went down this frame: the first finger, else the left mouse button.
bool PrimaryPressed(engine::Vector2& at) {
    if (engine::Input::touchCount() > 0) {
        const engine::Touch t = engine::Input::GetTouch(0);
        // While a finger is on the screen the mouse is not consulted, and only touch 0 counts: a
        // second finger landing while the first rests is no press.
        if (t.phase != engine::TouchPhase::Began) return false;
        at = t.position;
        return true;
    }
    if (!engine::Input::GetMouseButtonDown(0)) return false;
    const engine::Vector3 m = engine::Input::mousePosition();
    at = {m.x, m.y};
    return true;
}
}  // namespace

void CheckOperationEffective::Update() {
    engine::Vector2 at;
    // The flag is tested first, so once it is on, neither the input nor the UI raycast is queried
    // any more.
    if (isOperation || !PrimaryPressed(at)) return;
    engine::EventSystem* events = engine::EventSystem::Get();
    if (!events) return;
    engine::PointerEventData pointer;
    pointer.position = at;
    std::vector<engine::RaycastResult> hits;
    events->RaycastAll(pointer, hits);
    for (const engine::RaycastResult& hit : hits) {
        engine::GameObject* handler = engine::ExecuteEvents::GetEventHandler(hit.gameObject.Get());
        // Hits without a handler are passed over, so the search goes on to what lies behind them.
        if (!handler) continue;
        const bool blocked =
            std::any_of(blocks.begin(), blocks.end(),
                        [&](const engine::Ref<engine::GameObject>& b) { return b.Get() == handler; });
        if (!blocked && handler->GetComponentInParent<CheckOperationEffective>() == this) isOperation = true;
        // The first handler found settles the press, even when it is blocked or belongs to another
        // component; later hits are not looked at.
        return;
    }
}

}  // namespace widgets
