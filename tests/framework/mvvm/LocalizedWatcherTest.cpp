// The localised-text watcher and the script side of the watcher contract.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/assets/AssetTypes.h"
#include "framework/locale/LocaleTestKit.h"
#include "framework/locale/LocaleTypes.h"
#include "framework/locale/LocalizedText.h"
#include "framework/mvvm/MvvmTypes.h"
#include "framework/mvvm/ViewWatcherCollector.h"
#include "framework/mvvm/watcher/LocalizedTextWatcher.h"
#include "framework/mvvm/watcher/SliderValueWatcher.h"

using Vorlin::Locale::Localization;
using Vorlin::Locale::LocalizedText;
using namespace Vorlin::MVVM;
using namespace Vorlin::MVVM::Watcher;

namespace {

// Pushes values into a LocalizedTextWatcher and checks what the text component then shows: from
// C++ with strings and vectors, from Lua through the registered types, and on an object built out
// of a JSON template. Label() builds the watched object and leaves its text and label in the
// fixture, so the tests assert on rendered text and label state. Lua() fills the type registry and
// creates the script state on first use; the template parser takes that same registry. SetUp
// installs and selects the locale table first, because the pushed keys are looked up in it.
class LocalizedWatcherTest : public vtest::LocaleTest {
protected:
    void SetUp() override {
        LocaleTest::SetUp();
        InstallLocales({{"Locales/en.json", R"({"Orc": "Orc", "Pair": "{0} and {1}"})"}});
        Localization::SetLocaleCode("en");
    }
    void TearDown() override {
        // The script state goes before the base teardown runs, since a test may have left a
        // component as a global and Lua handlers inside it.
        lua.reset();
        LocaleTest::TearDown();
    }

    // A further call overwrites text and label, so they refer to the latest object made here.
    LocalizedTextWatcher* Label() {
        engine::GameObject* go = engine::GameObject::Create("Name");
        text = go->AddComponent<engine::Text>();
        label = go->AddComponent<LocalizedText>();
        auto* watcher = go->AddComponent<LocalizedTextWatcher>();
        // Without a Target a push throws std::logic_error, as the bare watcher at the end of the
        // first test shows.
        watcher->Target = label;
        return watcher;
    }
    // Registration runs in the first call; later calls return the same state, so globals set by
    // one chunk are still there for the next.
    engine::script::ScriptState& Lua() {
        if (!lua) {
            engine::RegisterEngineTypes(reg);
            Vorlin::RegisterAssetLoaderTypes(reg);
            Vorlin::Locale::RegisterLocaleTypes(reg);
            RegisterMvvmTypes(reg);
            reg.InstallComponentFactory();
            lua = std::make_unique<engine::script::ScriptState>(reg);
        }
        return *lua;
    }
    std::string Run(const std::string& code) { return Lua().DoString(code, "test").ToString(); }

