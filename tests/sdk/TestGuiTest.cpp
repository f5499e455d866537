/*
 * Drives the test panel through real frames against a scripted channel, then checks what it drew,
 * which channel calls it made and what it logged. Drawn elements are read from the GUI system's
 * last pass, and clicks enter through the input system, so a change shows only after a frame has
 * run. The button list is static and shared by the tests, so the fixture empties it on both sides
 * of each one. The start sequence finishes some frames after the panel opens and is recognised by
 * its log lines "2" and "3".
 */
#include "sdk/TestGui.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "FakeChannelSdk.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Application.h"
#include "engine/render/Screen.h"
#include "engine/script/ScriptState.h"
#include "engine/ui/ImGui.h"
#include "sdk/AppService.h"

namespace {

using engine::GUI;
using engine::GuiElement;
using engine::GuiElementKind;
using engine::GuiSystem;
using engine::LogType;
using engine::Rect;
using Sdk::TestGui;

// The resolution SetUp applies. The expected rectangles and the y flip in Click are worked out
// from it.
constexpr float kW = 1920;
constexpr float kH = 1080;

class TestGuiTest : public sdktest::ChannelFixture {
protected:
    void SetUp() override {
        ChannelFixture::SetUp();
        engine::Screen::SetResolution(static_cast<int>(kW), static_cast<int>(kH));
        // The panel fills an empty list with its standard buttons and otherwise shows just what is
        // in it, so leftovers of another test would change what is drawn.
        TestGui::BtnList().clear();
        Sdk::AppService::Configure({});  // the panel starts the account service; nothing is asked of it here
    }
    void TearDown() override {
        TestGui::BtnList().clear();
        ChannelFixture::TearDown();
    }
    /// Makes the panel and runs its first frame (its start and its first GUI pass).
    TestGui* Open() {
        TestGui::Init(holder);
        player.Step(0.02f);
        return TestGui::Instance();
    }
    /// Opens the panel and waits for the end of its start sequence, so no line of it comes later.
    TestGui* OpenStarted() {
        TestGui* gui = Open();
        PumpUntil([&] { return Steps().size() == 2; });
        // PumpUntil gives up without failing when its time runs out, so this line is what reports
        // a start sequence that never ended.
        EXPECT_EQ(Steps().size(), 2u);
        return gui;
    }
    const std::vector<GuiElement>& Drawn() { return GuiSystem::Find()->elements(); }
    std::vector<const GuiElement*> Drawn(GuiElementKind kind) { return GuiSystem::Find()->Elements(kind); }
    std::vector<const GuiElement*> Styled(const std::string& style) {
        std::vector<const GuiElement*> of;
        // Drawn() returns a reference, so the collected pointers lead into the GUI system's own
        // list. They are good only until the next frame redraws it.
        for (const GuiElement& e : Drawn())
            if (e.style.name == style) of.push_back(&e);
        return of;
    }
    /// Presses and releases the left button over a point of the screen (GUI coordinates, y down).
    void Click(float x, float y) {
        // Input coordinates have y up and GUI coordinates y down: with a height of 1080, a GUI y
        // of 100 goes in as 980.
        in->MouseMove({x, kH - y});
        in->MouseButton(0, true);
        // Press and release get a frame each, so one click costs two frames.
        player.Step(0.02f);
        in->MouseButton(0, false);
        player.Step(0.02f);
    }
    /// The start sequence's own lines, in order.
    std::vector<std::string> Steps() const {
        // Lines are matched by their whole text, so a test that logs a bare "2" or "3" itself
        // would be counted here too.
        std::vector<std::string> steps;
        for (const auto& [type, text] : console.lines())
            if (type == LogType::Log && (text == "2" || text == "3")) steps.push_back(text);
        return steps;
    }
    // The centre is worked out before the first frame of the click runs, so an element of the
    // current pass may be given even though that pass is then replaced.
    void Click(const GuiElement& e) { Click(e.rect.x + e.rect.width / 2, e.rect.y + e.rect.height / 2); }

