/*
 * Checks the dictionary behind the localized texts: which file a code loads, when listeners are
 * called, what a failed load leaves untouched and how lookups behave. Tests install small locale
 * files as packages, call SetLocaleCode or Reload, and then read back the loaded code, the texts,
 * the log lines and the number of change events. The last test puts the shipped locale files
 * through the same path, with the keys that the package notices use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "LocaleTestKit.h"
#include "framework/core/Format.h"
#include "framework/locale/LocaleCode.h"

using Vorlin::Locale::LocaleCode;
using Vorlin::Locale::Localization;

namespace {

class LocalizationTest : public vtest::LocaleTest {
protected:
    void SetUp() override {
        LocaleTest::SetUp();
        InstallLocales({{"Locales/en.json", R"({"Hello": "Hi", "Greet": "Hi {0}, {1}!", "Empty": ""})"},
                        {"Locales/zh-hans.json", R"({"Hello": "你好"})"}});
        // Counts the change events, which come only after a successful load, so an unchanged count
        // shows that a load was skipped or failed.
        Localization::OnLocalize().Add([this] { ++raised; });
    }
    int raised = 0;
};

// Needs no packages, so it does without the fixture. Numbers outside the table, such as 42, 1000
// and -1, give an empty code rather than an error.
TEST(LocaleCodeTable, CodesBySystemLanguage) {
    const std::pair<int, const char*> cases[] = {{0, "af"},  {6, "zh-CN"},    {10, "en"},      {31, "hr"},
                                                 {39, "vi"}, {40, "zh-hans"}, {41, "zh-hant"}, {42, ""},
                                                 {1000, ""}, {-1, ""}};
    for (auto [language, code] : cases)
        EXPECT_EQ(LocaleCode::GetCode(language), code) << language;
}

TEST_F(LocalizationTest, LoadsOnCodeChangeAndAlwaysAnswersSimplifiedChinese) {
    EXPECT_FALSE(Localization::Ready());
    EXPECT_EQ(Localization::Get("Hello"), std::nullopt);
    EXPECT_EQ(Localization::LocaleFile("zh-CN"), "Locales/zh-CN.json");

    Localization::SetLocaleCode("en");
    EXPECT_TRUE(Localization::Ready());
    EXPECT_EQ(raised, 1);
    // GetLocaleCode does not tell which locale is loaded: it says "zh-hans" while the texts are
    // English. LoadedCode gives the real one.
    EXPECT_EQ(Localization::GetLocaleCode(), "zh-hans");
    EXPECT_EQ(Localization::Get("Hello"), "Hi");
    // A key with an empty text is found and gives "", unlike a missing key, which gives nullopt.
    EXPECT_EQ(Localization::Get("Empty"), "");

    Localization::SetLocaleCode("en");  // the stored code is "en": no reload
    EXPECT_EQ(raised, 1);
    Localization::SetLocaleCode("zh-hans");
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(Localization::Get("Hello"), "你好");
    EXPECT_EQ(Localization::Get("Greet"), std::nullopt);  // the old dictionary is replaced, not merged
    EXPECT_EQ(CountLines("Load locale file"), 0);
}

TEST_F(LocalizationTest, MissingFileKeepsTheLoadedLocale) {
    Localization::SetLocaleCode("fr");
    EXPECT_EQ(CountLines("Load locale file Locales/fr.json failed"), 1);
    EXPECT_FALSE(Localization::Ready());
    EXPECT_EQ(raised, 0);

    Localization::SetLocaleCode("en");
    // The second failure is logged again, so a code that failed is tried anew and not remembered
    // as the current one. The English dictionary stays in use and no event is raised.
    Localization::SetLocaleCode("fr");
    EXPECT_EQ(CountLines("Load locale file Locales/fr.json failed"), 2);
    EXPECT_EQ(Localization::LoadedCode(), "en");
    EXPECT_EQ(Localization::Get("Hello"), "Hi");
    EXPECT_EQ(raised, 1);
}

TEST_F(LocalizationTest, ReloadReadsTheLoadedCodeAgain) {
    Localization::Reload();  // nothing loaded yet: the empty code's file
    EXPECT_EQ(CountLines("Load locale file Locales/.json failed"), 1);

    Localization::SetLocaleCode("en");
    // A package update brings new texts for the same code.
    InstallLocales({{"Locales/en.json", R"({"Hello": "Hello again"})"}});
    // SetLocaleCode("en") would be skipped here because "en" is already loaded, so only Reload
    // brings in the new texts. The events add up to 2: the first load of "en" and this one, with
    // none for the failed reload above.
    Localization::Reload();
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(Localization::Get("Hello"), "Hello again");
}

TEST_F(LocalizationTest, ContentThatIsNotAFlatObjectOfTextsFailsLikeAMissingFile) {
    // Only one complete object whose values are all strings is accepted. Numbers, null and
    // booleans are not converted, and text after the closing brace spoils the whole file.
    const char* bad[] = {
        "not json",
        R"(["Hello", "Hi"])",
        R"("Hello")",
        R"({"Hello": {"nested": "x"}})",
        R"({"Hello": ["x"]})",
        R"({"Hello": 1})",
        R"({"Hello": null})",
        R"({"Hello": true})",
        R"({"Hello": "Hi"} {"Other": "x"})",
        R"({"Hello": "Hi")",
        "",
    };
    Localization::SetLocaleCode("en");
    for (const char* content : bad) {
        InstallLocales({{"Locales/en.json", R"({"Hello": "Hi"})"}, {"Locales/xx.json", content}});
        // Clears the lines of earlier passes so that exactly one failure is expected for each
        // content.
        ClearLines();
        Localization::SetLocaleCode("xx");
        EXPECT_EQ(CountLines("Load locale file Locales/xx.json failed"), 1) << content;
        EXPECT_EQ(Localization::LoadedCode(), "en") << content;
        EXPECT_EQ(Localization::Get("Hello"), "Hi") << content;
    }
    // Still 1, from the first load of "en": none of the 11 failed attempts raised the event.
    EXPECT_EQ(raised, 1);

    // An empty object is a valid locale without texts.
    InstallLocales({{"Locales/xx.json", "{}"}});
    Localization::SetLocaleCode("xx");
    EXPECT_TRUE(Localization::Ready());
    EXPECT_EQ(Localization::Get("Hello"), std::nullopt);
}

TEST_F(LocalizationTest, GetWithArgumentsFormatsOrThrows) {
    std::string value;
    EXPECT_FALSE(Localization::TryGet("Hello", value));
    // The overload that takes arguments throws for a missing key even when the list is empty,
    // while the plain Get returns nullopt and TryGet returns false.
    EXPECT_THROW(Localization::Get("Hello", std::vector<std::string>{}), std::out_of_range);

    Localization::SetLocaleCode("en");
    EXPECT_TRUE(Localization::TryGet("Hello", value));
    EXPECT_EQ(value, "Hi");
    const std::vector<std::string> two{"Ann", "welcome"};
    EXPECT_EQ(Localization::Get("Greet", two), "Hi Ann, welcome!");
    EXPECT_EQ(Localization::Get("Hello", two), "Hi");  // unused arguments are fine
    // "Greet" uses {0} and {1}, so one argument is too few. This is a different exception from the
    // one for a missing key.
    EXPECT_THROW(Localization::Get("Greet", std::vector<std::string>{"Ann"}), Vorlin::FormatError);
    EXPECT_THROW(Localization::Get("Missing", two), std::out_of_range);
}

// The package notices format these keys with their arguments; a locale that lacks one, or whose text needs
// more arguments, would break the package step that asks for it.
TEST_F(LocalizationTest, ShippedLocalesHoldEveryNoticeKey) {
    // Each number is how many arguments the text may use. When a notice gains an argument, its
    // entry here has to change with it.
    const std::pair<const char*, int> keys[] = {{"ExtractPackage", 0},     {"CopyFileFail", 2},
                                                {"CheckPackageUpdate", 0}, {"GetPackageManifestFail", 0},
                                                {"UpdatePackage", 1},      {"DownloadFileFail", 2},
                                                {"AppVersion", 2},         {"Version", 2}};
    const auto folder = vtest::SourceDir() / "content" / "Locales";
    for (const char* code : {"zh-hans", "zh-CN"}) {
        std::ifstream in(folder / (std::string(code) + ".json"));
        ASSERT_TRUE(in) << code;
        std::stringstream content;
        content << in.rdbuf();
        // Installing the shipped file under its locale path sends it through the normal loading
        // and parsing, so a file that is not a flat object of texts fails here too.
        InstallLocales({{Localization::LocaleFile(code), content.str()}});
        Localization::SetLocaleCode(code);
        // Stops the test if the load failed; otherwise the loop below would check the keys of the
        // locale loaded before.
        ASSERT_EQ(Localization::LoadedCode(), code);
        for (auto [key, argc] : keys) {
            // Parentheses choose the constructor that repeats a value: a count of 2 gives {"x",
            // "x"}, and a count of 0 gives an empty list.
            const std::vector<std::string> args(static_cast<size_t>(argc), "x");
            EXPECT_NO_THROW(Localization::Get(key, args)) << code << " " << key;
        }
    }
}

}  // namespace