    // Non-owning pointers to components of the object made by Label(); both are null until then.
    engine::Text* text = nullptr;
    LocalizedText* label = nullptr;
    // Declared before lua because members are destroyed in reverse order and the state is
    // constructed from this registry.
    engine::script::TypeRegistry reg;
    std::unique_ptr<engine::script::ScriptState> lua;
};

TEST_F(LocalizedWatcherTest, KeysAndTablesOfKeyAndArguments) {
    auto* watcher = Label();
    watcher->OnValueChanged(std::string("Orc"));
    EXPECT_EQ(text->text(), "Orc");

    // The first element is the key and the rest are the arguments: {0} takes bow and {1} takes
    // arrow.
    watcher->OnValueChanged(std::vector<std::string>{"Pair", "bow", "arrow"});
    EXPECT_EQ(text->text(), "bow and arrow");
    watcher->OnValueChanged(std::vector<std::string>{"Orc"});  // a key alone keeps the arguments
    ASSERT_TRUE(label->Args());
    EXPECT_EQ(*label->Args(), (std::vector<std::string>{"bow", "arrow"}));
    watcher->OnValueChanged(std::vector<std::string>{});  // no elements: nothing
    EXPECT_EQ(label->Key(), "Orc");

    // The same key twice renders once: an unfillable format logs once per render.
    label->SetArgs(std::vector<std::string>{"bow"});
    // Pair needs two arguments and has just [bow], so rendering it logs one failure. SetArgs came
    // while the key was still Orc, whose text has no placeholders, so it added no such line. A
    // second render would make the count 2.
    watcher->OnValueChanged(std::string("Pair"));
    watcher->OnValueChanged(std::string("Pair"));
    EXPECT_EQ(CountLines("Localize Pair with [bow] failed"), 1);

    auto* bare = engine::GameObject::Create("Bare")->AddComponent<LocalizedTextWatcher>();
    EXPECT_THROW(bare->OnValueChanged(std::string("Orc")), std::logic_error);
}

TEST_F(LocalizedWatcherTest, ScriptsWalkTheCollectedListAndBindBothWays) {
    engine::GameObject* panel = engine::GameObject::Create("Panel");
    auto* collector = panel->AddComponent<ViewWatcherCollector>();
    auto* watcher = Label();
    engine::GameObject* hpGo = engine::GameObject::Create("Hp", panel->transform());
    auto* slider = hpGo->AddComponent<engine::Slider>();
    // The object is off while the watcher is added and given its Target, so the watcher becomes
    // active with the slider already in place.
    hpGo->SetActive(false);
    auto* hp = hpGo->AddComponent<SliderValueWatcher>();
    hp->Target = slider;
    hpGo->SetActive(true);
    // The label's object is not a child of the panel; the list binds it by pointer. Neither
    // watcher has a Path of its own here, so the paths the script reads come from these entries.
    collector->WatcherBindList = {{watcher, "LocalizedText", "name"}, {hp, "Slider", "hp"}};
    Lua().SetGlobal("collector", static_cast<engine::Object*>(collector));

    // Collect(false) hands back the same list, while Collect(true) builds another. Indices run
    // from 0 to Count - 1. The handler is assigned before the push, so pushing 0.5 into the slider
    // comes back through it and ends up in got; the label watcher reports NotifyType 0 and takes
    // the table branch.
    EXPECT_EQ(Run(R"(
        local list = collector:Collect(false)
        local same = list == collector:Collect(false)
        local fresh = list ~= collector:Collect(true)
        local seen = {}
        local got = {}
        for i = 0, list.Count - 1 do
            local w = list:Get(i)
            seen[#seen + 1] = w.Path .. "=" .. w.NotifyType
            if w.NotifyType & Vorlin.MVVM.ViewWatcher.kNotifyViewChanged ~= 0 then
                w.OnViewChanged = function(v) got[#got + 1] = v end
                w:OnValueChanged(0.5)
            else
                w:OnValueChanged({"Pair", "bow", 2})
            end
        end
        local readBack = list:Get(1).OnViewChanged ~= nil
        return table.concat(seen, ",") .. "|" .. tostring(same) .. tostring(fresh) .. "|" .. table.concat(got, ",")
               .. "|" .. tostring(readBack)
    )"),
              "name=0,hp=1|truetrue|0.5|true");
    EXPECT_EQ(text->text(), "bow and 2") << "table elements become texts";
    // The method is fetched with a dot and given w by hand so that pcall can wrap it. The C++
    // exception arrives as an ordinary Lua error whose text names the watcher type and its object.
    EXPECT_EQ(Run(R"(
        local w = collector.gameObject:AddComponent(Vorlin.MVVM.Watcher.TextColorWatcher)
        local ok, err = pcall(w.OnValueChanged, w, Color(1, 0, 0, 1))
        return tostring(ok) .. " " .. err
    )"),
              "false TextColorWatcher on Panel has no Target");
}

TEST_F(LocalizedWatcherTest, TemplatesFillTheBindListAndTargets) {
    // Called for its side effect: the parser below needs the component types that Lua() registers
    // in reg.
    Lua();
    std::string error;
    // The collector refers to a child that stands further down in the same JSON, so the reference
    // has to be resolved after that child exists.
    auto tpl = engine::ObjectTemplate::Parse("panel", R"({
        "name": "Panel",
        "components": [{"type": "Vorlin.MVVM.ViewWatcherCollector",
                        "WatcherBindList": [{"watcher": {"ref": "Name", "component": "Vorlin.MVVM.Watcher.LocalizedTextWatcher"},
                                             "type": "LocalizedText", "path": "enemy.name"}]}],
        "children": [{"name": "Name", "components": [
            {"type": "Text"}, {"type": "Vorlin.Locale.LocalizedText"},
            {"type": "Vorlin.MVVM.Watcher.LocalizedTextWatcher", "Path": "old",
             "Target": {"ref": "Name", "component": "Vorlin.Locale.LocalizedText"}}]}]
    })",
                                             reg, error);
    ASSERT_TRUE(tpl) << error;
    engine::GameObject* go = engine::Instantiate(*tpl);
    auto list = go->GetComponent<ViewWatcherCollector>()->Collect(false);
    ASSERT_EQ(list->Count(), 1);
    auto* w = dynamic_cast<LocalizedTextWatcher*>(list->Get(0));
    ASSERT_NE(w, nullptr);
    // The path in the bind entry wins over the "old" that the watcher component carries.
    EXPECT_EQ(w->Path, "enemy.name");
    // This push would throw if the template had not resolved the watcher's Target as well.
    w->OnValueChanged(std::string("Orc"));
    EXPECT_EQ(go->transform()->Find("Name")->gameObject()->GetComponent<engine::Text>()->text(), "Orc");
}

}  // namespace