    engine::InputSystem* in = engine::InputSystem::Get();
};

TEST_F(TestGuiTest, StartInitialisesTheAdsAndTheAccountServiceOnlyAfterTheChannelSaidYes) {
    // Code 0 is the refusal; the second half of the test runs with the answer 1.
    fake->Script("Init", {0, "refused"});
    TestGui* first = Open();
    ASSERT_NE(first, nullptr);
    PumpUntil([&] { return fake->Idle() && queue->PendingCount() == 0; });
    // With a count of 0 the wait is over at once and just the five extra frames run. They give a
    // wrong follow-up call the time to show before the checks that nothing happened.
    PumpAnswers(0);
    EXPECT_TRUE(fake->CallsOf("BaseAdCenter", "Init").empty());
    EXPECT_TRUE(Steps().empty());
    EXPECT_EQ(Sdk::AppService::channel(), "");

    // A new panel after a restart: this time the channel answers 1.
    engine::Object::Destroy(first);
    player.Step(0.02f);
    EXPECT_EQ(TestGui::Instance(), nullptr);
    Sdk::BaseGameCenter::ResetForTests();
    console.Clear();
    TestGui* second = Open();
    ASSERT_NE(second, nullptr);
    PumpUntil([&] { return !fake->CallsOf("BaseAdCenter", "Init").empty(); });
    // The wait above ends at the first call; this makes sure there was no second one.
    EXPECT_EQ(fake->CallsOf("BaseAdCenter", "Init").size(), 1u);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(Sdk::AppService::channel(), "22");

    // Scripts: one panel only, and its message event.
    sdktest::SdkRegistry types;
    engine::script::ScriptState lua(types.reg);
    lua.SetGlobal("holder", holder);
    // The second Init must leave the existing panel in place. `heard` is assigned without `local`,
    // so it becomes a global that the test can read back, and the same function value goes to Add
    // and Remove so that the handler can be found again.
    lua.DoString(R"(
        Sdk.TestGui.Init(holder)
        local gui = Sdk.TestGui.Instance
        local function hear(msg) heard = msg end
        Sdk.TestGui.OnReceiveMessageEvent:Add(hear)
        gui:OnReceiveMessage("hello")
        Sdk.TestGui.OnReceiveMessageEvent:Remove(hear)
        gui._paramText = "typed"
    )");
    EXPECT_EQ(TestGui::Instance(), second);
    EXPECT_EQ(lua.Global("heard").ToString(), "hello");
    EXPECT_EQ(second->_paramText, "typed");
}

TEST_F(TestGuiTest, DrawsTheTabsTheParameterFieldTheButtonsTheLogAndTheFooter) {
    for (const char* text : {"a", "b", "c"})
        TestGui::SetButton(text, [] {});
    OpenStarted();
    engine::Debug::Log("plain line");
    engine::Debug::LogWarning("warning line");
    engine::Debug::LogError("error line");
    // The element lists describe the last pass, so the new lines need a frame before they can be
    // found.
    player.Step(0.02f);

    const auto tabs = Drawn(GuiElementKind::ToolbarButton);
    ASSERT_EQ(tabs.size(), 2u) << GuiSystem::Find()->Describe();
    EXPECT_EQ(tabs[0]->text, "功能按钮");
    EXPECT_EQ(tabs[1]->text, "日志详情");
    EXPECT_TRUE(tabs[0]->active);
    const auto fields = Drawn(GuiElementKind::TextField);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0]->rect, Rect(1, 50, kW, 100));

    // The buttons in list order, 120 apart from y 1 of the scroll view's content.
    const auto buttons = Drawn(GuiElementKind::Button);
    ASSERT_EQ(buttons.size(), 3u);
    // The scroll view begins a tenth down the screen, at 0.1 * 1080 = 108, and the recorded
    // rectangles include that offset: the third button is at y 108 + 1 + 240 = 349.
    const float top = 0.1f * kH;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->rect, Rect(1, top + 1 + 120.f * i, 250, 100)) << i;
        EXPECT_EQ(buttons[i]->style.name, "button_normal");
        EXPECT_EQ(buttons[i]->style.fontSize, 30);
    }
    EXPECT_EQ(buttons[1]->text, "b");

    // The newest line first, each in its type's colour.
    const auto log = Styled("label_log");
    // At least three, because the lines of the start sequence are in the log as well, below these.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0]->text, "error line");
    EXPECT_EQ(log[0]->color, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(log[1]->text, "warning line");
    EXPECT_EQ(log[1]->color, engine::Color(1, 235.f / 255.f, 4.f / 255.f, 1));
    EXPECT_EQ(log[2]->text, "plain line");
    EXPECT_EQ(log[2]->color, engine::Color::white());
    EXPECT_EQ(log[0]->rect.x, 0.5f * kW);
    EXPECT_EQ(log[0]->style.fontSize, 20);

    // The footer, bottom up from 40 above the screen's bottom.
    const auto footer = Styled("label_normal");
    ASSERT_EQ(footer.size(), 4u);
    const char* starts[] = {"当前包名:", "当前版本:", "当前时间:", "运行时间:"};
    for (int i = 0; i < 4; ++i) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The two time lines change from run to run and cannot be compared whole.
        EXPECT_EQ(footer[i]->text.rfind(starts[i], 0), 0u) << footer[i]->text;
        // With a height of 1080 the four lines are at y 1040, 1000, 960 and 920.
        EXPECT_EQ(footer[i]->rect, Rect(0, kH - 40.f * (i + 1), 650, 150)) << i;
        EXPECT_EQ(footer[i]->style.fontSize, 30);
    }
    EXPECT_EQ(footer[0]->text, "当前包名:" + engine::Application::identifier());
    EXPECT_EQ(footer[1]->text, "当前版本:" + engine::Application::version());

    // The second tab shows only the toolbar.
    Click(*tabs[1]);
    EXPECT_EQ(TestGui::Instance()->_tableIndex, 1);
    EXPECT_EQ(Drawn().size(), 2u) << GuiSystem::Find()->Describe();
}

