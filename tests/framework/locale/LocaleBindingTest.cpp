/*
 * Runs Lua snippets and an object template against the localization types, to check that scripts
 * and prefabs reach the same state as C++ callers. The fixture installs one English locale,
 * registers the engine, asset and locale types in one registry, and builds the script state on it.
 * Scripts then read texts, change the locale and set component properties, and the tests look at
 * the returned strings or at the label's text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LocaleTestKit.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "framework/assets/AssetTypes.h"
#include "framework/locale/LocaleTypes.h"

using Vorlin::Locale::Localization;

namespace {

class LocaleBinding : public vtest::LocaleTest {
protected:
    void SetUp() override {
        LocaleTest::SetUp();
        InstallLocales({{"Locales/en.json", R"({"Title": "Castle", "Pair": "{0} and {1}"})"}});
        engine::RegisterEngineTypes(reg);
        Vorlin::RegisterAssetLoaderTypes(reg);
        Vorlin::Locale::RegisterLocaleTypes(reg);
        reg.InstallComponentFactory();
        // Built last, once the types are in the registry that it is given.
        lua = std::make_unique<engine::script::ScriptState>(reg);
    }
    void TearDown() override {
        // The script state goes first, while the registry and the localization state its scripts
        // worked with are still there.
        lua.reset();
        LocaleTest::TearDown();
    }
    std::string Run(const std::string& code) { return lua->DoString(code, "test").ToString(); }

    engine::script::TypeRegistry reg;
    std::unique_ptr<engine::script::ScriptState> lua;
};

TEST_F(LocaleBinding, ScriptsReadTextsChangeTheLocaleAndDriveLabels) {
    // The script packs its results into one string so that a single comparison covers them. The
    // change count is 1 because setting "en" a second time loads nothing, and LocaleCode reads
    // back "zh-hans" although "en" was set.
    EXPECT_EQ(Run(R"(
        local L = Vorlin.Locale.Localization
        local changes = 0
        L.OnLocalize:Add(function() changes = changes + 1 end)
        local before = L.Ready
        L.LocaleCode = "en"
        L.LocaleCode = "en"
        local ok, title = L.TryGet("Title")
        local missing = L.TryGet("Nope")
        return table.concat({tostring(before), L.LocaleCode, changes, tostring(ok), title, tostring(missing),
                             tostring(L.Get("Nope")), L.Get("Pair", {"bow", "arrow"}),
                             Vorlin.Locale.LocaleCode.GetCode(6), L.LocaleFile("en")}, "|")
    )"),
              "false|zh-hans|1|true|Castle|false|nil|bow and arrow|zh-CN|Locales/en.json");

    // A missing key or unfillable arguments raise a script error.
    EXPECT_EQ(Run(R"(return tostring(pcall(Vorlin.Locale.Localization.Get, "Nope", {"x"})))"), "false");
    // "Pair" needs two arguments and gets one, so the call fails inside pcall, which returns
    // false.
    EXPECT_EQ(Run(R"(return tostring(pcall(Vorlin.Locale.Localization.Get, "Pair", {"x"})))"), "false");

    engine::GameObject* go = engine::GameObject::Create("Label");
    auto* text = go->AddComponent<engine::Text>();
    go->AddComponent("Vorlin.Locale.LocalizedText");
    lua->SetGlobal("go", go);
    Run(R"(go:GetComponent(Vorlin.Locale.LocalizedText).Key = "Title")");
    EXPECT_EQ(text->text(), "Castle");
    Run(R"(go:GetComponent(Vorlin.Locale.LocalizedText):Format("Pair", {"a", "b"}))");
    EXPECT_EQ(text->text(), "a and b");
    // Key is "Pair" because the Format call before it stored its key. Lua tables count from 1, so
    // Args[2] is "d".
    EXPECT_EQ(Run(R"(
        local t = go:GetComponent(Vorlin.Locale.LocalizedText)
        t.Args = {"c", "d"}
        return t.Key .. " " .. t.Args[2]
    )"),
              "Pair d");
    EXPECT_EQ(text->text(), "c and d");
}

TEST_F(LocaleBinding, TemplatesSetTheKeyBeforeTheLabelExists) {
    Localization::SetLocaleCode("en");
    std::string error;
    // The template lists LocalizedText before Text, so the key is set while the object has no
    // label to write to. The text must still appear once the object is complete, and no line about
    // a missing label may be logged.
    auto tpl =
        engine::ObjectTemplate::Parse("Assets/Prefabs/Title.prefab", R"({"name": "Title", "components": [
        {"type": "Vorlin.Locale.LocalizedText", "Key": "Title"}, {"type": "Text"}]})",
                                      reg, error);
    ASSERT_TRUE(tpl) << error;
    engine::GameObject* go = engine::Instantiate(*tpl);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetComponent<engine::Text>()->text(), "Castle");
    EXPECT_EQ(CountLines("require Text/RichText"), 0);
}

}  // namespace
