// Watchers that hand the pushed value to another component: the script instance of the object's script
// component, and the key and arguments of the localised text and image.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/FrameworkTypes.h"
#include "framework/locale/LocaleTestKit.h"
#include "framework/locale/LocalizedImage.h"
#include "framework/locale/LocalizedText.h"
#include "framework/lua/LuaBehaviour.h"
#include "framework/lua/LuaManager.h"
#include "framework/mvvm/watcher/LocalizedImageWatcher.h"
#include "framework/mvvm/watcher/LocalizedTextArgsWatcher.h"
#include "framework/mvvm/watcher/LocalizedTextWatcher.h"
#include "framework/mvvm/watcher/LuaBehaviourWatcher.h"

using engine::script::LuaRef;
using Vorlin::LuaBehaviour;
using Vorlin::LuaManager;
using Vorlin::Locale::Localization;
using Vorlin::Locale::LocalizedText;
using namespace Vorlin::MVVM::Watcher;

namespace {

// Sends values through watchers into script instances and localised components, mostly by running
// Lua snippets in the script manager's environment. SetUp installs the locale table, registers the
// framework types, marks the manager ready and preloads three small Lua modules. ScriptWatcher()
// then builds an object and publishes its watcher and script component as the globals w and b,
// which the snippets use. Results come back as a string returned from Lua, as component state or
// as counted log lines.
class ScriptWatcherTest : public vtest::LocaleTest {
protected:
    void SetUp() override {
        LocaleTest::SetUp();
        InstallLocales({{"Locales/en.json", R"({"Orc": "Orc", "Pair": "{0} and {1}", "Gold": "{0} gold",
                                                "Flag": "Assets/UI/flag_en.png"})"}});
        Localization::SetLocaleCode("en");
        Vorlin::RegisterFrameworkTypes(reg);
        reg.InstallComponentFactory();
        LuaManager::Instance()->Ready = true;
        // A module in the component form; its instance keeps what it is pushed.
        Env().DoString(R"(
            package.preload["ui.Item"] = function()
                local M = {} M.__index = M
                function M:Initialize() end
                function M:OnValueChanged(v) self.got = v; self.kind = math.type(v) or type(v) end
                return function() return setmetatable({}, M) end
            end
            package.preload["ui.Mute"] = function()
                return function() return { OnValueChanged = 3 } end
            end
            package.preload["ui.Angry"] = function()
                return function() return { OnValueChanged = function() error("no thanks") end } end
            end)");
    }
    void TearDown() override {
        // The manager is reached through a static accessor, so without this its Ready flag, the
        // preloaded modules and the globals could carry over into the next test.
        engine::Object::DestroyImmediate(LuaManager::Instance()->gameObject());
        LocaleTest::TearDown();
    }

    engine::script::ScriptState& Env() { return *LuaManager::Instance()->LuaEnv(); }
    // The result is compared as text, so an integer 7 in Lua reads as "7".
    std::string Eval(const std::string& code) { return Env().DoString(code).ToString(); }

    /// A watcher on a new object "<name>", beside a script component running `script` unless that is null.
    LuaBehaviourWatcher* ScriptWatcher(const std::string& name, const char* script) {
        engine::GameObject* go = engine::GameObject::Create(name);
        // Null and an empty string differ: null leaves the script component out, while "" adds one
        // that names no script. The failure test relies on both.
        if (script) go->AddComponent<LuaBehaviour>()->Script = script;
        auto* watcher = go->AddComponent<LuaBehaviourWatcher>();
        // Both globals are overwritten by the next call, so a snippet sees the latest object. With
        // a null script there is no component for b to refer to.
        Env().SetGlobal("w", static_cast<engine::Object*>(watcher));
        Env().SetGlobal("b", static_cast<engine::Object*>(go->GetComponent<LuaBehaviour>()));
        return watcher;
    }

    engine::script::TypeRegistry reg;
};

TEST_F(ScriptWatcherTest, ScriptWatcherHandsEveryKindToTheInstanceAndTheVeryTable) {
    auto* watcher = ScriptWatcher("Item", "ui.Item");
    EXPECT_EQ(watcher->NotifyType(), 0);
    struct Case {
        const char* push;
        const char* seen;
    };
    // The push and the read-back share one chunk. The number 42 has to arrive as an integer, since
    // a float would report its kind as float.
    for (const Case& c :
         {Case{"true", "true boolean"}, Case{"42", "42 integer"}, Case{"'hi'", "hi string"}}) {
        EXPECT_EQ(Eval(std::string("w:OnValueChanged(") + c.push +
                       ") local i = b.ScriptInstance return tostring(i.got) .. ' ' .. i.kind"),
                  c.seen)
            << c.push;
    }
    // rawequal ignores metamethods, so true means the instance holds this very table and not a
    // copy with equal contents.
    EXPECT_EQ(Eval("local t = {1, 2} w:OnValueChanged(t) return tostring(rawequal(b.ScriptInstance.got, t))"),
              "true");

    // From client code: the table a script made reaches the script as that table.
    LuaRef table = Env().DoString("T = {x = 1} return T");
    watcher->OnValueChanged(table);
    // Pushing 7 in between replaces the stored table, so the last check cannot pass on what the
    // first push left behind.
    watcher->OnValueChanged(int64_t{7});
    EXPECT_EQ(Eval("return b.ScriptInstance.got"), "7");
    watcher->OnValueChanged(table);
    EXPECT_EQ(Eval("return tostring(rawequal(b.ScriptInstance.got, T))"), "true");
}

TEST_F(ScriptWatcherTest, ScriptWatcherFailures) {
    // No instance (the component names no script) and a member that is no function: logged, dropped.
    auto* none = ScriptWatcher("NoScript", "");
    none->OnValueChanged(true);
    EXPECT_EQ(CountLines("LuaBehaviour on NoScript has no scriptInstance"), 1);
    auto* mute = ScriptWatcher("Mute", "ui.Mute");
    mute->OnValueChanged(std::string("x"));
    EXPECT_EQ(CountLines("LuaBehaviour on Mute not implement OnValueChanged"), 1);

    // The script's own error and a missing script component reach the caller.
    auto* angry = ScriptWatcher("Angry", "ui.Angry");
    EXPECT_THROW(angry->OnValueChanged(true), engine::script::ScriptError);
    // The error crosses from Lua into C++ and back out to pcall. The text is searched rather than
    // compared because error() puts the position in front of the message.
    EXPECT_EQ(Eval("local ok, e = pcall(w.OnValueChanged, w, 1) return tostring(ok) .. ' ' .. "
                   "tostring(e:find('no thanks') ~= nil)"),
              "false true");
    // A missing script component throws, whereas a component without an instance merely logs.
    auto* bare = ScriptWatcher("Bare", nullptr);
    EXPECT_THROW(bare->OnValueChanged(true), std::logic_error);
}

TEST_F(ScriptWatcherTest, LocalizedPushesTable) {
    engine::GameObject* go = engine::GameObject::Create("Label");
    auto* text = go->AddComponent<engine::Text>();
    auto* label = go->AddComponent<LocalizedText>();
    auto* keys = go->AddComponent<LocalizedTextWatcher>();
    auto* args = go->AddComponent<LocalizedTextArgsWatcher>();
    // Both watchers drive the same label: one sets the key and, if given, the arguments; the other
    // sets the arguments alone.
    keys->Target = label;
    args->Target = label;
    Env().SetGlobal("keys", static_cast<engine::Object*>(keys));
    Env().SetGlobal("args", static_cast<engine::Object*>(args));

    struct Case {
        const char* push;   // Lua statements
        const char* text;   // shown afterwards
        int failedRenders;  // "Localize ... failed" lines so far: one per render of an unfillable text
    };
    // The rows run in order on one label, so each starts from the state the previous one left.
    // Gold uses just {0}, so after the first row it shows bow and ignores arrow. The push of {'x'}
    // leaves one argument, which is why Pair then fails on {1} and shows its raw format in red. An
    // empty argument list renders the raw format without the colour and without a failure line.
    const Case cases[] = {
        {"keys:OnValueChanged({'Pair', 'bow', 'arrow'})", "bow and arrow", 0},
        {"keys:OnValueChanged({'Gold'})", "bow gold", 0},  // the key alone keeps the arguments
        {"args:OnValueChanged(1000)", "1000 gold", 0},     // plain digits, no grouping
        {"args:OnValueChanged('many')", "many gold", 0},
        {"args:OnValueChanged({'a', 2})", "a gold", 0},
        {"args:OnValueChanged({'x'})", "x gold", 0},
        {"keys:OnValueChanged('Pair')", "<color=red>{0} and {1}</color>", 1},  // one argument short
        {"keys:OnValueChanged('Pair')", "<color=red>{0} and {1}</color>", 1},  // the same key: no render
        {"args:OnValueChanged({})", "{0} and {1}", 1},                         // cleared and rendered
        {"args:OnValueChanged(nil)", "{0} and {1}", 1},                        // absent: nothing
    };
    for (const Case& c : cases) {
        Env().DoString(c.push);
        EXPECT_EQ(text->text(), c.text) << c.push;
        // The count covers the whole test so far, so the 1 in the later rows means no further
        // failure was logged.
        EXPECT_EQ(CountLines("Localize Pair with"), c.failedRenders) << c.push;
    }
    // Present but empty: the {} push stored an empty list, and the nil push after it did not
    // remove that.
    ASSERT_TRUE(label->Args());
    EXPECT_TRUE(label->Args()->empty());

    // The object does carry a LocalizedText, yet the push throws: the watcher does not look for a
    // target by itself.
    auto* bare = go->AddComponent<LocalizedTextArgsWatcher>();
    EXPECT_THROW(bare->OnValueChanged(int64_t{1}), std::logic_error);
}

TEST_F(ScriptWatcherTest, LocalizedImageKey) {
    engine::GameObject* go = engine::GameObject::Create("Flag");
    go->AddComponent<engine::Image>();
    auto* image = go->AddComponent<Vorlin::Locale::LocalizedImage>();
    auto* watcher = go->AddComponent<LocalizedImageWatcher>();
    watcher->Target = image;
    watcher->OnValueChanged("Flag");
    // The image keeps the key it was pushed, while SpriteKey() holds the path that the en table
    // gives for it.
    EXPECT_EQ(image->Key(), "Flag");
    EXPECT_EQ(image->SpriteKey(), "Assets/UI/flag_en.png");
    auto* bare = go->AddComponent<LocalizedImageWatcher>();
    EXPECT_THROW(bare->OnValueChanged("Flag"), std::logic_error);
}

}  // namespace
