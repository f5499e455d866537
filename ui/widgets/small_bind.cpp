// Script and template view of the small widgets.
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/script/Bind.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/WidgetTypes.h"
#include "ui/widgets/PointerWidgets.h"
#include "ui/widgets/SmallWidgets.h"
#include "ui/widgets/TutorialFinger.h"

namespace widgets {

// The second type argument of Class is the base, Behaviour for all but NoDrawGraphic. The engine's
// own types have to be registered before this runs.
void RegisterSmallWidgetTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using engine::Behaviour;

    // Children is exposed next to Find, so a script can run the search and then read the list, or
    // fill the list itself.
    Class<Vorlin::ChildFinder, Behaviour>(reg, Vorlin::ChildFinder::kTypeName)
        .Field<&Vorlin::ChildFinder::type>()
        .Field<&Vorlin::ChildFinder::Children>()
        .Method<&Vorlin::ChildFinder::Find>();
    // ttl is writable from outside, so the class must not rely on it keeping its initial value.
    Class<Vorlin::DestroySelf, Behaviour>(reg, Vorlin::DestroySelf::kTypeName)
        .Field<&Vorlin::DestroySelf::ttl>()
        .Method<&Vorlin::DestroySelf::Release>();
    Class<Vorlin::HideSelf, Behaviour>(reg, Vorlin::HideSelf::kTypeName)
        .Field<&Vorlin::HideSelf::ttl>()
        .Method<&Vorlin::HideSelf::Hide>();
    // Active is callable and Objects replaceable, so the list may differ from one call to the
    // next.
    Class<Vorlin::CascadeActive, Behaviour>(reg, Vorlin::CascadeActive::kTypeName)
        .Field<&Vorlin::CascadeActive::Objects>()
        .Method<&Vorlin::CascadeActive::Active>();
    // A property needs a getter, and this one's explicit int return type is required because a
    // body that only throws would otherwise deduce void. Setting Value and calling SetValue end in
    // the same function. The flag is kScript alone, since a debug view that reads properties would
    // run into the throwing getter.
    Class<Vorlin::BattleShipCellSlider, Behaviour>(reg, Vorlin::BattleShipCellSlider::kTypeName)
        // Write-only: reading it is an error of the reading script.
        .Property<[](const Vorlin::BattleShipCellSlider&) -> int {
            throw std::logic_error("Vorlin.BattleShipCellSlider.Value can only be set");
        },
                  &Vorlin::BattleShipCellSlider::SetValue>("Value", kScript)
        .Method<&Vorlin::BattleShipCellSlider::SetValue>();
    // Bound with Event rather than Field, so the outside view treats onValueChanged as something
    // to subscribe to and not as a value.
    Class<Vorlin::InvertedToggleEvent, Behaviour>(reg, Vorlin::InvertedToggleEvent::kTypeName)
        .Event<&Vorlin::InvertedToggleEvent::onValueChanged>();
    // Adds no members of its own; the entry makes the type known by name with Graphic as its base.
    Class<Vorlin::NoDrawGraphic, engine::Graphic>(reg, Vorlin::NoDrawGraphic::kTypeName);
    Class<Vorlin::OpenUrl, Behaviour>(reg, Vorlin::OpenUrl::kTypeName).Field<&Vorlin::OpenUrl::url>();
    Class<Pelk::ChannelActive, Behaviour>(reg, Pelk::ChannelActive::kTypeName)
        .Field<&Pelk::ChannelActive::channels>();

    // HitLayers crosses the border as a plain int, read from the wrapper's value and assigned back
    // to the wrapper. A mask of 5, for example, has bits 0 and 2 set. OnClick leaves out
    // kTemplate, so it is attached by code and not by a template.
    Class<TextureViewRaycast, Behaviour>(reg, TextureViewRaycast::kTypeName)
        .Field<&TextureViewRaycast::UICamera>()
        .Field<&TextureViewRaycast::TextureCamera>()
        .Field<&TextureViewRaycast::TextureTransform>()
        .Property<[](const TextureViewRaycast& t) { return t.HitLayers.value; },
                  [](TextureViewRaycast& t, int mask) { t.HitLayers = mask; }>("HitLayers")
        .Field<&TextureViewRaycast::OnClick>(kScript | kDebug);
    // The outside names are the member names as spelt, ObjActiveContidition and the leading
    // underscore of _ScrollArea included, so existing templates depend on them.
    Class<ButtonTargetGraphChange, Behaviour>(reg, ButtonTargetGraphChange::kTypeName)
        .Field<&ButtonTargetGraphChange::_ScrollArea>()
        .Field<&ButtonTargetGraphChange::Button_Click>()
        .Field<&ButtonTargetGraphChange::ObjActiveContidition>()
        .Field<&ButtonTargetGraphChange::Image_Origin>()
        .Field<&ButtonTargetGraphChange::Image_Lock>()
        .Method<&ButtonTargetGraphChange::OnClickDown>()
        .Method<&ButtonTargetGraphChange::OnClickUp>();
    Class<CheckOperationEffective, Behaviour>(reg, CheckOperationEffective::kTypeName)
        .Field<&CheckOperationEffective::isOperation>()
        .Field<&CheckOperationEffective::blocks>();
    Class<EdgeAdjust, Behaviour>(reg, EdgeAdjust::kTypeName).Method<&EdgeAdjust::Adjust>();
    Class<LimitRect, Behaviour>(reg, LimitRect::kTypeName).Field<&LimitRect::x>().Field<&LimitRect::z>();
    // m_iswait and m_beginTime are exposed with the same flags as the settings, so a script can
    // alter them while a wait is running.
    Class<UIShowNoClick, Behaviour>(reg, UIShowNoClick::kTypeName)
        .Field<&UIShowNoClick::m_noClickTime>()
        .Field<&UIShowNoClick::m_array>()
        .Field<&UIShowNoClick::m_iswait>()
        .Field<&UIShowNoClick::m_beginTime>();
    Class<SuperTextHolder, Behaviour>(reg, SuperTextHolder::kTypeName).Field<&SuperTextHolder::text>();

    using Vorlin::TutorialFinger;
    // SetTarget is overloaded, so its bare address would be ambiguous and each cast picks one
    // version. Both share the one name, which leaves the argument, a string or a RectTransform, to
    // tell the calls apart.
    Class<TutorialFinger, Behaviour>(reg, TutorialFinger::kTypeName)
        .Field<&TutorialFinger::Finger>()
        .Field<&TutorialFinger::OnClick>(kScript | kDebug)
        .Method<static_cast<void (TutorialFinger::*)(const std::string&)>(&TutorialFinger::SetTarget)>()
        .Method<static_cast<void (TutorialFinger::*)(engine::RectTransform*)>(&TutorialFinger::SetTarget)>()
        .Method<&TutorialFinger::RemoveTarget>()
        .Method<&TutorialFinger::IsRaycastLocationValid>();
}

}  // namespace widgets
