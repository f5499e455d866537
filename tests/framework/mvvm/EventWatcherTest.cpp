// The two-way watchers and the widget event watchers, driven by pushes and by injected pointer input.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFixture.h"
#include "framework/mvvm/watcher/ActionWatchers.h"
#include "framework/mvvm/watcher/PointerWatchers.h"
#include "framework/mvvm/watcher/SliderValueWatcher.h"
#include "framework/mvvm/watcher/TwoWayWatchers.h"

using namespace Vorlin::MVVM;
using namespace Vorlin::MVVM::Watcher;

namespace {

// Drives each watcher from both ends: OnValueChanged pushes stand for the model, while taps,
// swipes, typed text and SetValue stand for the player or the widget. Delegates append what they
// receive to local lists, and the tests compare those lists in order. Watch() builds a widget with
// a watcher bound to it, OnPad() a watcher on a bare picture with no Target. Swipe() steps the
// frames itself, so its notifications have arrived by the time it returns.
struct EventWatchers : uitest::UiFixture {
    /// A widget at `screen` over a picture that takes the pointer hits, with a watcher of kind W on its
    /// object; Target set before the watcher's creation, as a template sets it.
    template <class W, class T>
    W* Watch(const char* name, engine::Rect screen, T** widget) {
        engine::GameObject* go = Widget<engine::Image>(name, screen)->gameObject();
        *widget = go->AddComponent<T>();
        // Inactive while the watcher is added and given its Target, so that activation finds
        // Target set.
        go->SetActive(false);
        W* watcher = go->AddComponent<W>();
        watcher->Target = *widget;
        go->SetActive(true);
        return watcher;
    }
    /// Presses at (xs[0], y), moves through the other x one frame each, and lifts at the last.
    void Swipe(float y, std::initializer_list<float> xs) {
        // The list must hold at least one x, as the first is read unchecked. Four values make five
        // frames: the press, three moves and the lift, which happens where the last move ended.
        const float* x = xs.begin();
        in->TouchDown(0, {*x, y});
        Step();
        while (++x != xs.end()) {
            in->TouchMove(0, {*x, y});
            Step();
        }
        in->TouchUp(0, {*(xs.end() - 1), y});
        Step();
    }
    /// A watcher of kind W on a touchable picture at `screen`.
    template <class W>
    W* OnPad(const char* name, engine::Rect screen) {
        return Widget<engine::Image>(name, screen)->gameObject()->template AddComponent<W>();
    }
};

TEST_F(EventWatchers, TwoWayWatchersEchoRealChangesOnly) {
    engine::Toggle* toggle = nullptr;
    auto* sound = Watch<ToggleValueWatcher>("Sound", {100, 100, 80, 80}, &toggle);
    std::vector<bool> flags;
    sound->OnViewChanged = [&](bool on) { flags.push_back(on); };
    // The first push changes the toggle and is echoed as true; the second changes nothing and
    // stays silent. The tap then adds the false.
    sound->OnValueChanged(true);
    sound->OnValueChanged(true);
    Tap({120, 120});  // the player flips it back
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
    EXPECT_FALSE(toggle->isOn());

    engine::Dropdown* dropdown = nullptr;
    auto* server = Watch<DropdownValueWatcher>("Server", {300, 100, 200, 60}, &dropdown);
    engine::RichDropdown* rich = nullptr;
    auto* zone = Watch<RichDropdownValueWatcher>("Zone", {600, 100, 200, 60}, &rich);
    std::vector<int> picked;
    server->OnViewChanged = [&](int i) { picked.push_back(i); };
    // Both dropdowns report into one list; the added 100 tells them apart, so option 1 of this one
    // appears as 101.
    zone->OnViewChanged = [&](int i) { picked.push_back(100 + i); };
    // Options come before the pushes, because an index is kept within the options present: with
    // three of them, 9 becomes 2.
    dropdown->AddOptions(std::vector<std::string>{"A", "B", "C"});
    rich->AddOptions(std::vector<std::string>{"X", "Y"});
    server->OnValueChanged(2);
    server->OnValueChanged(2);
    server->OnValueChanged(9);  // kept inside the options: still 2, no change
    server->OnValueChanged(0);
    zone->OnValueChanged(1);
    EXPECT_EQ(picked, (std::vector<int>{2, 0, 101}));

    engine::InputField* field = nullptr;
    auto* name = Watch<InputFieldValueWatcher>("Name", {100, 300, 400, 60}, &field);
    engine::RichInputField* richField = nullptr;
    auto* motto = Watch<RichInputFieldValueWatcher>("Motto", {100, 400, 400, 60}, &richField);
    std::vector<std::string> texts;
    name->OnViewChanged = [&](std::string t) { texts.push_back(t); };
    motto->OnViewChanged = [&](std::string t) { texts.push_back("rich " + t); };
    // The field is activated before text is typed into it. Each typed character is a change of its
    // own, so "Bob" is reported as "B", "Bo" and "Bob".
    field->ActivateInputField();
    field->TypeText("Bob");
    // A push replaces the whole text in one change and is echoed once; the repeated push finds the
    // same text and is not echoed.
    name->OnValueChanged("Ann");
    name->OnValueChanged("Ann");
    richField->ActivateInputField();
    richField->TypeText("go");
    EXPECT_EQ(texts, (std::vector<std::string>{"B", "Bo", "Bob", "Ann", "rich g", "rich go"}));

    // The pointer notifications the field watchers take change nothing.
    engine::PointerEventData e;
    name->OnPointerClick(e);
    name->OnPointerExit(e);
    EXPECT_EQ(field->text(), "Ann");
}

TEST_F(EventWatchers, WithoutOnViewChangedEditsChangeOnlyTheWidget) {
    engine::Slider* slider = nullptr;
    Watch<SliderValueWatcher>("Volume", {100, 100, 400, 40}, &slider);
    engine::InputField* field = nullptr;
    Watch<InputFieldValueWatcher>("Name", {100, 300, 400, 60}, &field);
    // The widget changes with no delegate set. The value must stay as set, and the console check
    // at the end shows that a missing delegate is not reported as a problem.
    slider->SetValue(0.4f);
    field->ActivateInputField();
    field->TypeText("abc");
    EXPECT_EQ(slider->value(), 0.4f);
    EXPECT_EQ(field->text(), "abc");
    EXPECT_TRUE(console.Problems().empty()) << console.Dump();
}

TEST_F(EventWatchers, AFailingDelegateIsLoggedAndTheWidgetsOtherListenersRun) {
    engine::Toggle* toggle = nullptr;
    auto* watcher = Watch<ToggleValueWatcher>("Music", {100, 100, 80, 80}, &toggle);
    watcher->OnViewChanged = [](bool) { throw std::runtime_error("view model gone"); };
    int later = 0;
    // Added after the watcher's own listener, so it shows that the exception does not cut off the
    // listeners behind it. It counts two changes, one from the push and one from the tap.
    toggle->onValueChanged.Add([&](bool) { ++later; });
    watcher->OnValueChanged(true);
    Tap({120, 120});
    EXPECT_EQ(later, 2);
    // The logged line names the watcher's type, the object's path, the delegate and the
    // exception's text.
    EXPECT_TRUE(Logged("ToggleValueWatcher on Canvas/Music OnViewChanged: view model gone"));
}

TEST_F(EventWatchers, AWatcherWithoutTargetListensToNothingAndItsPushesFail) {
    auto* watcher = OnPad<ToggleValueWatcher>("Loose", {100, 100, 80, 80});
    EXPECT_THROW(watcher->OnValueChanged(true), std::logic_error);
    auto* clicks = OnPad<ButtonClickWatcher>("Lost", {300, 100, 80, 80});
    // A button on the same object is not picked up in place of the missing Target, so the tap
    // below reaches no callback.
    clicks->gameObject()->AddComponent<engine::Button>();
    int calls = 0;
    clicks->Callback = [&] { ++calls; };
    Tap({320, 120});
    EXPECT_EQ(calls, 0);
}

TEST_F(EventWatchers, OneWidgetEventOneCallback) {
    engine::Button* button = nullptr;
    auto* ok = Watch<ButtonClickWatcher>("Ok", {100, 100, 200, 80}, &button);
    int clicks = 0;
    ok->Callback = [&] { ++clicks; };
    // Three separate taps give three calls, so the watcher is neither subscribed twice nor dropped
    // after its first event.
    for (int i = 0; i < 3; ++i)
        Tap({150, 120});
    EXPECT_EQ(clicks, 3);

    // A Callback replaced between two events sends the second to the new handler only.
    int second = 0;
    ok->Callback = [&] { ++second; };
    Tap({150, 120});
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(second, 1);
    // An empty Callback is allowed: the tap is taken without a call and without an exception.
    ok->Callback = nullptr;
    Tap({150, 120});  // swallowed
    EXPECT_EQ(second, 1);

    engine::Slider* slider = nullptr;
    auto* volume = Watch<SliderActionWatcher>("Volume", {100, 300, 400, 40}, &slider);
    std::vector<float> values;
    volume->Callback = [&](float v) { values.push_back(v); };
    // The slider starts at x = 100 and is 400 wide, so 150 gives 50 / 400 = 0.125 and 500 gives 1.
    // The lift at 500 changes nothing, which leaves five values for five positions. These
    // fractions are exact in binary, so comparing floats for equality works.
    Swipe(320, {150, 200, 300, 400, 500});  // the press moves it too
    EXPECT_EQ(values, (std::vector<float>{0.125f, 0.25f, 0.5f, 0.75f, 1}));

    engine::Toggle* toggle = nullptr;
    auto* mute = Watch<ToggleActionWatcher>("Mute", {600, 100, 80, 80}, &toggle);
    engine::Dropdown* dropdown = nullptr;
    auto* server = Watch<DropdownActionWatcher>("Server", {800, 100, 200, 60}, &dropdown);
    engine::RichDropdown* rich = nullptr;
    auto* zone = Watch<RichDropdownActionWatcher>("Zone", {1100, 100, 200, 60}, &rich);
    std::vector<std::string> seen;
    mute->Callback = [&](bool on) { seen.push_back(on ? "on" : "off"); };
    server->Callback = [&](int i) { seen.push_back("server " + std::to_string(i)); };
    zone->Callback = [&](int i) { seen.push_back("zone " + std::to_string(i)); };
    Tap({620, 120});
    Tap({620, 120});
    dropdown->AddOptions(std::vector<std::string>{"A", "B"});
    rich->AddOptions(std::vector<std::string>{"X", "Y"});
    // The dropdowns are changed from code here, and their callbacks run just as they do for the
    // toggle's taps.
    dropdown->SetValue(1);
    rich->SetValue(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"on", "off", "server 1", "zone 1"}));
}