TEST_F(TestGuiTest, AThrowingButtonIsLoggedAndTheOthersAreStillDrawn) {
    // The buttons hold a reference to this local and stay in the static list until TearDown
    // empties it, so no frame may run in between.
    int clicked = 0;
    TestGui::SetButton("first", [&] { ++clicked; });
    TestGui::SetButton("boom", [] { throw std::runtime_error("button broke"); });
    TestGui::SetButton("last", [&] { ++clicked; });
    OpenStarted();
    // A copy, because the frames of the click replace the list it comes from. at() throws when the
    // button is missing instead of reading past the end.
    const GuiElement boom = *Drawn(GuiElementKind::Button).at(1);
    Click(boom);
    // The line is made of the panel's name, the button's text and the exception's message. A count
    // of exactly 1 also shows that a click runs the action in one pass only.
    EXPECT_EQ(console.Count(LogType::Exception, "TestGui: boom: button broke"), 1);
    EXPECT_EQ(clicked, 0);
    // The pass of the click drew every button; the next one too.
    ASSERT_EQ(Drawn(GuiElementKind::Button).size(), 3u);
    EXPECT_EQ(Drawn(GuiElementKind::Button)[2]->text, "last");
    Click(*Drawn(GuiElementKind::Button)[2]);
    EXPECT_EQ(clicked, 1);
}

TEST_F(TestGuiTest, TheStandardButtonsCallTheFacadesWithTheParameterText) {
    OpenStarted();
    ASSERT_FALSE(TestGui::BtnList().empty());
    // The click gives the field the focus, so the typed text goes there; the frame after it brings
    // the text into _paramText.
    Click(*Drawn(GuiElementKind::TextField).at(0));
    GuiSystem::Find()->TypeText("ad-7");
    player.Step(0.02f);
    EXPECT_EQ(TestGui::Instance()->_paramText, "ad-7");
    const GuiElement* video = nullptr;
    for (const GuiElement* b : Drawn(GuiElementKind::Button))
        if (b->text == "激励视频") video = b;
    ASSERT_NE(video, nullptr);
    Click(*video);
    // The typed text must arrive as the second argument. Comparing the whole list of calls also
    // rules out a second call during the two frames of the click.
    EXPECT_EQ(fake->CallsOf("BaseAdCenter", "OpenRewardVideoAd"),
              (std::vector<sdktest::FakeChannelSdk::Call>{
                  {"BaseAdCenter", "OpenRewardVideoAd", {"activity:77", "ad-7", "callback"}}}));
    // The answer comes back in a later frame and is logged as the button's text and the result
    // code.
    PumpUntil([&] { return console.Count(LogType::Log, "TestGui: 激励视频 -> 1") == 1; });
    EXPECT_EQ(console.Count(LogType::Log, "TestGui: 激励视频 -> 1"), 1);
}

TEST_F(TestGuiTest, LinesFromFourThreadsAreCapturedWhileDrawingUpToTheNewestThousand) {
    TestGui* gui = OpenStarted();
    std::vector<std::thread> threads;
    // Four times 300 is 1200 lines, more than the panel keeps, so old lines are dropped while the
    // frames below are drawing.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 300; ++i)
                engine::Debug::Log("t" + std::to_string(t) + ":" + std::to_string(i));
        });
    for (int i = 0; i < 20; ++i)
        player.Step(0.02f);
    for (auto& t : threads)
        t.join();
    player.Step(0.02f);
    const auto lines = gui->Lines();
    ASSERT_EQ(lines.size(), TestGui::kMaxLines);
    // Each thread's lines kept in its order; the newest are all there.
    int last[4] = {-1, -1, -1, -1};
    int seen = 0;
    for (const auto& kv : lines) {
        // Lines from elsewhere are passed over. A thread's line is 't', one digit, ':' and a
        // number, so "t2:17" gives t = 2 and i = 17.
        if (kv.message.size() < 3 || kv.message[0] != 't') continue;
        const int t = kv.message[1] - '0';
        const int i = std::stoi(kv.message.substr(3));
        EXPECT_GT(i, last[t]);
        last[t] = i;
        ++seen;
    }
    // Leaves room for up to ten kept lines that did not come from the threads.
    EXPECT_GE(seen, 990);
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(last[t], 299);

    // Disabled, it stops listening.
    gui->SetEnabled(false);
    engine::Debug::Log("while disabled");
    // Lines() is oldest first, the reverse of the drawn log, so back() is the newest line.
    EXPECT_NE(gui->Lines().back().message, "while disabled");
}

}  // namespace
