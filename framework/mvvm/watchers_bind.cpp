// Script view of the watcher kinds: the value, two-way, widget event, counting and press gesture watchers.
// The binder reaches every operation by name; the OnValueChanged overloads are told apart by the kind of
// the script value (boolean, integer, number, text, table, colour, enumeration integer).
#include <optional>
#include <string>

#include "engine/script/Bind.h"
#include "engine/ui/EventData.h"
#include "framework/mvvm/MvvmTypes.h"
#include "framework/mvvm/WatcherBind.h"
#include "framework/mvvm/watcher/ActionWatchers.h"
#include "framework/mvvm/watcher/ActiveWatchers.h"
#include "framework/mvvm/watcher/AnimationWatchers.h"
#include "framework/mvvm/watcher/ButtonStateWatcher.h"
#include "framework/mvvm/watcher/MaterialWatchers.h"
#include "framework/mvvm/watcher/NumberDanceWatcher.h"
#include "framework/mvvm/watcher/PointerWatchers.h"
#include "framework/mvvm/watcher/PressGestureWatchers.h"
#include "framework/mvvm/watcher/RedPointWatcher.h"
#include "framework/mvvm/watcher/SliderValueWatcher.h"
#include "framework/mvvm/watcher/TextColorWatcher.h"
#include "framework/mvvm/watcher/TwoWayWatchers.h"
#include "framework/mvvm/watcher/ValueWatchers.h"

