/*
 * Checks how the text effects recolour label vertices, how tapped links are handled, and how
 * templates and Lua reach these components. The fixture registers the script types, writes a
 * gradient asset into a scratch folder and serves it through a catalogue, from which RainbowText
 * takes its keys. Effects are tested in two ways: by rebuilding a real label, and by passing
 * hand-made vertices straight to ModifyMesh. The console and the list of opened URLs carry over
 * between cases, so table-driven tests clear them where they count entries. The last test leaves
 * the fixture and loads the repository's own asset.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/ContentSource.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/VertexHelper.h"
#include "framework/FrameworkTypes.h"
#include "support/TempDir.h"
#include "ui/WidgetTypes.h"
#include "ui/effects/Font_Manager.h"
#include "ui/effects/Gradient.h"
#include "ui/effects/GradientColorData.h"
#include "ui/effects/RainbowText.h"
#include "ui/effects/TextGradient.h"
#include "ui/effects/TextLinkHandler.h"
#include "ui/watchers/RainbowTextWatchers.h"

using namespace engine;
using namespace widgets;

namespace {

constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};
// Halfway from black to white is 127.5, and the effects cut the fraction off rather than rounding
// up.
constexpr Color32 kMid{127, 127, 127, 255};

// Four pure keys, so each shift is easy to read: red, green, blue, white.
constexpr const char* kGradientAsset = R"({"gradient": {"colorKeys": [
    {"color": [1, 0, 0, 1], "time": 0}, {"color": [0, 1, 0, 1], "time": 0.25},
    {"color": [0, 0, 1, 1], "time": 0.5}, {"color": [1, 1, 1, 1], "time": 1}]}, "scrollSpeed": 5})";

struct TextEffects : uitest::UiFixture {
    script::TypeRegistry reg;
    // Declared before the catalogue, so it is destroyed after it: the folder stays on disk as long
    // as the catalogue that reads from it.
    vtest::TempDir content;
    std::unique_ptr<AssetCatalogue> catalogue;

    TextEffects() {
        Vorlin::RegisterFrameworkTypes(reg);  // the engine's, and the watchers the layer's own build on
        RegisterWidgetTypes(reg);
        reg.InstallComponentFactory();
        WriteGradient(kGradientAsset);
        catalogue = std::make_unique<AssetCatalogue>(std::make_shared<FolderContentSource>(content.Path()));
        // The list of opened URLs is static and outlives a fixture, so entries of an earlier test
        // must go.
        Application::ClearOpenedURLs();
    }

    void WriteGradient(const std::string& json) {
        std::filesystem::create_directories(content.Path() / "Assets/Resources");
        // Opening truncates an existing asset, so a second call replaces the first text. The
        // stream is a temporary that closes at the end of the statement, which puts the data on
        // disk before anything loads it.
        std::ofstream(content.Path() / "Assets/Resources/GradientTextData.asset") << json;
    }
    // Counts console lines equal to the whole text; a line that merely contains it doesn't count.
    int Count(std::string_view line) const {
        int n = 0;
        for (const auto& l : console.lines())  // plain Log lines too
            n += l.text == line;
        return n;
    }
    // Vertices at x 0 with the given heights. The colour 9, 9, 9, 9 is a marker that no gradient
    // here produces, so a vertex that an effect skipped can be told from one it coloured.
    static VertexHelper Points(std::initializer_list<float> heights) {
        VertexHelper vh;
        for (float y : heights)
            vh.AddVert({0, y, 0}, {9, 9, 9, 9}, {});
        return vh;
    }
    static std::vector<Color32> Colours(const VertexHelper& vh) {
        std::vector<Color32> out;
        for (const UIVertex& v : vh.vertices())
            out.push_back(v.color);
        return out;
    }
};

TEST_F(TextEffects, GradientColoursTheTopEdgeTopAndTheBaselineBottom) {
    auto* label = Widget<Text>("Title", {0, 0, 200, 40});
    label->SetFontSize(20);
    label->SetText("Go");
    label->gameObject()->AddComponent<Gradient>();
    Step();
    const auto& v = label->geometry().vertices;
    // Two characters with four vertices each. Within a character, vertices 0 and 1 lie on the top
    // edge and 2 and 3 on the baseline, hence the index lists below.
    ASSERT_EQ(v.size(), 8u);
    for (int i : {0, 1, 4, 5})
        EXPECT_EQ(v[size_t(i)].color, kWhite) << "top edge, vertex " << i;
    for (int i : {2, 3, 6, 7})
        EXPECT_EQ(v[size_t(i)].color, kBlack) << "baseline, vertex " << i;

    // The colour follows the height's share of the mesh's own range: for 0, 5, 10 the middle one
    // is 5 / 10 = 0.5, giving 127. With equal heights that range is zero and the share would be 0
    // / 0, so this case pins the bottom colour.
    struct Case {
        const char* what;
        VertexHelper vh;
        std::vector<Color32> expected;
    } cases[] = {
        {"three heights", Points({0, 5, 10}), {kBlack, kMid, kWhite}},
        {"no height: the bottom colour, never NaN", Points({3, 3}), {kBlack, kBlack}},
        {"no vertex", VertexHelper(), {}},
    };
    auto* g = label->gameObject()->GetComponent<Gradient>();
    for (Case& c : cases) {
        g->ModifyMesh(c.vh);
        EXPECT_EQ(Colours(c.vh), c.expected) << c.what;
    }
}

// Vertices are taken in fours. Of five, the first four are coloured and the fifth keeps its
// marker; three make no full quad, so none changes. The triangles added to the first mesh have no
// influence on the expected colours.
TEST_F(TextEffects, VerticalGradientColoursWholeQuadsOnly) {
    auto* effect = Widget<Text>("Label", {0, 0, 10, 10})->gameObject()->AddComponent<VerticalGradient>();
    VertexHelper five = Points({0, 10, 10, 0, 5});
    five.AddTriangle(0, 1, 2);
    five.AddTriangle(2, 3, 0);
    effect->ModifyMesh(five);
    EXPECT_EQ(Colours(five), (std::vector<Color32>{kBlack, kWhite, kWhite, kBlack, {9, 9, 9, 9}}));
    VertexHelper three = Points({0, 5, 10});
    effect->ModifyMesh(three);
    EXPECT_EQ(Colours(three), (std::vector<Color32>(3, Color32{9, 9, 9, 9})));
}

TEST_F(TextEffects, FontManagerBendsTheGradientAtItsCentre) {
    auto* effect = Widget<Text>("Label", {0, 0, 10, 10})->gameObject()->AddComponent<Font_Manager>();
    // The middle colour sits at the centre and each side blends on its own. With centre 0.25,
    // height 0.125 is halfway to the middle: 127 * 0.5 = 63. With centre 0.5 it is a quarter of
    // the way: 127 * 0.25 = 31. At centre 0 or 1 one side has no length, and the whole mesh takes
    // a single colour, even at the opposite end.
    struct Case {
        float center;
        std::vector<Color32> expected;  // at heights 0, 0.125, 0.25, 1 of 1
    } cases[] = {
        {0.25f, {kBlack, {63, 63, 63, 255}, kMid, kWhite}},
        {0.5f, {kBlack, {31, 31, 31, 255}, {63, 63, 63, 255}, kWhite}},
        {0, {kBlack, kBlack, kBlack, kBlack}},
        {1, {kWhite, kWhite, kWhite, kWhite}},
    };
    for (const Case& c : cases) {
        effect->center = c.center;
        VertexHelper vh = Points({0, 0.125f, 0.25f, 1});
        effect->ModifyMesh(vh);
        EXPECT_EQ(Colours(vh), c.expected) << "centre " << c.center;
    }
}

TEST_F(TextEffects, TextGradientColoursGlyphsByDirectionAndAddsAShadow) {
    auto* label = Widget<Text>("Label", {0, 0, 100, 20});
    label->SetFontSize(20);
    label->SetText("A");
    auto* effect = label->gameObject()->AddComponent<TextGradient>();
    const Color32 T = kWhite, B = kBlack;
    // The stream holds two triangles per glyph, and its six entries read as corners 0, 1, 2, 2, 3,
    // 0. That is why entries 3 and 4 match in each row, as do 1 and 6. Horizontal gives corners 0
    // and 1, the top edge, the first colour, so its change runs down the glyph; Vertical changes
    // from side to side; the other two alternate around the corners.
    struct Case {
        TextGradient::GradientDirection direction;
        std::vector<Color32> stream;
    } cases[] = {
        {TextGradient::GradientDirection::Horizontal, {T, T, B, B, B, T}},
        {TextGradient::GradientDirection::Vertical, {T, B, B, B, T, T}},
        {TextGradient::GradientDirection::LeftUpToRightDown, {T, B, T, T, B, T}},
        {TextGradient::GradientDirection::LeftDownToRightUp, {B, T, B, B, T, B}},
    };
    for (const Case& c : cases) {
        effect->gradientDirection = c.direction;
        // The direction is a plain field, so the new value shows only once the label's geometry is
        // built again.
        label->Rebuild();
        std::vector<Color32> got;
        for (const UIVertex& v : label->geometry().vertices)
            got.push_back(v.color);
        EXPECT_EQ(got, c.stream) << static_cast<int>(c.direction);
    }
    // The console isn't cleared in the loop, so the four rebuilds add up to four lines.
    EXPECT_EQ(Count("6"), 4) << "the stream's vertex count on every rebuild";
    ASSERT_NE(effect->mesh(), nullptr);
    EXPECT_EQ(effect->mesh()->vertexCount(), 4) << "the geometry before the effect";

    // The effect puts a shadow copy in front of the glyph's own six vertices, giving 12. The copy
    // is half-transparent black, shifted by 1 to the right and 1 down. Coming first in the stream,
    // it is drawn beneath the glyph.
    effect->useEffect = true;
    effect->gradientDirection = TextGradient::GradientDirection::Vertical;
    label->Rebuild();
    const auto& v = label->geometry().vertices;
    ASSERT_EQ(v.size(), 12u);
    ASSERT_EQ(effect->vertexBuffers.size(), 12u);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(v[size_t(k)].color, Color32(0, 0, 0, 128)) << k;
        EXPECT_EQ(v[size_t(k)].position.x, v[size_t(k + 6)].position.x + 1) << k;
        EXPECT_EQ(v[size_t(k)].position.y, v[size_t(k + 6)].position.y - 1) << k;
    }
    // The glyph's own vertices start at 6 and keep the Vertical pattern, so the shadow's colour
    // hasn't spread to them.
    EXPECT_EQ(v[6].color, T);
    EXPECT_EQ(v[7].color, B);
}

TEST_F(TextEffects, RainbowTextStepsThroughTheKeysFiveTimesASecond) {
    auto* label = Widget<RichText>("Name", {0, 0, 400, 40});
    auto* rainbow = label->gameObject()->AddComponent<RainbowText>();
    EXPECT_FLOAT_EQ(rainbow->m_moveSpeed, 5);
    rainbow->SetText(std::string("<rainbow>abc<rainbow>"));
    EXPECT_EQ(label->text(), "abc");
    EXPECT_TRUE(rainbow->m_haveRainBow);
    // A character has four vertices, so number ch starts at 4 * ch. The tags are gone from the
    // label's text and take no place in this count.
    auto colourOf = [&](int ch) { return label->geometry().vertices[size_t(4 * ch)].color; };
    const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    EXPECT_EQ(colourOf(0), red);
    EXPECT_EQ(colourOf(1), green);
    EXPECT_EQ(colourOf(2), blue);
    EXPECT_EQ(label->geometry().vertices[3].color, red) << "all four vertices of a character";

    // Ten frames of 0.1 s at 5 steps a second move curIndex from 0 to 5. A character shows key (ch
    // + curIndex) mod 4: the third one has (2 + 5) mod 4 = 3, white.
    for (int i = 0; i < 10; ++i)
        player.Step(0.1f);  // one second
    EXPECT_EQ(rainbow->curIndex, 5);
    EXPECT_EQ(colourOf(0), green) << "key (0 + 5) mod 4";
    EXPECT_EQ(colourOf(2), kWhite);

    rainbow->SetText(std::string(""));
    EXPECT_FALSE(rainbow->m_haveRainBow);
    Step(60);
    EXPECT_EQ(rainbow->curIndex, 5) << "an empty text stops the cycling";
    rainbow->SetText(std::string("<rainbow>ab"));
    // The label's text is "ab" both times, so a check for changed text alone would miss this call
    // and leave the rainbow colours in place.
    rainbow->SetText(std::string("ab"));  // the same label text: its own colours come back
    Step();
    EXPECT_EQ(colourOf(0), kWhite);
    // A missing text is treated like an empty one.
    rainbow->SetText(std::nullopt);
    EXPECT_EQ(label->text(), "");
}

TEST_F(TextEffects, RainbowTextWithoutUsableKeysKeepsTheLabelsColours) {
    struct Case {
        const char* what;
        const char* asset;  // null: no file
        const char* error;
    } cases[] = {
        {"no asset", nullptr, "GradientColorData \"GradientTextData\""},
        {"no colour keys", R"({"gradient": {"colorKeys": []}})", "has no colour keys"},
        {"not JSON", "{", "not valid JSON"},
    };
    for (const Case& c : cases) {
        // Removes the fixture's or the previous case's asset, so the first case really finds no
        // file. This must come before AddComponent, because the problem is logged while the
        // component is being added, before a text is set.
        std::filesystem::remove(content.Path() / "Assets/Resources/GradientTextData.asset");
        if (c.asset) WriteGradient(c.asset);
        console.Clear();
        auto* label = Widget<RichText>("Name", {0, 0, 400, 40});
        auto* rainbow = label->gameObject()->AddComponent<RainbowText>();
        // The console was cleared just before, so this one problem belongs to the current case,
        // although labels of earlier cases still stand on the canvas.
        EXPECT_EQ(console.Problems().size(), 1u) << c.what;
        EXPECT_TRUE(Logged(c.error)) << c.what;
        // Without keys the tags are still stripped, but the rainbow stays off: curIndex remains 0
        // and the characters keep their white.
        rainbow->SetText(std::string("<rainbow>hi"));
        EXPECT_EQ(label->text(), "hi") << c.what;
        EXPECT_FALSE(rainbow->m_haveRainBow) << c.what;
        Step(30);
        EXPECT_EQ(rainbow->curIndex, 0) << c.what;
        EXPECT_EQ(label->geometry().vertices[0].color, kWhite) << c.what;
    }
}

TEST_F(TextEffects, ATapOnALinkOpensItOnlyWhenItIsAWebAddress) {
    auto* label = Widget<RichText>("Chat", {0, 0, 800, 40});
    label->SetFontSize(20);
    // Characters are 10 wide: "news" spans x 40..80, "abc" 120..150, "ftp" 160..190.
    label->SetText(
        "see <link=\"https://vorlin.test/news\">news</link> or <link=\"abc\">abc</link> "
        "<link=\"javascript:alert(1)\">ftp</link>");
    auto* handler = label->gameObject()->AddComponent<TextLinkHandler>();
    EXPECT_EQ(handler->m_RichText.Get(), label);
    EXPECT_EQ(handler->m_Camera.Get(), nullptr) << "an overlay canvas has no camera";

    // A tap on a link logs its id whether or not it is opened. An empty `opened` together with a
    // console line therefore means a refused id, which adds one warning; a tap beside the links
    // logs nothing.
    struct Case {
        const char* what;
        Vector2 at;
        const char* consoleLine;  // null: nothing
        std::vector<std::string> opened;
    } cases[] = {
        {"outside any link", {20, 30}, nullptr, {}},
        {"a web link", {60, 30}, "点击了链接: https://vorlin.test/news", {"https://vorlin.test/news"}},
        {"a bare word", {130, 30}, "点击了链接: abc", {}},
        {"another scheme", {170, 30}, "点击了链接: javascript:alert(1)", {}},
    };
    for (const Case& c : cases) {
        console.Clear();
        Application::ClearOpenedURLs();
        Tap(c.at);
        Step(30);  // apart from the next tap
        EXPECT_EQ(Application::OpenedURLs(), c.opened) << c.what;
        if (c.consoleLine) {
            // The line for the tap is a plain log entry, so Count finds it while Problems leaves
            // it out.
            EXPECT_EQ(Count(c.consoleLine), 1) << c.what;
            EXPECT_EQ(console.Problems().size(), c.opened.empty() ? 1u : 0u)
                << c.what << ": one warning for a refused id";
        } else {
            EXPECT_TRUE(console.Problems().empty()) << c.what;
        }
    }
}

TEST_F(TextEffects, ScriptsAndTemplatesSeeTheEffects) {
    // Template fields accept an enum by its name and a Color32 as channels from 0 to 255, unlike
    // the gradient asset, whose keys use 0 to 1.
    const char* json = R"({"name": "Title", "components": [{"type": "Text", "text": "Hi"},
        {"type": "TextGradient", "gradientDirection": "Vertical", "useEffect": true,
         "topColor": {"r": 255, "g": 0, "b": 0, "a": 255}},
        {"type": "Font_Manager", "center": 0.25}]})";
    std::string err;
    auto t = ObjectTemplate::Parse("Title.prefab", json, reg, err);
    ASSERT_NE(t, nullptr) << err;
    GameObject* go = Instantiate(*t, canvas->transform());
    auto* effect = go->GetComponent<TextGradient>();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->gradientDirection, TextGradient::GradientDirection::Vertical);
    EXPECT_EQ(effect->topColor, Color32(255, 0, 0, 255));
    EXPECT_FLOAT_EQ(go->GetComponent<Font_Manager>()->center, 0.25f);

    script::ScriptState lua(reg);
    lua.SetGlobal("go", go);
    // The answer lists 6 vertices per glyph, LeftDownToRightUp as the number 3, the fixture
    // asset's 4 keys and its speed, which Lua prints as 5.0 because it is a float. The last value
    // is false since the new RainbowText was given no text.
    EXPECT_EQ(lua.DoString(R"(
        local e = go:GetComponent(TextGradient)
        e.gradientDirection = TextGradient.GradientDirection.LeftDownToRightUp
        local data = GradientColorData.Load("GradientTextData")
        local r = go:AddComponent(RainbowText)
        return tostring(TextGradient.DefautlVertexNumPerFont) .. " " .. e.gradientDirection .. " "
            .. #data.gradient.colorKeys .. " " .. data.scrollSpeed .. " " .. tostring(r.m_haveRainBow)
    )",
                           "test")
                  .ToString(),
              "6 3 4 5.0 false");
}

TEST_F(TextEffects, RainbowTextWatchersWriteNumbersAndTexts) {
    auto* label = Widget<RichText>("Title", {0, 0, 400, 40});
    auto* rainbow = label->gameObject()->AddComponent<RainbowText>();
    auto* super = label->gameObject()->AddComponent<Vorlin::MVVM::Watcher::SuperTextValueWatcher>();
    super->Target = rainbow;
    // Integers are written with a space between groups of three digits; strings go through the
    // rainbow tags as with SetText.
    super->OnValueChanged(1234567);
    EXPECT_EQ(label->text(), "1 234 567");
    super->OnValueChanged(std::string("<rainbow>top"));
    EXPECT_EQ(label->text(), "top");
    EXPECT_TRUE(rainbow->m_haveRainBow);

    // The older name is the same watcher; scripts reach both overloads and may push nil.
    script::ScriptState lua(reg);
    lua.SetGlobal("go", label->gameObject());
    // The number comes out as -1 000, nil empties the label, and a boolean fits neither overload,
    // so pcall returns false. The label is read before nil is pushed, as that push would wipe the
    // number.
    EXPECT_EQ(lua.DoString(R"(
        local w = go:AddComponent(Vorlin.MVVM.Watcher.RainbowTextWacher)
        w.Target = go:GetComponent(RainbowText)
        w:OnValueChanged(-1000)
        local number = go:GetComponent(RichText).text
        w:OnValueChanged(nil)
        local ok = pcall(w.OnValueChanged, w, true)
        return number .. "|" .. go:GetComponent(RichText).text .. "|" .. tostring(ok) .. "|" .. w.NotifyType
    )",
                           "test")
                  .ToString(),
              "-1 000||false|0");
}

// Uses no fixture, since that one serves a scratch folder. Load takes no catalogue as an argument,
// so the one over the repository's content must exist before the call. SourceDir falls back to the
// current folder, so a run without VORLIN_SOURCE_DIR must start in the repository root.
TEST(GradientTextDataContent, TheDemoAssetLoads) {
    Player player;
    script::TypeRegistry reg;
    Vorlin::RegisterFrameworkTypes(reg);
    RegisterWidgetTypes(reg);
    reg.InstallComponentFactory();
    AssetCatalogue catalogue(std::make_shared<FolderContentSource>(vtest::SourceDir() / "content"));
    auto data = GradientColorData::Load("GradientTextData");
    ASSERT_TRUE(data);
    EXPECT_GE(data->gradient.colorKeys().size(), 2u);
    EXPECT_GT(data->scrollSpeed, 0);
    EXPECT_EQ(GradientColorData::Load("../GradientTextData"), nullptr) << "names stay inside the resources";
}

}  // namespace
