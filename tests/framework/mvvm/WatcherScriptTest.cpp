// The watcher kinds as the scripts and the templates see them: names, notify types, overloads picked by the
// kind of the script value, delegates that read back, and a panel bound all three ways by a script.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WatcherTestKit.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/script/ScriptState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/FrameworkTypes.h"
#include "framework/mvvm/ViewWatcher.h"
#include "framework/mvvm/ViewWatcherCollector.h"

using namespace Vorlin::MVVM;

namespace {

// Checks the watcher kinds through the type registry and a Lua state instead of through their C++
// classes. One test makes each listed kind by its script name and compares its notify type and
// model marker. The other parses a JSON panel, lets a script collect its watchers and attach
// delegates, then pushes values from Lua and reads the widgets in C++, and the reverse. The Lua
// globals `vm`, `calls` and `w` live on between Run calls, so the steps of that test depend on
// their order. `panel` must be set before At is used.
class WatcherScriptTest : public vtest::WatcherTest {
protected:
    // Passes false so that the base registers nothing and installs no factory. The order here
    // matters: the framework types go into the registry first, then the component factory is
    // installed, and the script state is built on the filled registry last.
    WatcherScriptTest() : WatcherTest(false) {
        Vorlin::RegisterFrameworkTypes(reg);
        reg.InstallComponentFactory();
        lua = std::make_unique<engine::script::ScriptState>(reg);
    }
    // The script state was built on `reg`, so it goes while the base's registry and player still
    // exist.
    ~WatcherScriptTest() override { lua.reset(); }
    // Results are compared as text, so numbers and booleans come back as Lua prints them: true is
    // "true". Chunks that are run just for their effects ignore the result.
    std::string Run(const std::string& code) { return lua->DoString(code, "test").ToString(); }
    // The path is relative to `panel`, for example "Badge/Count" for a grandchild. It must exist,
    // because the result of Find is used without a null check.
    template <class T>
    T* At(const char* path) {
        return panel->transform()->Find(path)->gameObject()->GetComponent<T>();
    }

