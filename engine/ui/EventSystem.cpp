/*
 * Turns the frame's touches, or the mouse when there are none, into UI events. OnFrameBegin hands
 * one input per pointer to Process, which updates that pointer's stored event data, raycasts, and
 * then runs press, release, enter and exit, drag and scroll in that order. The steps pass state on
 * through the same PointerEventData: Press records the press and drag objects that Drag and
 * Release later read. Handlers run in the middle of these steps, so Press, Release and EnterExit
 * hold their target as a Ref across the calls. The selection is shared by all pointers and changes
 * only in SetSelectedGameObject.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"

namespace engine {

namespace {

bool IsTouch(int pointerId) {
    return pointerId >= 0;
}

// Climbs from `a`, itself included, and answers the first object also found on the chain of `b`.
// For two siblings under one panel that is the panel; when `b` is a child of `a` it is `a` itself.
// Null when either is null or the chains share nothing, and EnterExit then walks both chains to
// the top.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* t = a->transform(); t; t = t->parent())
        for (Transform* u = b->transform(); u; u = u->parent())
            if (t == u) return t->gameObject();
    return nullptr;
}

}  // namespace

// ---- event data ----

bool RaycastResult::isValid() const {
    return !gameObject.IsNull();
}

// Reads the selection at the time of the call, not a stored copy. It uses Find, so asking never
// makes an event system.
GameObject* BaseEventData::selectedObject() const {
    const EventSystem* es = EventSystem::Find();
    return es ? es->currentSelectedGameObject() : nullptr;
}

// The lock fails when no shared_ptr owns the event, for instance one on the stack. The copy then
// made is independent: Use() on it does not mark the original.
std::shared_ptr<BaseEventData> BaseEventData::Share() {
    if (auto self = weak_from_this().lock()) return self;
    return std::make_shared<BaseEventData>(*this);
}

std::shared_ptr<PointerEventData> PointerEventData::Share() {
    // The static cast holds because weak_from_this refers to this very object, which is a
    // PointerEventData.
    if (auto self = weak_from_this().lock()) return std::static_pointer_cast<PointerEventData>(self);
    return std::make_shared<PointerEventData>(*this);
}

Camera* PointerEventData::enterEventCamera() const {
    const BaseRaycaster* r = pointerCurrentRaycast.module.Get();
    return r ? r->eventCamera() : nullptr;
}

Camera* PointerEventData::pressEventCamera() const {
    const BaseRaycaster* r = pointerPressRaycast.module.Get();
    return r ? r->eventCamera() : nullptr;
}

// ---- the system ----

EventSystem::EventSystem() = default;
EventSystem::~EventSystem() = default;

EventSystem* EventSystem::Get() {
    return Player::CurrentSystem<EventSystem>(true);
}

EventSystem* EventSystem::Find() {
    return Player::CurrentSystem<EventSystem>(false);
}

void EventSystem::RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& results) const {
    results.clear();
    uidetail::AppendResults(e, nullptr, results);
}

// Answers from what the last Process stored, without a new raycast. An id that was never seen
// gives false, and so does a lifted finger, since its release clears pointerEnter.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = m_pointers.find(pointerId);
    return it != m_pointers.end() && !it->second->pointerEnter.IsNull();
}

// Hands out the live object, which Process changes in place, not a snapshot of one frame. The
// entry stays after a finger lifts.
std::shared_ptr<PointerEventData> EventSystem::GetPointerEventData(int pointerId) const {
    auto it = m_pointers.find(pointerId);
    return it == m_pointers.end() ? nullptr : it->second;
}

std::shared_ptr<PointerEventData>& EventSystem::Pointer(int id, bool& created) {
    auto& slot = m_pointers[id];
    // operator[] leaves a null slot for a new id; `created` tells Process that no earlier position
    // exists.
    created = !slot;
    if (created) {
        slot = std::make_shared<PointerEventData>();
        slot->pointerId = id;
    }
    return slot;
}

GameObject* EventSystem::currentSelectedGameObject() const {
    return m_selected.Get();
}

void EventSystem::SetSelectedGameObject(GameObject* go, BaseEventData* data) {
    // Execute below runs handlers that may call back here; the flag keeps a nested change from
    // interleaving its events with this one's.
    if (m_selecting) {
        Debug::LogError("EventSystem: a selection was changed while the selection was changing; ignored");
        return;
    }
    if (Ref<GameObject>(go) == m_selected) return;
    m_selecting = true;
    const auto plain = std::make_shared<BaseEventData>();
    BaseEventData& e = data ? *data : *plain;
    // Deselect runs while m_selected is still the old object and Select once it is the new one, so
    // currentSelectedGameObject() names the object being told in both. Execute ignores a null on
    // either side.
    ExecuteEvents::Execute(m_selected.Get(), e, EventTriggerType::Deselect);
    m_selected = go;
    ExecuteEvents::Execute(go, e, EventTriggerType::Select);
    m_selecting = false;
}

void EventSystem::OnFrameBegin() {
    if (const InputSystem* input = InputSystem::Find()) {
        const std::vector<Touch>& touches = input->touches();
        if (!touches.empty()) {
            // A copy: handlers may inject input, which the input service applies next frame anyway.
            const std::vector<Touch> frame = touches;
            for (const Touch& t : frame) {
                // A cancelled touch counts as released too, so that the press and drag state is
                // cleaned up; the separate cancelled flag then only holds back the click and the
                // drop.
                const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                Process({t.fingerId, t.position, t.phase == TouchPhase::Began, ended,
                         t.phase == TouchPhase::Canceled},
                        {});
            }
        } else if (input->mousePresent()) {
            Process({-1, input->mousePosition(), input->MouseButtonDown(0), input->MouseButtonUp(0), false},
                    input->scrollDelta());
        }
    }
    // Comes after the pointers, so an object selected by this frame's press gets its first update
    // in the same frame.
    if (GameObject* selected = m_selected.Get()) {
        const auto e = std::make_shared<BaseEventData>();
        ExecuteEvents::Execute(selected, *e, EventTriggerType::UpdateSelected);
    }
}

void EventSystem::Process(const PointerInput& in, Vector2 scroll) {
    bool created = false;
    // Held by a local copy: a handler may end the player's systems' interest in this pointer.
    std::shared_ptr<PointerEventData> keep = Pointer(in.id, created);
    PointerEventData& e = *keep;
    // The same event object serves the pointer every frame, so a used flag from the last frame
    // must be cleared.
    e.Reset();
    // A new press has no meaningful previous position: a finger lifted at (100, 100) and put down
    // at (400, 300) would otherwise report a move of (300, 200).
    e.delta = created || in.pressed ? Vector2{} : in.position - e.position;
    e.position = in.position;
    e.scrollDelta = scroll;
    e.button = PointerButton::Left;

    std::vector<RaycastResult> hits;
    RaycastAll(e, hits);
    e.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    GameObject* over = e.pointerCurrentRaycast.gameObject.Get();

    // Both flags may be set in one frame by a quick tap, so press must come before release.
    if (in.pressed) Press(e, over);
    if (in.released) {
        Release(e, over, in.cancelled);
        // Going on would enter again the object that Release has just made the finger exit. The
        // mouse does go on, since it still hovers after its button is up.
        if (IsTouch(in.id)) return;  // the finger is gone; its click memory stays for the next press
    }
    // Resolved again from the Ref because press and release handlers have run since the raycast.
    EnterExit(e, e.pointerCurrentRaycast.gameObject.Get());
    Drag(e);
    if (scroll.x != 0 || scroll.y != 0)
        if (GameObject* h = ExecuteEvents::GetEventHandler(e.pointerCurrentRaycast.gameObject.Get(),
                                                           EventTriggerType::Scroll))
            ExecuteEvents::Execute(h, e, EventTriggerType::Scroll);
}

// Clears the selection when the nearest select handler under the press is not the selected object,
// which includes a press on empty space. It selects nothing new itself; that is left to the
// handlers.
void EventSystem::DeselectIfSelectionChanged(GameObject* over, BaseEventData& e) {
    GameObject* selectable = ExecuteEvents::GetEventHandler(over, EventTriggerType::Select);
    if (Ref<GameObject>(selectable) != m_selected) SetSelectedGameObject(nullptr, &e);
}

void EventSystem::Press(PointerEventData& e, GameObject* over) {
    Ref<GameObject> target(over);
    e.eligibleForClick = true;
    e.delta = {};
    e.dragging = false;
    e.useDragThreshold = true;
    e.pressPosition = e.position;
    e.pointerPressRaycast = e.pointerCurrentRaycast;

    DeselectIfSelectionChanged(target.Get(), e);
    // Enter must come before down: a finger's first contact has had no hover frame before it.
    if (e.pointerEnter != target) EnterExit(e, target.Get());

    GameObject* pressed = ExecuteEvents::ExecuteHierarchy(target.Get(), e, EventTriggerType::PointerDown);
    // An object that handles only clicks has no down handler, yet Release needs it as pointerPress
    // to send the click.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler(target.Get(), EventTriggerType::PointerClick);
    const float now = Time::unscaledTime();
    // With the default 0.3 s, presses on one object at 1.0 and 1.2 s count 1 then 2; another at
    // 1.6 s is 0.4 s later and starts again at 1. A press that nothing takes also counts 1.
    if (pressed && Ref<GameObject>(pressed) == e.lastPress && now - e.clickTime < m_clickInterval)
        ++e.clickCount;
    else
        e.clickCount = 1;
    e.clickTime = now;
    e.pointerPress = pressed;
    e.rawPointerPress = target;
    e.pointerDrag = ExecuteEvents::GetEventHandler(target.Get(), EventTriggerType::Drag);
    if (GameObject* drag = e.pointerDrag.Get())
        ExecuteEvents::Execute(drag, e, EventTriggerType::InitializePotentialDrag);
}

void EventSystem::Release(PointerEventData& e, GameObject* over, bool cancelled) {
    Ref<GameObject> target(over);
    ExecuteEvents::Execute(e.pointerPress.Get(), e, EventTriggerType::PointerUp);
    // Looked up after the up call, so the click goes by the handlers as they stand then. It must
    // be the very object that took the press: sliding off a button before letting go gives no
    // click.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler(target.Get(), EventTriggerType::PointerClick);
    if (!cancelled && !e.pointerPress.IsNull() && Ref<GameObject>(clickHandler) == e.pointerPress &&
        e.eligibleForClick)
        ExecuteEvents::Execute(e.pointerPress.Get(), e, EventTriggerType::PointerClick);
    else if (!cancelled && e.dragging && !e.pointerDrag.IsNull())
        ExecuteEvents::ExecuteHierarchy(target.Get(), e, EventTriggerType::Drop);

    e.eligibleForClick = false;
    e.lastPress = e.pointerPress;
    e.pointerPress = Ref<GameObject>();
    e.rawPointerPress = Ref<GameObject>();
    // Runs after the drop, and pointerDrag is cleared only afterwards, so both handlers can still
    // read what was dragged.
    if (e.dragging) ExecuteEvents::Execute(e.pointerDrag.Get(), e, EventTriggerType::EndDrag);
    e.dragging = false;
    e.pointerDrag = Ref<GameObject>();
    if (IsTouch(e.pointerId)) EnterExit(e, nullptr);
}

void EventSystem::Drag(PointerEventData& e) {
    GameObject* drag = e.pointerDrag.Get();
    // Without a move this frame nothing is sent, neither a begin nor a drag.
    if (!drag || !e.IsPointerMoving()) return;
    if (!e.dragging) {
        const Vector2 d = e.position - e.pressPosition;
        const float t = float(m_dragThreshold);
        // Compares squares to spare a root. With a threshold of 10, an offset of (6, 7) gives 85 <
        // 100 and waits, while (6, 8) gives 100 and begins the drag.
        if (e.useDragThreshold && d.x * d.x + d.y * d.y < t * t) return;
        ExecuteEvents::Execute(drag, e, EventTriggerType::BeginDrag);
        e.dragging = true;
        e.eligibleForClick = false;  // a drag is not a click
    }
    // Typical for a button inside a draggable list: once the list drags, the button gets its up
    // here and loses the press, so Release sends it neither a second up nor a click.
    if (!e.pointerPress.IsNull() && e.pointerPress != e.pointerDrag) {
        ExecuteEvents::Execute(e.pointerPress.Get(), e, EventTriggerType::PointerUp);
        e.lastPress = e.pointerPress;
        e.pointerPress = Ref<GameObject>();
        e.rawPointerPress = Ref<GameObject>();
    }
    // Read again because the begin and up handlers above may have changed or destroyed the drag
    // object.
    if (GameObject* still = e.pointerDrag.Get()) ExecuteEvents::Execute(still, e, EventTriggerType::Drag);
}

void EventSystem::EnterExit(PointerEventData& e, GameObject* newEnter) {
    Ref<GameObject> target(newEnter);
    if (target.IsNull() || e.pointerEnter.IsNull()) {
        // Exits go over a copy with the list already emptied, so a handler that touches e.hovered
        // cannot upset the loop.
        const std::vector<Ref<GameObject>> hovered = e.hovered;
        e.hovered.clear();
        for (const Ref<GameObject>& h : hovered)
            ExecuteEvents::Execute(h.Get(), e, EventTriggerType::PointerExit);
        if (target.IsNull()) {
            e.pointerEnter = Ref<GameObject>();
            return;
        }
    }
    if (e.pointerEnter == target) return;
    // Objects from the common parent upward stay entered and hear nothing. Moving from one button
    // to another in the same panel exits the first and enters the second; the panel gets no event.
    GameObject* common = CommonRoot(e.pointerEnter.Get(), target.Get());
    if (GameObject* old = e.pointerEnter.Get()) {
        // The chain is gathered before any call, since a handler may reparent or destroy objects
        // and so break a walk in progress. The entering chain below is gathered for the same
        // reason.
        std::vector<Ref<GameObject>> leaving;
        for (Transform* t = old->transform(); t && t->gameObject() != common; t = t->parent())
            leaving.emplace_back(t->gameObject());
        for (const Ref<GameObject>& g : leaving) {
            ExecuteEvents::Execute(g.Get(), e, EventTriggerType::PointerExit);
            e.hovered.erase(std::remove(e.hovered.begin(), e.hovered.end(), g), e.hovered.end());
        }
    }
    e.pointerEnter = target;
    std::vector<Ref<GameObject>> entering;
    for (Transform* t = target->transform(); t && t->gameObject() != common; t = t->parent())
        entering.emplace_back(t->gameObject());
    for (const Ref<GameObject>& g : entering) {
        ExecuteEvents::Execute(g.Get(), e, EventTriggerType::PointerEnter);
        e.hovered.push_back(g);
    }
}

}  // namespace engine