namespace Vorlin::MVVM::Watcher {

namespace {

using namespace engine::script;
using namespace WatcherBind;

template <class W>
void DanceKind(TypeRegistry& reg) {
    Kind<W>(reg)
        .template Field<&W::FPS>("FPS")
        .template Field<&W::MaxFadeCount>("MaxFadeCount")
        .template Method<&W::OnValueChanged>("OnValueChanged");
}

template <class W>
Class<W, ViewWatcher> Presses(Class<W, ViewWatcher> c) {
    return WithCallback(c)
        .template Method<&W::OnPointerDown>("OnPointerDown")
        .template Method<&W::OnPointerUp>("OnPointerUp")
        .template Method<&W::OnPointerExit>("OnPointerExit");
}

void RegisterValueKinds(TypeRegistry& reg) {
    Kind<ObjectActiveWatcher>(reg).Method<&ObjectActiveWatcher::OnValueChanged>("OnValueChanged");
    Kind<ObjectInactiveWatcher>(reg).Method<&ObjectInactiveWatcher::OnValueChanged>("OnValueChanged");
    Kind<InvertedActiveWatcher>(reg)
        .Field<&InvertedActiveWatcher::InvertObject>("InvertObject")
        .Method<&InvertedActiveWatcher::OnValueChanged>("OnValueChanged");
    Kind<MultipleActiveWatcher>(reg)
        .Field<&MultipleActiveWatcher::Objects>("Objects")
        .Method<&MultipleActiveWatcher::OnValueChanged>("OnValueChanged");
    ModelKind<BehaviourEnableWatcher>(reg);
    TextKind(Kind<ChildActiveWatcher>(reg));
    Kind<ChildCountWatcher>(reg).Method<&ChildCountWatcher::OnValueChanged>("OnValueChanged");

    TextKind(Targeted<ImageColorWatcher>(reg))
        .Method<&Push<ImageColorWatcher, engine::Color>>("OnValueChanged");
    ModelKind<TextColorWatcher>(reg);
    Targeted<RichTextColorWatcher>(reg)
        .Method<&Push<RichTextColorWatcher, engine::Color>>("OnValueChanged")
        .Method<&Push<RichTextColorWatcher, engine::Color32>>("OnValueChanged");
    ModelKind<ImageFillWatcher>(reg);
    ModelKind<LayoutElementPreferredWidthWatcher>(reg);
    ModelKind<SliderMaxValueWatcher>(reg);
    ModelKind<AnchoredPositionYWatcher>(reg);
    TextKind(Targeted<SyncPositionWatcher>(reg).Field<&SyncPositionWatcher::root>("root"));
    Targeted<DropdownOptionsWatcher>(reg).Method<&PushTexts<DropdownOptionsWatcher>>("OnValueChanged");
    Targeted<RichDropdownOptionsWatcher>(reg).Method<&PushTexts<RichDropdownOptionsWatcher>>(
        "OnValueChanged");
    TextKind(Targeted<AnimatorPlayWatcher>(reg));
    TextKind(Targeted<NamedAnimationPlayWatcher>(reg));
    TextKind(Targeted<ImageMaterialWatcher>(reg));
    Targeted<MaterialWatcher>(reg)
        .Field<&MaterialWatcher::oriMaterial>("oriMaterial")
        .Field<&MaterialWatcher::material>("material")
        .Method<&MaterialWatcher::OnValueChanged>("OnValueChanged");
    NumberOrTextKind<TextValueWatcher>(reg);
    TextKind(Targeted<RichTextValueWatcher>(reg))
        .Method<&Push<RichTextValueWatcher, int64_t>>("OnValueChanged");

    Kind<RedPointWatcher>(reg)
        .Field<&RedPointWatcher::Count>("Count")
        .Field<&RedPointWatcher::Count2>("Count2")
        .Method<[](RedPointWatcher& w, std::optional<std::string> text) { w.ChangeText(text.value_or("")); }>(
            "ChangeText")
        .Method<&Push<RedPointWatcher, bool>>("OnValueChanged")
        .Method<&Push<RedPointWatcher, int>>("OnValueChanged");

    Enum<ButtonState>(reg, "Vorlin.MVVM.Watcher.ButtonState")
        .Value("Normal", ButtonState::Normal)
        .Value("Gray", ButtonState::Gray)
        .Value("Hidden", ButtonState::Hidden);
    ModelKind<ButtonStateWatcher>(reg);

    DanceKind<NumberDanceWatcher>(reg);
    DanceKind<LongNumberDanceWatcher>(reg);
}

void RegisterEventKinds(TypeRegistry& reg) {
    TwoWayKind<SliderValueWatcher>(reg);
    TwoWayKind<ToggleValueWatcher>(reg);
    TwoWayKind<DropdownValueWatcher>(reg);
    TwoWayKind<RichDropdownValueWatcher>(reg);
    FieldKind<InputFieldValueWatcher>(reg);
    FieldKind<RichInputFieldValueWatcher>(reg);

    WithCallback(Targeted<ButtonClickWatcher>(reg));
    WithCallback(Targeted<ToggleActionWatcher>(reg));
    WithCallback(Targeted<SliderActionWatcher>(reg));
    WithCallback(Targeted<DropdownActionWatcher>(reg));
    WithCallback(Targeted<RichDropdownActionWatcher>(reg));
    WithCallback(Kind<BeginDragWatcher>(reg)).Method<&BeginDragWatcher::OnBeginDrag>("OnBeginDrag");
    WithCallback(Kind<DragWatcher>(reg)).Method<&DragWatcher::OnDrag>("OnDrag");
    WithCallback(Kind<EndDragWatcher>(reg)).Method<&EndDragWatcher::OnEndDrag>("OnEndDrag");
    WithCallback(Kind<PointerDownWatcher>(reg)).Method<&PointerDownWatcher::OnPointerDown>("OnPointerDown");
    WithCallback(Kind<PointerEnterWatcher>(reg))
        .Method<&PointerEnterWatcher::OnPointerEnter>("OnPointerEnter");
    WithCallback(Kind<PointerUpWatcher>(reg)).Method<&PointerUpWatcher::OnPointerUp>("OnPointerUp");
    WithCallback(Kind<PointerExitWatcher>(reg)).Method<&PointerExitWatcher::OnPointerExit>("OnPointerExit");
    WithCallback(Targeted<AnimatorEventWatcher>(reg))
        .Method<&AnimatorEventWatcher::TriggerEvent>("TriggerEvent");

    WithCallback(Kind<MultiClickWatcher>(reg))
        .Field<&MultiClickWatcher::HoldTime>("HoldTime")
        .Field<&MultiClickWatcher::ClickCount>("ClickCount")
        .Method<&MultiClickWatcher::OnPointerClick>("OnPointerClick");
    Presses(Kind<LongPressWatcher>(reg)).Field<&LongPressWatcher::durationThreshold>("durationThreshold");
    Presses(Kind<ContinuousLongPressWatcher>(reg))
        .Field<&ContinuousLongPressWatcher::durationThreshold>("durationThreshold")
        .Field<&ContinuousLongPressWatcher::pressThreshold>("pressThreshold");
    Presses(Kind<LongTouchWatcher>(reg))
        .Field<&LongTouchWatcher::HoldTime>("HoldTime")
        .Field<&LongTouchWatcher::Interval>("Interval");
}

}  // namespace

void RegisterWatcherKinds(TypeRegistry& reg) {
    RegisterValueKinds(reg);
    RegisterEventKinds(reg);
}

}  // namespace Vorlin::MVVM::Watcher
