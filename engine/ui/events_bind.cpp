// Script view of the pointer event system, its event data, raycasters and the rectangle helpers.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsScriptValues.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UiScriptValues.h"
#include "engine/ui/UiTypes.h"

namespace engine {

namespace {

// Resolves references to plain pointers and drops those that resolve to null. The result may
// therefore be shorter than the input: of three references with the second one null, two pointers
// remain, and the third moves to position 1.
std::vector<GameObject*> Objects(const std::vector<Ref<GameObject>>& refs) {
    std::vector<GameObject*> out;
    for (const Ref<GameObject>& r : refs)
        if (GameObject* g = r.Get()) out.push_back(g);
    return out;
}

// Turns the out-parameter call into a returned list, which is easier to use from a script. When
// there is no event system to ask, the list is empty.
std::vector<RaycastResult> RaycastAll(const PointerEventData& e) {
    std::vector<RaycastResult> results;
    if (EventSystem* es = EventSystem::Get()) es->RaycastAll(e, results);
    return results;
}

}  // namespace

// The raycasters and the trigger name UIBehaviour as their base, which RegisterUiTypes registers
// before it calls this function. Within the function, a base such as BaseEventData also comes
// before the class that extends it.
void RegisterUiEventTypes(script::TypeRegistry& reg) {
    using namespace script;
    // Access mask shared by the members that describe a hit or an event, kept in one constant so
    // that they agree. Members registered without it take the binder's default.
    constexpr uint32_t kLive = kScript | kDebug;

    // Names are paired with enumerators by hand, so a new event type needs its own line here
    // before scripts can name it.
    Enum<EventTriggerType>(reg, "EventTriggerType")
        .Value("PointerEnter", EventTriggerType::PointerEnter)
        .Value("PointerExit", EventTriggerType::PointerExit)
        .Value("PointerDown", EventTriggerType::PointerDown)
        .Value("PointerUp", EventTriggerType::PointerUp)
        .Value("PointerClick", EventTriggerType::PointerClick)
        .Value("Drag", EventTriggerType::Drag)
        .Value("Drop", EventTriggerType::Drop)
        .Value("Scroll", EventTriggerType::Scroll)
        .Value("UpdateSelected", EventTriggerType::UpdateSelected)
        .Value("Select", EventTriggerType::Select)
        .Value("Deselect", EventTriggerType::Deselect)
        .Value("InitializePotentialDrag", EventTriggerType::InitializePotentialDrag)
        .Value("BeginDrag", EventTriggerType::BeginDrag)
        .Value("EndDrag", EventTriggerType::EndDrag);
    Enum<PointerButton>(reg, "PointerButton")
        .Value("Left", PointerButton::Left)
        .Value("Right", PointerButton::Right)
        .Value("Middle", PointerButton::Middle);

    // Scripts hold a hit as a copy, so assigning a field changes that copy and not the hit stored
    // in an event. The object and the module are kept as references and are unwrapped with Get;
    // module has no setter, so a script can only read it.
    Class<RaycastResult>(reg, "RaycastResult")
        .Constructor<[] { return RaycastResult{}; }>()
        .Property<[](const RaycastResult& r) { return r.gameObject.Get(); },
                  [](RaycastResult& r, GameObject* go) { r.gameObject = go; }>("gameObject", kLive)
        .Property<[](const RaycastResult& r) { return r.module.Get(); }>("module", kLive)
        .Field<&RaycastResult::distance>(kLive)
        .Field<&RaycastResult::index>(kLive)
        .Field<&RaycastResult::depth>(kLive)
        .Field<&RaycastResult::sortingOrder>(kLive)
        .Field<&RaycastResult::worldPosition>(kLive)
        .Field<&RaycastResult::screenPosition>(kLive)
        .Property<&RaycastResult::isValid>(kLive);

    // Events are created as shared pointers, unlike the hits above, which are values. A handler
    // that calls Use therefore acts on the same object that the other holders see.
    Class<BaseEventData>(reg, "BaseEventData")
        .Constructor<[] { return std::make_shared<BaseEventData>(); }>()
        .Property<&BaseEventData::selectedObject>(kLive)
        .Property<&BaseEventData::used>(kLive)
        .Method<&BaseEventData::Use>()
        .Method<&BaseEventData::Reset>();
    // The object references go through lambdas that unwrap them on reading and wrap them again on
    // writing. lastPress and hovered can only be read, and hovered builds a new list at each read,
    // so adding to that list in a script does not change the event.
    Class<PointerEventData, BaseEventData>(reg, "PointerEventData")
        .Constructor<[](int pointerId) {
            auto e = std::make_shared<PointerEventData>();
            // The id is the one value set here; the other fields keep their C++ defaults. Leaving
            // the argument out gives -1, the same default that IsPointerOverGameObject uses below,
            // so both speak of the same pointer.
            e->pointerId = pointerId;
            return e;
        }>(Defaults(-1))
        .Field<&PointerEventData::pointerId>(kLive)
        .Field<&PointerEventData::position>(kLive)
        .Field<&PointerEventData::delta>(kLive)
        .Field<&PointerEventData::pressPosition>(kLive)
        .Field<&PointerEventData::scrollDelta>(kLive)
        .Field<&PointerEventData::clickTime>(kLive)
        .Field<&PointerEventData::clickCount>(kLive)
        .Field<&PointerEventData::button>(kLive)
        .Field<&PointerEventData::eligibleForClick>(kLive)
        .Field<&PointerEventData::dragging>(kLive)
        .Field<&PointerEventData::useDragThreshold>(kLive)
        .Property<[](const PointerEventData& e) { return e.pointerEnter.Get(); },
                  [](PointerEventData& e, GameObject* g) { e.pointerEnter = g; }>("pointerEnter", kLive)
        .Property<[](const PointerEventData& e) { return e.pointerPress.Get(); },
                  [](PointerEventData& e, GameObject* g) { e.pointerPress = g; }>("pointerPress", kLive)
        .Property<[](const PointerEventData& e) { return e.rawPointerPress.Get(); },
                  [](PointerEventData& e, GameObject* g) { e.rawPointerPress = g; }>("rawPointerPress", kLive)
        .Property<[](const PointerEventData& e) { return e.lastPress.Get(); }>("lastPress", kLive)
        .Property<[](const PointerEventData& e) { return e.pointerDrag.Get(); },
                  [](PointerEventData& e, GameObject* g) { e.pointerDrag = g; }>("pointerDrag", kLive)
        .Property<[](const PointerEventData& e) { return Objects(e.hovered); }>("hovered", kLive)
        .Field<&PointerEventData::pointerCurrentRaycast>(kLive)
        .Field<&PointerEventData::pointerPressRaycast>(kLive)
        .Property<&PointerEventData::enterEventCamera>(kLive)
        .Property<&PointerEventData::pressEventCamera>(kLive)
        .Method<&PointerEventData::IsPointerMoving>();

    // Scripts get static functions rather than an event system object. Each call looks the system
    // up again, so a script holds no pointer that could go stale, and each lambda has an answer
    // for the case that none is found.
    Static(reg, "EventSystem")
        .StaticProperty<[] {
            const EventSystem* es = EventSystem::Find();
            // Without an event system nothing can be selected, so a script reads null.
            return es ? es->currentSelectedGameObject() : nullptr;
        }>("currentSelectedGameObject")
        .StaticProperty<[] {
            const EventSystem* es = EventSystem::Find();
            // The 10 is answered only when there is no event system to ask; otherwise the system's
            // own threshold is read.
            return es ? es->pixelDragThreshold() : 10;
        },
                        [](int pixels) {
                            // The threshold is stored on the event system, so when Get answers
                            // null the assignment is dropped and not remembered for later.
                            if (EventSystem* es = EventSystem::Get()) es->SetPixelDragThreshold(pixels);
                        }>("pixelDragThreshold")
        .StaticMethod<[](GameObject* go) {
            if (EventSystem* es = EventSystem::Get()) es->SetSelectedGameObject(go);
        }>("SetSelectedGameObject")
        .StaticMethod<[](const PointerEventData& e) { return RaycastAll(e); }>("RaycastAll")
        .StaticMethod<[](int pointerId) {
            const EventSystem* es = EventSystem::Find();
            // The null test comes first and short-circuits, so without an event system the answer
            // is false.
            return es && es->IsPointerOverGameObject(pointerId);
        }>("IsPointerOverGameObject", Defaults(-1));

    // GetEventHandler is registered twice under one name, with and without an event kind. Each
    // lambda fixes the argument list of the C++ call it stands for.
    Static(reg, "ExecuteEvents")
        .StaticMethod<[](GameObject* go, EventTriggerType kind) {
            return ExecuteEvents::CanHandle(go, kind);
        }>("CanHandle")
        .StaticMethod<[](GameObject* go, EventTriggerType kind) {
            return ExecuteEvents::GetEventHandler(go, kind);
        }>("GetEventHandler")
        .StaticMethod<[](GameObject* go) { return ExecuteEvents::GetEventHandler(go); }>("GetEventHandler")
        .StaticMethod<[](GameObject* go, BaseEventData& e, EventTriggerType kind) {
            // The event is passed by reference, so whatever a handler writes to it can be read by
            // the calling script afterwards.
            return ExecuteEvents::Execute(go, e, kind);
        }>("Execute")
        .StaticMethod<[](GameObject* go, BaseEventData& e, EventTriggerType kind) {
            return ExecuteEvents::ExecuteHierarchy(go, e, kind);
        }>("ExecuteHierarchy");

    Class<BaseRaycaster, UIBehaviour>(reg, "BaseRaycaster")
        .Property<&BaseRaycaster::eventCamera>(kLive)
        .Method<[](BaseRaycaster& r, const PointerEventData& e) {
            // Each call starts from an empty list, so the script receives the hits of this
            // raycaster alone, whereas RaycastAll above puts the question to the event system.
            std::vector<RaycastResult> results;
            r.Raycast(e, results);
            return results;
        }>("Raycast");
    Class<GraphicRaycaster, BaseRaycaster>(reg, "GraphicRaycaster");
    // Only the event is registered here; properties such as rectTransform and canvas come from the
    // UIBehaviour registration.
    Class<EventTrigger, UIBehaviour>(reg, "EventTrigger").Event<&EventTrigger::onTrigger>();

    Static(reg, "RectTransformUtility")
        .StaticMethod<[](const RectTransform& rect, Vector2 screen, Camera* camera, Out<Vector2>& local) {
            // This call has two results: the return value, and the point that the C++ function
            // writes into local.value for the script to pick up.
            return RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screen, camera,
                                                                            local.value);
        }>("ScreenPointToLocalPointInRectangle")
        .StaticMethod<[](const RectTransform& rect, Vector2 screen, Camera* camera, Out<Vector3>& world) {
            return RectTransformUtility::ScreenPointToWorldPointInRectangle(rect, screen, camera,
                                                                            world.value);
        }>("ScreenPointToWorldPointInRectangle")
        .StaticMethod<[](const RectTransform& rect, Vector2 screen, Camera* camera) {
            return RectTransformUtility::RectangleContainsScreenPoint(rect, screen, camera);
        }>("RectangleContainsScreenPoint")
        .StaticMethod<[](Camera* camera, Vector3 world) {
            return RectTransformUtility::WorldToScreenPoint(camera, world);
        }>("WorldToScreenPoint")
        .StaticMethod<[](const Transform& root, const Transform& child) {
            // Takes Transforms, while the rectangle functions above take a RectTransform.
            // RectTransform is registered with Component as its base, not Transform, so a script
            // passes the objects' transforms here.
            return RectTransformUtility::CalculateRelativeRectTransformBounds(root, child);
        }>("CalculateRelativeRectTransformBounds");

