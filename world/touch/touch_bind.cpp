// Script view of the world map's touch routing: the pointer callback component, the router and the UI
// touch test.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/script/Bind.h"
#include "engine/ui/EventData.h"
#include "world/map/WorldMapTypes.h"
#include "world/touch/EventListener.h"
#include "world/touch/FingerData.h"
#include "world/touch/UIEventController.h"
#include "world/touch/Util.h"

namespace world {

namespace {

using engine::GameObject;
using engine::Transform;
using Listener = engine::script::Class<EventListener, engine::EventTrigger>;

// AddX(go, fn) and AddX(transform, fn): both forms store the callback in field M.
template <auto M, class Callback>
void AddForms(Listener& c, const char* name) {
    // M is a template argument, so the lambda captures nothing and can itself be passed as a
    // template argument; each field gets its own instantiation.
    c.StaticMethod<[](GameObject* go, Callback cb) { EventListener::Set<M>(go, std::move(cb)); }>(name);
    c.StaticMethod<[](Transform* t, Callback cb) { EventListener::Set<M>(t, std::move(cb)); }>(name);
}

// Takes a GameObject only, so a script holding a Transform must pass that transform's game object.
template <auto M>
void RemoveForm(Listener& c, const char* name) {
    c.StaticMethod<[](GameObject* go) { EventListener::Clear<M>(go); }>(name);
}

}  // namespace

void RegisterTouchTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using L = EventListener;
    using P = L::PointerCallback;
    using B = L::BaseCallback;
    constexpr uint32_t kLive = kScript | kDebug;  // made at run time, never from a template

    // Kept in a named variable because AddForms and RemoveForm go on adding to it after the chain;
    // the other types are registered in a single expression.
    Listener listener(reg, L::kTypeName);
    // Get is overloaded, and the casts pick which overload each registration takes; a bare &L::Get
    // would be ambiguous as a template argument.
    listener.StaticMethod<static_cast<L* (*)(GameObject*)>(&L::Get)>()
        .StaticMethod<static_cast<L* (*)(Transform*)>(&L::Get)>()
        .Method<&L::zoomOff>()
        .Field<&L::onClick>(kLive)
        .Field<&L::onDown>(kLive)
        .Field<&L::onEnter>(kLive)
        .Field<&L::onExit>(kLive)
        .Field<&L::onUp>(kLive)
        .Field<&L::onSelect>(kLive)
        .Field<&L::onUpdateSelect>(kLive)
        .Field<&L::onDragBegin>(kLive)
        .Field<&L::onDrag>(kLive)
        .Field<&L::onDragEnd>(kLive)
        .Field<&L::onPinch>(kLive)
        .Field<&L::posDic>(kLive);
    // The callback type can't be deduced from the field, so it is spelled out and must fit the
    // field named beside it: P for pointer events, B for the two select events, and a type of its
    // own for the pinch, which also carries a delta.
    AddForms<&L::onClick, P>(listener, "AddClick");
    AddForms<&L::onDown, P>(listener, "AddDown");
    AddForms<&L::onUp, P>(listener, "AddUp");
    AddForms<&L::onEnter, P>(listener, "AddEnter");
    AddForms<&L::onExit, P>(listener, "AddExit");
    AddForms<&L::onSelect, B>(listener, "AddSelect");
    AddForms<&L::onUpdateSelect, B>(listener, "AddUpdateSelect");
    AddForms<&L::onDragBegin, P>(listener, "AddDragBegin");
    AddForms<&L::onDrag, P>(listener, "AddDrag");
    AddForms<&L::onDragEnd, P>(listener, "AddDragEnd");
    AddForms<&L::onPinch, L::PinchCallback>(listener, "AddPinch");
    // Five of the eleven callbacks can be removed by name; enter, exit, select, update select,
    // drag begin and drag end have no Remove form.
    RemoveForm<&L::onClick>(listener, "RemoveClick");
    RemoveForm<&L::onDown>(listener, "RemoveDown");
    RemoveForm<&L::onUp>(listener, "RemoveUp");
    RemoveForm<&L::onDrag>(listener, "RemoveDrag");
    RemoveForm<&L::onPinch>(listener, "RemovePinch");

    Class<FingerData>(reg, "FingerData")
        .Field<&FingerData::flag>()
        .Field<&FingerData::data>()
        .Field<&FingerData::prePosition>()
        .Field<&FingerData::id>();

    using U = UIEventController;
    // onTap and checkCanFinger are bound although the class fixes their results: the first does
    // nothing and the second returns true.
    Class<U, engine::Behaviour>(reg, U::kTypeName)
        .StaticProperty<&U::inst>()
        .Field<&U::dragPanel>(kLive)
        .Field<&U::tapStart>(kLive)
        .Field<&U::fingerPool>(kLive)
        .Method<&U::checkFingerDown>()
        .Method<&U::onDown>()
        .Method<&U::onUp>()
        .Method<&U::onTap>()
        .Method<&U::onDrag>()
        .Method<&U::onPinch>()
        .Method<&U::getSameFinger>()
        .Method<&U::checkCanFinger>();

    // Util has only static members, so it is registered without an instance type. checkIsOverUI
    // writes into the same event that pos returns, so a script reading pos after a test that
    // reached the ray cast sees that touch's position.
    Static(reg, "Util")
        .StaticProperty<&Util::pos>()
        .StaticMethod<&Util::initSystem>()
        .StaticMethod<&Util::checkIsOverUI>();
}

}  // namespace world
