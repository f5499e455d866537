// Script view of the watcher kinds: the value, two-way, widget event, counting and press gesture watchers.
// The binder reaches every operation by name; the OnValueChanged overloads are told apart by the kind of
// the script value (boolean, integer, number, text, table, colour, enumeration integer).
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

// Adds the pointer handlers to a two-way input field kind. Their bodies in FieldValueWatcher are
// empty, but a script can still call them by name.
template <class W>
void FieldKind(TypeRegistry& reg) {
    TwoWayKind<W>(reg).template Method<&W::OnPointerClick>().template Method<&W::OnPointerExit>();
}

// Shared by the two number dance kinds. W needs both fields and a single OnValueChanged: with
// overloads, the bare member address would be ambiguous.
template <class W>
void DanceKind(TypeRegistry& reg) {
    Kind<W>(reg)
        .template Field<&W::FPS>()
        .template Field<&W::MaxFadeCount>()
        .template Method<&W::OnValueChanged>();
}

// Adds the callback and the three pointer methods to an already started registration, then returns
// it so that the caller can chain the fields of its own kind. W may inherit the methods: the long
// presses get OnPointerExit from GameTimePressWatcher, which is no engine exit handler, so this
// binding is what lets a script end such a press by leaving.
template <class W>
Class<W, ViewWatcher> Presses(Class<W, ViewWatcher> c) {
    return WithCallback(c)
        .template Method<&W::OnPointerDown>()
        .template Method<&W::OnPointerUp>()
        .template Method<&W::OnPointerExit>();
}

// Registers the kinds that take a pushed value. A kind with one OnValueChanged can bind the member
// directly; one with several goes through an adapter that names the value type, and passes the
// script name as text because the adapter's own name differs.
void RegisterValueKinds(TypeRegistry& reg) {
    Kind<ObjectActiveWatcher>(reg).Method<&ObjectActiveWatcher::OnValueChanged>();
    Kind<ObjectInactiveWatcher>(reg).Method<&ObjectInactiveWatcher::OnValueChanged>();
    Kind<InvertedActiveWatcher>(reg)
        .Field<&InvertedActiveWatcher::InvertObject>()
        .Method<&InvertedActiveWatcher::OnValueChanged>();
    Kind<MultipleActiveWatcher>(reg)
        .Field<&MultipleActiveWatcher::Objects>()
        .Method<&MultipleActiveWatcher::OnValueChanged>();
    ModelKind<BehaviourEnableWatcher>(reg);
    TextKind(Kind<ChildActiveWatcher>(reg));
    Kind<ChildCountWatcher>(reg).Method<&ChildCountWatcher::OnValueChanged>();

    // ImageColorWatcher also has an overload for text, so the colour type is spelled out to pick
    // the right one.
    TextKind(Targeted<ImageColorWatcher>(reg))
        .Method<&Push<ImageColorWatcher, engine::Color>>("OnValueChanged");
    ModelKind<TextColorWatcher>(reg);
    // Two colour forms share one script name. The byte form is converted first: bytes 255, 0, 51,
    // 255 become 1, 0, 0.2, 1.
    Targeted<RichTextColorWatcher>(reg)
        .Method<&Push<RichTextColorWatcher, engine::Color>>("OnValueChanged")
        .Method<&Push<RichTextColorWatcher, engine::Color32>>("OnValueChanged");
    ModelKind<ImageFillWatcher>(reg);
    ModelKind<LayoutElementPreferredWidthWatcher>(reg);
    // Bound like its neighbours although the class lacks INotifyModelChanged; the registration
    // does not depend on that marker.
    ModelKind<SliderMaxValueWatcher>(reg);
    ModelKind<AnchoredPositionYWatcher>(reg);
    TextKind(Targeted<SyncPositionWatcher>(reg).Field<&SyncPositionWatcher::root>());
    // The watcher takes a vector of strings while a script pushes a table, so an adapter is bound
    // instead of the member.
    Targeted<DropdownOptionsWatcher>(reg).Method<&PushTexts<DropdownOptionsWatcher>>("OnValueChanged");
    Targeted<RichDropdownOptionsWatcher>(reg).Method<&PushTexts<RichDropdownOptionsWatcher>>(
        "OnValueChanged");
    TextKind(Targeted<AnimatorPlayWatcher>(reg));
    TextKind(Targeted<NamedAnimationPlayWatcher>(reg));
    TextKind(Targeted<ImageMaterialWatcher>(reg));
    Targeted<MaterialWatcher>(reg)
        .Field<&MaterialWatcher::oriMaterial>()
        .Field<&MaterialWatcher::material>()
        .Method<&MaterialWatcher::OnValueChanged>();
    NumberOrTextKind<TextValueWatcher>(reg);
    // The rich label takes 64-bit integers where TextValueWatcher takes int, so counts above
    // 2147483647 belong here.
    TextKind(Targeted<RichTextValueWatcher>(reg))
        .Method<&Push<RichTextValueWatcher, int64_t>>("OnValueChanged");

    // ChangeText has a default argument, so a script may call it without a text. The two pushes
    // differ: true shows the badge with an empty label, while 3 shows it with "3" and 0 hides it.
    Kind<RedPointWatcher>(reg)
        .Field<&RedPointWatcher::Count>()
        .Field<&RedPointWatcher::Count2>()
        .Method<&RedPointWatcher::ChangeText>(Defaults(std::string()))
        .Method<&Push<RedPointWatcher, bool>>("OnValueChanged")
        .Method<&Push<RedPointWatcher, int>>("OnValueChanged");

    // Scripts find the states under these strings, so changing one breaks the scripts that use it,
    // while renaming the C++ enumerator does not.
    Enum<ButtonState>(reg, "Vorlin.MVVM.Watcher.ButtonState")
        .Value("Normal", ButtonState::Normal)
        .Value("Gray", ButtonState::Gray)
        .Value("Hidden", ButtonState::Hidden);
    ModelKind<ButtonStateWatcher>(reg);

    DanceKind<NumberDanceWatcher>(reg);
    DanceKind<LongNumberDanceWatcher>(reg);
}