    // Neither lambda has a return statement, so a script gets no result from these calls.
    Static(reg, "LayoutRebuilder")
        .StaticMethod<[](RectTransform* rect) { LayoutRebuilder::MarkLayoutForRebuild(rect); }>(
            "MarkLayoutForRebuild")
        .StaticMethod<[](RectTransform* rect) { LayoutRebuilder::ForceRebuildLayoutImmediate(rect); }>(
            "ForceRebuildLayoutImmediate");
    // There is one function for each size and axis, so a script needs no axis argument. All six
    // take a rect transform by reference and only read it.
    Static(reg, "LayoutUtility")
        .StaticMethod<[](const RectTransform& r) { return LayoutUtility::GetMinWidth(r); }>("GetMinWidth")
        .StaticMethod<[](const RectTransform& r) { return LayoutUtility::GetPreferredWidth(r); }>(
            "GetPreferredWidth")
        .StaticMethod<[](const RectTransform& r) { return LayoutUtility::GetFlexibleWidth(r); }>(
            "GetFlexibleWidth")
        .StaticMethod<[](const RectTransform& r) { return LayoutUtility::GetMinHeight(r); }>("GetMinHeight")
        .StaticMethod<[](const RectTransform& r) { return LayoutUtility::GetPreferredHeight(r); }>(
            "GetPreferredHeight")
        .StaticMethod<[](const RectTransform& r) { return LayoutUtility::GetFlexibleHeight(r); }>(
            "GetFlexibleHeight");
    // Functions bound by address carry no string, so their script name comes from the C++ function
    // itself, and renaming one there renames it for scripts. Lambdas have no name of their own,
    // which is why the entries above pass one.
    Static(reg, "CanvasUpdateRegistry")
        .StaticMethod<&CanvasUpdateRegistry::IsRebuildingLayout>()
        .StaticMethod<&CanvasUpdateRegistry::IsRebuildingGraphics>()
        .StaticMethod<&CanvasUpdateRegistry::ForceUpdateCanvases>();
}

}  // namespace engine