    std::unique_ptr<engine::script::ScriptState> lua;
    // The object made from the template, separate from the base fixture's own Panel(), under which
    // Child puts its objects.
    engine::GameObject* panel = nullptr;
};

TEST_F(WatcherScriptTest, EveryKindIsMadeByItsScriptNameWithItsNotifyType) {
    // `modelMarker` is held apart from `notify` because the model direction has no bit in the
    // notify type.
    struct Case {
        const char* type;
        int notify;
        bool modelMarker;
    };
    // A notify type of 0 does not imply the model marker: SliderMaxValueWatcher has neither. Two
    // of the kinds live directly under Vorlin rather than in the Watcher namespace, and their
    // script names must keep that shorter form.
    const Case cases[] = {
        {"Vorlin.MVVM.Watcher.ObjectActiveWatcher", 0, true},
        {"Vorlin.MVVM.Watcher.ObjectInactiveWatcher", 0, true},
        {"Vorlin.MVVM.Watcher.InvertedActiveWatcher", 0, true},
        {"Vorlin.MVVM.Watcher.MultipleActiveWatcher", 0, true},
        {"Vorlin.MVVM.Watcher.BehaviourEnableWatcher", 0, true},
        {"Vorlin.MVVM.Watcher.ChildActiveWatcher", 0, true},
        {"Vorlin.MVVM.Watcher.ChildCountWatcher", 0, true},
        {"Vorlin.MVVM.Watcher.ImageColorWatcher", 0, true},
        {"Vorlin.MVVM.Watcher.TextColorWatcher", 0, true},
        {"Vorlin.MVVM.Watcher.RichTextColorWatcher", 0, true},
        {"Vorlin.MVVM.Watcher.ImageFillWatcher", 0, true},
        {"Vorlin.MVVM.Watcher.LayoutElementPreferredWidthWatcher", 0, true},
        {"Vorlin.MVVM.Watcher.SliderMaxValueWatcher", 0, false},
        {"Vorlin.AnchoredPositionYWatcher", 0, true},
        {"Vorlin.SyncPositionWatcher", 0, true},
        {"Vorlin.MVVM.Watcher.DropdownOptionsWatcher", 0, true},
        {"Vorlin.MVVM.Watcher.RichDropdownOptionsWatcher", 0, true},
        {"Vorlin.MVVM.Watcher.AnimatorPlayWatcher", 0, true},
        {"Vorlin.MVVM.Watcher.NamedAnimationPlayWatcher", 0, true},
        {"Vorlin.MVVM.Watcher.ImageMaterialWatcher", 0, true},
        {"Vorlin.MVVM.Watcher.MaterialWatcher", 0, true},
        {"Vorlin.MVVM.Watcher.TextValueWatcher", 0, true},
        {"Vorlin.MVVM.Watcher.RichTextValueWatcher", 0, true},
        {"Vorlin.MVVM.Watcher.RedPointWatcher", 0, true},
        {"Vorlin.MVVM.Watcher.ButtonStateWatcher", 0, true},
        {"Vorlin.MVVM.Watcher.SliderValueWatcher", 1, true},
        {"Vorlin.MVVM.Watcher.ToggleValueWatcher", 1, true},
        {"Vorlin.MVVM.Watcher.DropdownValueWatcher", 1, true},
        {"Vorlin.MVVM.Watcher.RichDropdownValueWatcher", 1, true},
        {"Vorlin.MVVM.Watcher.InputFieldValueWatcher", 1, true},
        {"Vorlin.MVVM.Watcher.RichInputFieldValueWatcher", 1, true},
        {"Vorlin.MVVM.Watcher.ButtonClickWatcher", 2, false},
        {"Vorlin.MVVM.Watcher.ToggleActionWatcher", 2, false},
        {"Vorlin.MVVM.Watcher.SliderActionWatcher", 2, false},
        {"Vorlin.MVVM.Watcher.DropdownActionWatcher", 2, false},
        {"Vorlin.MVVM.Watcher.RichDropdownActionWatcher", 2, false},
        {"Vorlin.MVVM.Watcher.BeginDragWatcher", 2, false},
        {"Vorlin.MVVM.Watcher.DragWatcher", 2, false},
        {"Vorlin.MVVM.Watcher.EndDragWatcher", 2, false},
        {"Vorlin.MVVM.Watcher.PointerDownWatcher", 2, false},
        {"Vorlin.MVVM.Watcher.PointerEnterWatcher", 2, false},
        {"Vorlin.MVVM.Watcher.PointerUpWatcher", 2, false},
        {"Vorlin.MVVM.Watcher.PointerExitWatcher", 2, false},
        {"Vorlin.MVVM.Watcher.AnimatorEventWatcher", 2, false},
        {"Vorlin.MVVM.Watcher.NumberDanceWatcher", 0, true},
        {"Vorlin.MVVM.Watcher.LongNumberDanceWatcher", 0, true},
        {"Vorlin.MVVM.Watcher.MultiClickWatcher", 2, false},
        {"Vorlin.MVVM.Watcher.LongPressWatcher", 2, false},
        {"Vorlin.MVVM.Watcher.ContinuousLongPressWatcher", 2, false},
        {"Vorlin.MVVM.Watcher.LongTouchWatcher", 2, false},
    };
    for (const Case& c : cases) {
        // Made by name, through the installed factory, on a child of its own, so kinds cannot
        // disturb one another. A name that yields no watcher gives null and ends the test there,
        // with the name in the message.
        auto* w = dynamic_cast<ViewWatcher*>(Child("W")->AddComponent(c.type));
        ASSERT_NE(w, nullptr) << c.type;
        EXPECT_EQ(w->NotifyType(), c.notify) << c.type;
        // Asked by cast, since NotifyType cannot tell a kind with this marker from one without it.
        EXPECT_EQ(dynamic_cast<INotifyModelChanged*>(w) != nullptr, c.modelMarker) << c.type;
        // Builds a chunk such as "return Vorlin.DragWatcher ~= nil" from the listed name, so the
        // type must be reachable as a Lua global path as well as through the factory.
        EXPECT_EQ(Run(std::string("return ") + c.type + " ~= nil"), "true") << c.type;
    }
    // Joining the three values pins them in one go: Normal 1, Gray 2, Hidden 3. They must be
    // integers too, since a Lua float would print as "1.0".
    EXPECT_EQ(Run("local S = Vorlin.MVVM.Watcher.ButtonState return S.Normal .. S.Gray .. S.Hidden"), "123");
}

// A panel template with one watcher of each direction family, bound by a script as the binder does.
constexpr const char* kPanel = R"({
    "name": "Shop",
    "components": [{"type": "Vorlin.MVVM.ViewWatcherCollector", "WatcherBindList": [
        {"watcher": {"ref": "Gold", "component": "Vorlin.MVVM.Watcher.TextValueWatcher"}, "path": "gold"},
        {"watcher": {"ref": "Volume", "component": "Vorlin.MVVM.Watcher.SliderValueWatcher"}, "path": "volume"},
        {"watcher": {"ref": "Ok", "component": "Vorlin.MVVM.Watcher.ButtonClickWatcher"}, "path": "onOk"},
        {"watcher": {"ref": "Badge", "component": "Vorlin.MVVM.Watcher.RedPointWatcher"}, "path": "mail"},
        {"watcher": {"ref": "Servers", "component": "Vorlin.MVVM.Watcher.DropdownOptionsWatcher"}, "path": "servers"},
        {"watcher": {"ref": "Ok", "component": "Vorlin.MVVM.Watcher.ButtonStateWatcher"}, "path": "okState"},
        {"watcher": {"ref": "Power", "component": "Vorlin.MVVM.Watcher.RichTextColorWatcher"}, "path": "powerColor"},
        {"watcher": {"ref": "Power", "component": "Vorlin.MVVM.Watcher.LongNumberDanceWatcher"}, "path": "power"},
        {"watcher": {"ref": "Pad", "component": "Vorlin.MVVM.Watcher.PointerExitWatcher"}, "path": "onLeave"}]}],
    "children": [
        {"name": "Gold", "components": [{"type": "Text"},
            {"type": "Vorlin.MVVM.Watcher.TextValueWatcher", "Target": {"ref": "Gold", "component": "Text"}}]},
        {"name": "Volume", "components": [{"type": "Slider"},
            {"type": "Vorlin.MVVM.Watcher.SliderValueWatcher", "Target": {"ref": "Volume", "component": "Slider"}}]},
        {"name": "Ok", "components": [{"type": "Button"},
            {"type": "Vorlin.MVVM.Watcher.ButtonClickWatcher", "Target": {"ref": "Ok", "component": "Button"}},
            {"type": "Vorlin.MVVM.Watcher.ButtonStateWatcher", "Target": {"ref": "Ok", "component": "Button"}}]},
        {"name": "Badge", "components": [
            {"type": "Vorlin.MVVM.Watcher.RedPointWatcher", "Count": {"ref": "Badge/Count", "component": "Text"}}],
         "children": [{"name": "Count", "components": [{"type": "Text"}]}]},
        {"name": "Servers", "components": [{"type": "Dropdown"},
            {"type": "Vorlin.MVVM.Watcher.DropdownOptionsWatcher", "Target": {"ref": "Servers", "component": "Dropdown"}}]},
        {"name": "Power", "components": [{"type": "RichText"},
            {"type": "Vorlin.MVVM.Watcher.RichTextColorWatcher", "Target": {"ref": "Power", "component": "RichText"}},
            {"type": "Vorlin.MVVM.Watcher.LongNumberDanceWatcher", "FPS": 10, "MaxFadeCount": 4}]},
        {"name": "Pad", "components": [{"type": "Vorlin.MVVM.Watcher.PointerExitWatcher"}]}]
})";