TEST_F(EventWatchers, PointerAndDragNotificationsOfTheOwnObject) {
    std::vector<std::string> seen;
    // The returned callback copies the text pointer, since the parameter is gone once report
    // returns, but refers to the shared list. The pointers are to string literals, which live as
    // long as the program.
    auto report = [&](const char* what) { return [&seen, what] { seen.push_back(what); }; };
    engine::Rect rect{100, 100, 300, 300};
    OnPad<PointerEnterWatcher>("Enter", rect)->Callback = report("enter");
    auto* exit = OnPad<PointerExitWatcher>("Exit", {500, 100, 300, 300});
    std::vector<engine::Vector2> exits;
    exit->Callback = [&](engine::Vector2 p) { exits.push_back(p); };

    // The first position lies on the Enter picture, the second on the Exit picture, the third on
    // neither. Leaving the Enter picture adds nothing to seen, and the exit is reported with the
    // new position, not the last one inside.
    in->MouseMove({150, 150});
    Step();
    in->MouseMove({600, 150});
    Step();
    in->MouseMove({1000, 700});
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"enter"}));
    EXPECT_EQ(exits, (std::vector<engine::Vector2>{{1000, 700}})) << "the pointer's position as it leaves";

    engine::GameObject* pad = Widget<engine::Image>("Drag", {100, 500, 400, 400})->gameObject();
    pad->AddComponent<PointerDownWatcher>()->Callback = report("down");
    pad->AddComponent<PointerUpWatcher>()->Callback = report("up");
    pad->AddComponent<BeginDragWatcher>()->Callback = report("begin");
    pad->AddComponent<DragWatcher>()->Callback = report("drag");
    pad->AddComponent<EndDragWatcher>()->Callback = report("end");
    // Drops the "enter" from the first half, so the list holds the drag sequence alone.
    seen.clear();
    // Five watchers share one object and each gets its own notification. The first move yields
    // both begin and drag, the other two a drag each, and the lift reports up before end.
    Swipe(550, {150, 200, 250, 300});
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "begin", "drag", "drag", "drag", "up", "end"}));
}

TEST_F(EventWatchers, AnimationEventsThatCallTriggerEvent) {
    engine::Animator* animator = nullptr;
    auto* watcher = Watch<AnimatorEventWatcher>("Chest", {100, 100, 100, 100}, &animator);
    // The state carries two events; the watcher answers to the one named TriggerEvent and ignores
    // OnShake.
    engine::AnimatorState open{"Open", 0.5f, true, 1, {{0.25f, "TriggerEvent"}, {0.3f, "OnShake"}}};
    animator->SetLayers({{"Base", {open}, "Open"}});
    int calls = 0;
    watcher->Callback = [&] { ++calls; };
    // Sixty frames make one second, and the 0.5 s state runs twice in it, with one call per lap.
    Step(60);  // two laps
    EXPECT_EQ(calls, 2);
}

}  // namespace
