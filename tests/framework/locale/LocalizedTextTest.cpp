/*
 * Checks how a localized label turns its key and arguments into the text of the label component
 * beside it. Each test puts the component on a new object, loads a locale and changes the key, the
 * arguments, the enabled state or the locale. The result is read from the text component, and from
 * the log where a render is expected to fail. The number of listeners on the locale event shows
 * which labels are still subscribed.
 */
#include <gtest/gtest.h>

#include "LocaleTestKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "framework/locale/LocalizedText.h"

using Vorlin::Locale::Localization;
using Vorlin::Locale::LocalizedText;

namespace {

class LocalizedTextTest : public vtest::LocaleTest {
protected:
    void SetUp() override {
        LocaleTest::SetUp();
        InstallLocales(
            {{"Locales/en.json", R"({"Title": "Castle", "Pair": "{0} and {1}", "Plain": "{0} stays"})"},
             {"Locales/de.json", R"({"Title": "Burg"})"}});
    }

    /// A label object with a plain text and the localised text on it.
    std::pair<engine::Text*, LocalizedText*> Label(const char* name = "Label") {
        engine::GameObject* go = engine::GameObject::Create(name);
        auto* text = go->AddComponent<engine::Text>();
        return {text, go->AddComponent<LocalizedText>()};
    }
};

TEST_F(LocalizedTextTest, RendersKeysMissingKeysAndTheEmptyKey) {
    auto [text, label] = Label();
    Localization::SetLocaleCode("en");
    struct Case {
        const char* key;
        const char* shown;
    };
    // A missing key is shown in brackets so that it stands out on screen, and an empty key becomes
    // "[UNKNOWN]". "Plain" keeps its {0} because a label without arguments is not formatted.
    const Case cases[] = {{"Title", "Castle"}, {"Nope", "[Nope]"}, {"", "[UNKNOWN]"}, {"Plain", "{0} stays"}};
    for (const Case& c : cases) {
        label->SetKey(c.key);
        EXPECT_EQ(text->text(), c.shown) << c.key;
    }
    // Sets the key and the arguments together; setting them one after the other would render a
    // state in between.
    label->Format("Pair", std::vector<std::string>{"bow", "arrow"});
    EXPECT_EQ(text->text(), "bow and arrow");
}

TEST_F(LocalizedTextTest, ShowsNothingUntilTheFirstLoadThenFollowsTheLocale) {
    auto [text, label] = Label();
    text->SetText("placeholder from the scene");
    label->SetKey("Title");
    EXPECT_EQ(text->text(), "");  // no dictionary: cleared

    Localization::SetLocaleCode("en");
    EXPECT_EQ(text->text(), "Castle");
    Localization::SetLocaleCode("de");
    EXPECT_EQ(text->text(), "Burg");
}

TEST_F(LocalizedTextTest, OnlyEnabledLabelsFollowLocaleChanges) {
    Localization::SetLocaleCode("en");
    auto [onText, on] = Label("On");
    auto [offText, off] = Label("Off");
    on->SetKey("Title");
    off->SetKey("Title");
    // Disabling leaves the last text in place, which is why "Castle" is still there after the
    // change to German.
    off->SetEnabled(false);

    Localization::SetLocaleCode("de");
    EXPECT_EQ(onText->text(), "Burg");
    EXPECT_EQ(offText->text(), "Castle");
    off->SetEnabled(true);  // renders at once when enabled again
    EXPECT_EQ(offText->text(), "Burg");

    off->gameObject()->SetActive(false);  // an inactive object does not follow either
    Localization::SetLocaleCode("en");
    EXPECT_EQ(offText->text(), "Burg");
    // Only the first label is still subscribed: switching off the component or its object removes
    // the listener instead of skipping it at each call.
    EXPECT_EQ(Localization::OnLocalize().Count(), 1u);
}

TEST_F(LocalizedTextTest, FormatFailureShowsRedTextAndLogsEachRender) {
    Localization::SetLocaleCode("en");
    auto [text, label] = Label();
    label->SetKey("Pair");
    const std::vector<std::string> one{"bow"};
    // One argument for two placeholders cannot be formatted, so the label shows the raw text in
    // red. The log line names the key and the arguments, which are what is needed to find the bad
    // call.
    label->SetArgs(one);
    EXPECT_EQ(text->text(), "<color=red>{0} and {1}</color>");
    EXPECT_EQ(CountLines("Localize Pair with [bow] failed"), 1);

    label->SetArgs(one);  // the same arguments again render again
    EXPECT_EQ(CountLines("Localize Pair with [bow] failed"), 2);
    // Setting the key that is already there is skipped, so the failure count stays at 2. SetArgs
    // makes no such comparison.
    label->SetKey("Pair");  // the same key does not
    EXPECT_EQ(CountLines("Localize Pair with [bow] failed"), 2);

    // The third argument has no placeholder and is ignored; only too few arguments count as a
    // failure.
    label->SetArgs(std::vector<std::string>{"a", "b", "c"});
    EXPECT_EQ(text->text(), "a and b");
    label->SetArgs(std::vector<std::string>{});  // empty arguments: the text as it is
    EXPECT_EQ(text->text(), "{0} and {1}");
}

TEST_F(LocalizedTextTest, WritesTheRichLabelWhenThereIsNoPlainOne) {
    Localization::SetLocaleCode("en");
    engine::GameObject* root = engine::GameObject::Create("Canvas");
    // The parent makes the path in the log line "Canvas/Tip", so the message can be traced to one
    // object in the scene.
    engine::GameObject* go = engine::GameObject::Create("Tip", root->transform());
    auto* label = go->AddComponent<LocalizedText>();  // renders once when enabled
    label->SetKey("Title");
    // One line comes from the render on enabling and one from setting the key, since neither finds
    // a label to write to.
    EXPECT_EQ(CountLines("LocalizedText Canvas/Tip require"), 2);

    auto* rich = go->AddComponent<engine::RichText>();  // looked for again at the
                                                        // next write
    label->SetKey("Pair");
    // Without arguments the placeholders stay as they are, and the count below stays at 2 because
    // this write found its label.
    EXPECT_EQ(rich->text(), "{0} and {1}");
    EXPECT_EQ(CountLines("LocalizedText Canvas/Tip require"), 2);
}

TEST_F(LocalizedTextTest, ADestroyedLabelIsNotCalled) {
    Localization::SetLocaleCode("en");
    auto [text, label] = Label();
    label->SetKey("Title");
    engine::Object::Destroy(text->gameObject());
    // The step lets the destruction take effect before the listeners are counted. A listener left
    // behind would be called on a dead component by the locale change below.
    player.Step(0.02f);
    EXPECT_EQ(Localization::OnLocalize().Count(), 0u);
    Localization::SetLocaleCode("de");  // nothing left to call
}

}  // namespace