TEST_F(WatcherScriptTest, AScriptBindsAPanelAllThreeWays) {
    std::string error;
    // The registry resolves the type names in the JSON. The template binds nine watchers on seven
    // children, because Ok and Power carry two each, and that is the 9 the script later reports.
    auto tpl = engine::ObjectTemplate::Parse("shop", kPanel, reg, error);
    ASSERT_TRUE(tpl) << error;
    // Assigned to the fixture's field, not a local, because At looks up its paths there.
    panel = engine::Instantiate(*tpl);
    ASSERT_NE(panel, nullptr);
    // Passed as the base type, yet the script can call Collect on it. The walk below counts from 0
    // to Count - 1, as the C++ list does and Lua tables do not, and files each watcher in `w`
    // under its path for the later chunks.
    lua->SetGlobal("collector", static_cast<engine::Object*>(panel->GetComponent<ViewWatcherCollector>()));

    // The binder's walk: delegates by notify type, read back as set.
    EXPECT_EQ(Run(R"lua(
        local VW = Vorlin.MVVM.ViewWatcher
        vm, calls, w = {}, {}, {}
        local list = collector:Collect(false)
        local readBack = true
        for i = 0, list.Count - 1 do
            local watcher = list:Get(i)
            w[watcher.Path] = watcher
            if watcher.NotifyType & VW.kNotifyViewChanged ~= 0 then
                local f = function(v) vm[watcher.Path] = v end
                watcher.OnViewChanged = f
                readBack = readBack and watcher.OnViewChanged == f
            end
            if watcher.NotifyType & VW.kNotifyWidgetAction ~= 0 then
                local f = function(...)
                    local args = {}
                    for _, v in ipairs({...}) do
                        args[#args + 1] = type(v) == "userdata" and v.x .. "," .. v.y or tostring(v)
                    end
                    calls[#calls + 1] = watcher.Path .. "(" .. table.concat(args, ",") .. ")"
                end
                watcher.Callback = f
                readBack = readBack and watcher.Callback == f
            end
        end
        return tostring(readBack) .. " " .. list.Count
    )lua"),
              "true 9");

    // Model to view, each overload picked by the kind of the value.
    Run(R"lua(
        w.gold:OnValueChanged(1234567)
        w.volume:OnValueChanged(0.25)
        w.mail:OnValueChanged(7)
        w.servers:OnValueChanged({"North", "South", nil, "East"})
        w.okState:OnValueChanged(Vorlin.MVVM.Watcher.ButtonState.Hidden)
        w.powerColor:OnValueChanged(Color32(255, 0, 0, 255))
        w.power:OnValueChanged(9000000000)
    )lua");
    // The numeric overload groups digits in threes with spaces, so 1234567 becomes "1 234 567".
    EXPECT_EQ(At<engine::Text>("Gold")->text(), "1 234 567");
    auto* dropdown = At<engine::Dropdown>("Servers");
    // The script passes four slots with nil in the third, so "East" is dropped along with the gap.
    ASSERT_EQ(dropdown->options().size(), 2u) << "the array part up to its first gap";
    EXPECT_EQ(dropdown->options()[1].text, "South");
    // The Hidden state switches off the whole object, not just the button component, which matters
    // for the click further down.
    EXPECT_FALSE(panel->transform()->Find("Ok")->gameObject()->activeSelf());
    auto* power = At<engine::RichText>("Power");
    // Color32 channels run from 0 to 255, so 255, 0, 0, 255 arrives as 1, 0, 0, 1.
    EXPECT_EQ(power->color(), (engine::Color{1, 0, 0, 1}));
    // Nine billion does not fit in 32 bits, so this also shows that the value stays 64-bit on its
    // way from Lua. The first push is shown at once, without counting up, as no frame has been
    // stepped yet.
    EXPECT_EQ(power->text(), "9 000 000 000");
    EXPECT_EQ(At<engine::Text>("Badge/Count")->text(), "7");

    // The same watchers now get other kinds of value: text where a number was, a boolean where a
    // count was, nil where a table was. The last line raises the power by 400, which starts the
    // counting because an earlier value exists.
    Run(R"lua(
        w.gold:OnValueChanged("sold out")
        w.mail:OnValueChanged(true)
        w.mail:ChangeText("new")
        w.servers:OnValueChanged(nil)
        w.power:OnValueChanged(9000000400)
    )lua");
    EXPECT_EQ(At<engine::Text>("Gold")->text(), "sold out");
    // ChangeText ran after the boolean push, so its text replaces whatever the badge showed
    // before.
    EXPECT_EQ(At<engine::Text>("Badge/Count")->text(), "new");
    EXPECT_TRUE(dropdown->options().empty()) << "an absent table empties the list";
    // One frame of 0.1 seconds is one step at the template's FPS of 10. With MaxFadeCount 4 the
    // difference of 400 is split into steps of 100, so the text stands at 9000000100 and has not
    // reached the target.
    Frames(1, 0.1f);
    EXPECT_EQ(power->text(), "9 000 000 100") << "four steps at ten a second";

    // View to model and widget actions.
    At<engine::Slider>("Volume")->SetValue(0.75f);
    // Undoes the Hidden push from earlier, so that the click lands on an active button.
    panel->transform()->Find("Ok")->gameObject()->SetActive(true);
    // The click passes no arguments to the delegate, so its entry in `calls` is "onOk()".
    At<engine::Button>("Ok")->Click();
    // The handler is called directly with a made-up event, so no pointer input has to be
    // simulated. The delegate receives the position, which the script writes as x and y joined by
    // a comma.
    Run(R"lua(
        local e = PointerEventData()
        e.position = Vector2(12, 34)
        w.onLeave:OnPointerExit(e)
    )lua");
    // The coordinates print as 12.0 and 34.0 because vector fields are floats in Lua. The entries
    // stand in the order in which the actions happened.
    EXPECT_EQ(Run("return vm.volume .. ' ' .. table.concat(calls, ' ')"), "0.75 onOk() onLeave(12.0,34.0)");

    // Script errors: a bad push raises to the caller; a failing delegate is logged.
    EXPECT_EQ(Run(R"lua(
        local ok = pcall(w.gold.OnValueChanged, w.gold, {})
        return tostring(ok)
    )lua"),
              "false");
    // Assigning replaces the recording delegate from the walk, so the next click reaches just this
    // function.
    Run("w.onOk.Callback = function() error('handler broke') end");
    // The Lua error must not escape from Click as a C++ exception, or the test would end here.
    At<engine::Button>("Ok")->Click();
    EXPECT_EQ(CountLines("handler broke"), 1);
    // Assigning nil removes the delegate, and reading it back must give nil rather than an empty
    // wrapper.
    Run("w.onOk.Callback = nil");
    EXPECT_EQ(Run("return tostring(w.onOk.Callback)"), "nil");
}

}  // namespace
