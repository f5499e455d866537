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

void RegisterSmallWidgetTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using engine::Behaviour;

    Class<Vorlin::ChildFinder, Behaviour>(reg, Vorlin::ChildFinder::kTypeName)
        .Field<&Vorlin::ChildFinder::type>("type")
        .Field<&Vorlin::ChildFinder::Children>("Children")
        .Method<&Vorlin::ChildFinder::Find>("Find");
    Class<Vorlin::DestroySelf, Behaviour>(reg, Vorlin::DestroySelf::kTypeName)
        .Field<&Vorlin::DestroySelf::ttl>("ttl")
        .Method<&Vorlin::DestroySelf::Release>("Release");
    Class<Vorlin::HideSelf, Behaviour>(reg, Vorlin::HideSelf::kTypeName)
        .Field<&Vorlin::HideSelf::ttl>("ttl")
        .Method<&Vorlin::HideSelf::Hide>("Hide");
    Class<Vorlin::CascadeActive, Behaviour>(reg, Vorlin::CascadeActive::kTypeName)
        .Field<&Vorlin::CascadeActive::Objects>("Objects")
        .Method<&Vorlin::CascadeActive::Active>("Active");
    Class<Vorlin::BattleShipCellSlider, Behaviour>(reg, Vorlin::BattleShipCellSlider::kTypeName)
        // Write-only: reading it is an error of the reading script.
        .Property<[](const Vorlin::BattleShipCellSlider&) -> int {
            throw std::logic_error("Vorlin.BattleShipCellSlider.Value can only be set");
        },
                  &Vorlin::BattleShipCellSlider::SetValue>("Value", kScript)
        .Method<&Vorlin::BattleShipCellSlider::SetValue>("SetValue");
    Class<Vorlin::InvertedToggleEvent, Behaviour>(reg, Vorlin::InvertedToggleEvent::kTypeName)
        .Event<&Vorlin::InvertedToggleEvent::onValueChanged>("onValueChanged");
    Class<Vorlin::NoDrawGraphic, engine::Graphic>(reg, Vorlin::NoDrawGraphic::kTypeName);
    Class<Vorlin::OpenUrl, Behaviour>(reg, Vorlin::OpenUrl::kTypeName).Field<&Vorlin::OpenUrl::url>("url");
    Class<Pelk::ChannelActive, Behaviour>(reg, Pelk::ChannelActive::kTypeName)
        .Field<&Pelk::ChannelActive::channels>("channels");

    Class<TextureViewRaycast, Behaviour>(reg, TextureViewRaycast::kTypeName)
        .Field<&TextureViewRaycast::UICamera>("UICamera")
        .Field<&TextureViewRaycast::TextureCamera>("TextureCamera")
        .Field<&TextureViewRaycast::TextureTransform>("TextureTransform")
        .Property<[](const TextureViewRaycast& t) { return t.HitLayers.value; },
                  [](TextureViewRaycast& t, int mask) { t.HitLayers = mask; }>("HitLayers")
        .Property<[](const TextureViewRaycast& t) { return LuaFunction(t.scriptOnClick); },
                  [](TextureViewRaycast& t, LuaFunction fn) {
                      t.scriptOnClick = fn;
                      if (fn.IsNil())
                          t.OnClick = nullptr;
                      else
                          t.OnClick = [fn](engine::Transform* hit) { Call<void>(fn, hit); };
                  }>("OnClick", kScript | kDebug);
    Class<ButtonTargetGraphChange, Behaviour>(reg, ButtonTargetGraphChange::kTypeName)
        .Field<&ButtonTargetGraphChange::_ScrollArea>("_ScrollArea")
        .Field<&ButtonTargetGraphChange::Button_Click>("Button_Click")
        .Field<&ButtonTargetGraphChange::ObjActiveContidition>("ObjActiveContidition")
        .Field<&ButtonTargetGraphChange::Image_Origin>("Image_Origin")
        .Field<&ButtonTargetGraphChange::Image_Lock>("Image_Lock")
        .Method<&ButtonTargetGraphChange::OnClickDown>("OnClickDown")
        .Method<&ButtonTargetGraphChange::OnClickUp>("OnClickUp");
    Class<CheckOperationEffective, Behaviour>(reg, CheckOperationEffective::kTypeName)
        .Field<&CheckOperationEffective::isOperation>("isOperation")
        .Field<&CheckOperationEffective::blocks>("blocks");
    Class<EdgeAdjust, Behaviour>(reg, EdgeAdjust::kTypeName).Method<&EdgeAdjust::Adjust>("Adjust");
    Class<LimitRect, Behaviour>(reg, LimitRect::kTypeName)
        .Field<&LimitRect::x>("x")
        .Field<&LimitRect::z>("z");
    Class<UIShowNoClick, Behaviour>(reg, UIShowNoClick::kTypeName)
        .Field<&UIShowNoClick::m_noClickTime>("m_noClickTime")
        .Field<&UIShowNoClick::m_array>("m_array")
        .Field<&UIShowNoClick::m_iswait>("m_iswait")
        .Field<&UIShowNoClick::m_beginTime>("m_beginTime");
    Class<SuperTextHolder, Behaviour>(reg, SuperTextHolder::kTypeName).Field<&SuperTextHolder::text>("text");

    using Vorlin::TutorialFinger;
    Class<TutorialFinger, Behaviour>(reg, TutorialFinger::kTypeName)
        .Field<&TutorialFinger::Finger>("Finger")
        .Property<[](const TutorialFinger& f) { return LuaFunction(f.scriptOnClick); },
                  [](TutorialFinger& f, LuaFunction fn) {
                      f.scriptOnClick = fn;
                      if (fn.IsNil())
                          f.OnClick = nullptr;
                      else
                          f.OnClick = [fn] { Call<void>(fn); };
                  }>("OnClick", kScript | kDebug)
        .Method<[](TutorialFinger& f, const std::string& path) { f.SetTarget(path); }>("SetTarget")
        .Method<[](TutorialFinger& f, engine::RectTransform* element) { f.SetTarget(element); }>("SetTarget")
        .Method<&TutorialFinger::RemoveTarget>("RemoveTarget")
        .Method<&TutorialFinger::IsRaycastLocationValid>("IsRaycastLocationValid");
}

}  // namespace widgets