// Registers the kinds that report back to the script, from two-way widgets to press gestures.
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
    WithCallback(Kind<BeginDragWatcher>(reg)).Method<&BeginDragWatcher::OnBeginDrag>();
    WithCallback(Kind<DragWatcher>(reg)).Method<&DragWatcher::OnDrag>();
    WithCallback(Kind<EndDragWatcher>(reg)).Method<&EndDragWatcher::OnEndDrag>();
    WithCallback(Kind<PointerDownWatcher>(reg)).Method<&PointerDownWatcher::OnPointerDown>();
    WithCallback(Kind<PointerEnterWatcher>(reg)).Method<&PointerEnterWatcher::OnPointerEnter>();
    WithCallback(Kind<PointerUpWatcher>(reg)).Method<&PointerUpWatcher::OnPointerUp>();
    WithCallback(Kind<PointerExitWatcher>(reg)).Method<&PointerExitWatcher::OnPointerExit>();
    WithCallback(Targeted<AnimatorEventWatcher>(reg)).Method<&AnimatorEventWatcher::TriggerEvent>();

    // The gesture kinds derive from ViewWatcher and have no Target, hence Kind and not Targeted.
    // The running count and the last click time are private, so a script can tune the gesture but
    // not reset it.
    WithCallback(Kind<MultiClickWatcher>(reg))
        .Field<&MultiClickWatcher::HoldTime>()
        .Field<&MultiClickWatcher::ClickCount>()
        .Method<&MultiClickWatcher::OnPointerClick>();
    // The threshold lives in GameTimePressWatcher, which is not registered here itself, so both
    // long presses list it as their own field.
    Presses(Kind<LongPressWatcher>(reg)).Field<&LongPressWatcher::durationThreshold>();
    Presses(Kind<ContinuousLongPressWatcher>(reg))
        .Field<&ContinuousLongPressWatcher::durationThreshold>()
        .Field<&ContinuousLongPressWatcher::pressThreshold>();
    // HoldTime is how long a touch must last here, whereas in MultiClickWatcher it limits the gap
    // between clicks.
    Presses(Kind<LongTouchWatcher>(reg))
        .Field<&LongTouchWatcher::HoldTime>()
        .Field<&LongTouchWatcher::Interval>();
}

}  // namespace

// The entry point, and the one function here visible outside: the rest sits in an unnamed
// namespace. A new kind reaches scripts only once it is added to one of these two halves.
void RegisterWatcherKinds(TypeRegistry& reg) {
    RegisterValueKinds(reg);
    RegisterEventKinds(reg);
}

}  // namespace Vorlin::MVVM::Watcher
