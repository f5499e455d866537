/*
 * Turns the panel's touch callbacks into camera moves. Awake hooks four handlers onto the panel's
 * listener; a down then adds an entry to fingerPool, drags and pinches refresh its prePosition,
 * and an up erases it. The flag settled at the down matters later, because onDrag moves the camera
 * only while exactly one tracked finger has it set. The camera controller is looked up again for
 * each drag or pinch, and the event is dropped when there is none.
 */
#include "world/touch/UIEventController.h"

#include "world/map/InstanceSlot.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventData.h"
#include "world/map/CameraController.h"
#include "world/map/Config.h"
#include "world/touch/EventListener.h"
#include "world/touch/Util.h"

namespace world {

namespace {

InstanceSlot<UIEventController> g_inst;

CameraController* CameraOrLog(const char* what) {
    CameraController* cam = CameraController::inst();
    if (!cam)
        engine::Debug::LogError(std::string("UIEventController: ") + what + " without a CameraController");
    return cam;
}

// The touch index of a finger, or -1 (the mouse, a finger already gone).
int TouchIndexOf(int fingerId) {
    // The index is a place in the current touch list, so it shifts as fingers lift: with fingers 1
    // and 2 left on the screen in that order, finger 2 has index 1.
    const int count = engine::Input::touchCount();
    for (int i = 0; i < count; ++i)
        if (engine::Input::GetTouch(i).fingerId == fingerId) return i;
    return -1;
}

// The mask keeps colliders on other layers from stopping the ray. point is written only on a hit,
// so callers must test the result before using it.
bool HitDragLayer(engine::Camera* cam, engine::Vector3 screen, engine::Vector3& point) {
    engine::RaycastHit hit;
    const int mask = engine::LayerMask::GetMask({"CameraDragLayer"});
    if (!engine::Physics::Raycast(cam->ScreenPointToRay(screen), hit, Config::maxNum, mask)) return false;
    point = hit.point;
    return true;
}

}  // namespace

UIEventController* UIEventController::inst() {
    return g_inst.Get();
}

void UIEventController::Awake() {
    g_inst.Set(this);
    engine::Transform* panel = transform()->Find("dragPanel");
    if (!panel) {
        engine::Debug::LogError("UIEventController: " + GetName() +
                                " has no child dragPanel; touches go nowhere");
        SetEnabled(false);
        return;
    }
    dragPanel = panel;
    // The handlers hold a Ref and test it on each call instead of capturing this, since the
    // panel's listener can outlive this object.
    const engine::Ref<UIEventController> self(this);
    EventListener::Set<&EventListener::onDrag>(panel, [self](std::shared_ptr<engine::PointerEventData> e) {
        if (UIEventController* c = self.Get()) c->onDrag(std::move(e));
    });
    EventListener::Set<&EventListener::onDown>(panel, [self](std::shared_ptr<engine::PointerEventData> e) {
        if (UIEventController* c = self.Get()) c->onDown(std::move(e));
    });
    EventListener::Set<&EventListener::onUp>(panel, [self](std::shared_ptr<engine::PointerEventData> e) {
        if (UIEventController* c = self.Get()) c->onUp(std::move(e));
    });
    EventListener::Set<&EventListener::onPinch>(
        panel, [self](std::shared_ptr<engine::PointerEventData> e, float delta) {
            if (UIEventController* c = self.Get()) c->onPinch(std::move(e), delta);
        });
}

void UIEventController::OnDestroy() {
    // A panel going down with this object keeps its listener as it is.
    if (engine::Transform* panel = dragPanel.Get(); panel && !panel->gameObject()->IsDestroying()) {
        EventListener::Clear<&EventListener::onDrag>(panel);
        EventListener::Clear<&EventListener::onDown>(panel);
        EventListener::Clear<&EventListener::onUp>(panel);
        EventListener::Clear<&EventListener::onPinch>(panel);
    }
    g_inst.Clear(this);
}

// Counts flagged fingers, not touches: one finger on the panel and one that began over a button
// give 1, so a drag can still pass.
int UIEventController::checkFingerDown() const {
    int n = 0;
    for (const auto& [id, f] : fingerPool)
        if (f->flag) ++n;
    return n;
}

std::shared_ptr<FingerData> UIEventController::getSameFinger(
    const std::shared_ptr<engine::PointerEventData>& e) const {
    if (!e) return nullptr;
    // find, unlike operator[], adds no null entry for an unknown id, which checkFingerDown would
    // then dereference.
    auto it = fingerPool.find(e->pointerId);
    return it == fingerPool.end() ? nullptr : it->second;
}

void UIEventController::onDown(std::shared_ptr<engine::PointerEventData> e) {
    if (!e) return;
    auto f = std::make_shared<FingerData>();
    f->prePosition = engine::Vector3(e->position);
    f->flag = true;
    f->id = e->pointerId;
    // A repeated down with the same id replaces the old entry. The pool shares this object with f,
    // so clearing the flag below also changes the pooled finger.
    fingerPool[f->id] = f;
    // The mouse has no touch index and passes -1, for which checkIsOverUI answers false; its flag
    // stays true and, with no touches, tapStart is set.
    engine::Transform* panel = dragPanel.Get();
    // The UI test takes a touch index: the finger's own, which is its pointer id only while no earlier
    // finger has lifted.
    if (Util::checkIsOverUI(panel ? panel->gameObject() : nullptr, TouchIndexOf(e->pointerId)))
        f->flag = false;
    else if (engine::Input::touchCount() <= 1)
        tapStart = true;
}

void UIEventController::onUp(std::shared_ptr<engine::PointerEventData> e) {
    tapStart = false;
    if (e) fingerPool.erase(e->pointerId);
}

void UIEventController::onPinch(std::shared_ptr<engine::PointerEventData> e, float delta) {
    CameraController* cam = CameraOrLog("a pinch");
    if (!cam) return;
    tapStart = false;
    cam->pinchMove(delta);
    // Keeps the stored position current during a pinch, so a drag that follows starts from here
    // and the map does not jump.
    if (auto f = getSameFinger(e)) f->prePosition = engine::Vector3(e->position);
}

void UIEventController::onDrag(std::shared_ptr<engine::PointerEventData> e) {
    CameraController* controller = CameraOrLog("a drag");
    if (!controller) return;
    std::shared_ptr<FingerData> f = getSameFinger(e);
    if (!f) return;
    tapStart = false;
    // The position is stored before the checks that may return. If a finger goes from x 100 to 140
    // while a second one blocks dragging, its next move to 150 is measured from 140, not 100.
    const engine::Vector3 old = f->prePosition;
    f->prePosition = engine::Vector3(e->position);
    if (engine::Input::touchCount() > 2 || checkFingerDown() != 1 || (e->delta.x == 0 && e->delta.y == 0))
        return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::Vector3 now, before;
    // Both screen points are cast through the camera as it stands now, so the difference is purely
    // the finger's motion. Hits at x 12, z 5 and x 10, z 8 give a move of {2, -3}; height is
    // ignored.
    if (!HitDragLayer(cam, f->prePosition, now) || !HitDragLayer(cam, old, before)) return;
    if (controller->checkCanMove()) controller->dragMove({now.x - before.x, now.z - before.z}, 0.1f);
}

}  // namespace world
