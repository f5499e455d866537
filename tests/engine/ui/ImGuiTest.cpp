/*
 * Steps a player frame by frame while panels draw in OnGUI, then inspects the record of elements
 * that the GUI system keeps for the last pass. Input is injected between frames, so an element
 * reacts in the next Step and not when the mouse or key call is made. The draw functions capture
 * test variables by reference and write results back into them, which is how values such as text,
 * tab and scroll offset survive from one pass to the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputFixture.h"
#include "engine/render/Screen.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "engine/ui/ImGui.h"

using namespace engine;

namespace {

// Forwards each GUI pass to a replaceable function, so a test can change what is drawn between
// frames. The counter goes up even when no function is set.
class Panel final : public Behaviour, public GuiDrawer {
public:
    std::function<void()> draw;
    int calls = 0;
    void OnGUI() override {
        ++calls;
        if (draw) draw();
    }
};

struct ImGuiTest : inputtest::InputFixture {
    Panel* MakePanel(std::function<void()> draw) {
        auto* p = GameObject::Create("Panel")->AddComponent<Panel>();
        p->draw = std::move(draw);
        return p;
    }
    GuiSystem& gui() { return *GuiSystem::Find(); }
    // GUI coordinates (top left) to the injected screen pixels (lower left).
    void MouseAt(float x, float y) { in->MouseMove({x, static_cast<float>(Screen::height()) - y}); }
    // Press and release fall in separate frames, so the GUI sees the press before the release. One
    // click therefore costs two passes.
    void Click(float x, float y) {
        MouseAt(x, y);
        in->MouseButton(0, true);
        player.Step(0.02f);
        in->MouseButton(0, false);
        player.Step(0.02f);
    }
};

TEST_F(ImGuiTest, RecordsElementsWithColourStyleAndOwnerAfterRender) {
    Panel* panel = MakePanel([] {
        // Drawn before any colour is set, so it must be recorded white with the default label
        // style. The two elements after the colour change must both come out red.
        GUI::Label({10, 20, 80, 20}, "plain");
        GUI::SetColor(Color::red());
        GUIStyle big{"label_normal", 30};
        GUI::Label({10, 40, 80, 20}, "big", big);
        GUI::Button({0, 0, 50, 50}, "go");
    });
    player.Step(0.02f);
    ASSERT_EQ(panel->calls, 1);
    const auto& e = gui().elements();
    ASSERT_EQ(e.size(), 3u) << gui().Describe();
    EXPECT_EQ(e[0].kind, GuiElementKind::Label);
    EXPECT_EQ(e[0].rect, Rect(10, 20, 80, 20));
    EXPECT_EQ(e[0].style.name, "label");
    EXPECT_EQ(e[0].color, Color::white());
    EXPECT_EQ(e[1].text, "big");
    EXPECT_EQ(e[1].style.fontSize, 30);
    EXPECT_EQ(e[1].color, Color::red());
    EXPECT_EQ(e[2].kind, GuiElementKind::Button);
    EXPECT_EQ(e[2].color, Color::red()) << "the colour stays set for the rest of the pass";
    // The record names the component whose OnGUI drew the element, although the draw function
    // never mentions it.
    EXPECT_EQ(e[2].owner.Get(), panel);

    // Every pass starts white and the record holds only the last pass.
    panel->draw = [] { GUI::Label({0, 0, 1, 1}, "again"); };
    player.Step(0.02f);
    ASSERT_EQ(gui().elements().size(), 1u);
    EXPECT_EQ(gui().elements()[0].color, Color::white());

    // A disabled panel is not called.
    panel->SetEnabled(false);
    player.Step(0.02f);
    // Two calls come from the two earlier frames, and the disabled frame adds none. The record is
    // emptied all the same, so old elements do not linger.
    EXPECT_EQ(panel->calls, 2);
    EXPECT_TRUE(gui().elements().empty());
}

TEST_F(ImGuiTest, ButtonClicksOnReleaseOverThePressedButtonOnce) {
    std::vector<int> clicks;
    // Counts passes, so a recorded click also tells in which frame it happened.
    int frame = 0;
    MakePanel([&] {
        ++frame;
        if (GUI::Button({100, 100, 50, 30}, "a")) clicks.push_back(frame);
        // Covers exactly the same place and records a negative number, so a click taken by this
        // button would be visible in the list.
        if (GUI::Button({100, 100, 50, 30}, "same place")) clicks.push_back(-frame);
    });
    player.Step(0.02f);
    Click(120, 110);
    // Pass 1 is the plain step, pass 2 the press and pass 3 the release. A click on press would
    // have recorded 2.
    EXPECT_EQ(clicks, std::vector<int>{3}) << "only the first button over the point takes the click";

    // Pressed outside, released inside: no click; pressed inside, released outside: no click.
    clicks.clear();
    MouseAt(10, 10);
    in->MouseButton(0, true);
    player.Step(0.02f);
    MouseAt(120, 110);
    in->MouseButton(0, false);
    player.Step(0.02f);
    MouseAt(120, 110);
    in->MouseButton(0, true);
    player.Step(0.02f);
    MouseAt(400, 400);
    in->MouseButton(0, false);
    player.Step(0.02f);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ImGuiTest, TextFieldTakesFocusOnPressAndTypedText) {
    std::string text = "ab";
    MakePanel([&] {
        // The field stores no text of its own: it receives the current text and returns the edited
        // one, which is kept for the next pass.
        text = GUI::TextField({0, 0, 200, 40}, text);
        GUI::Button({0, 100, 50, 50}, "elsewhere");
    });
    player.Step(0.02f);
    gui().TypeText("lost");  // no field has the focus yet
    player.Step(0.02f);
    EXPECT_EQ(text, "ab");

    Click(10, 10);
    EXPECT_TRUE(gui().HasKeyboardFocus());
    gui().TypeText("c\xE4\xB8\xAD");  // a three-byte character last
    player.Step(0.02f);
    // The word typed before the click does not turn up here: a pass without a focused field drops
    // typed text and does not save it for later.
    EXPECT_EQ(text, "abc\xE4\xB8\xAD");
    in->Key(KeyCode::Backspace, true);
    player.Step(0.02f);
    EXPECT_EQ(text, "abc") << "Backspace removes one whole character";
    EXPECT_TRUE(gui().Elements(GuiElementKind::TextField)[0]->active);

    in->Key(KeyCode::Backspace, false);
    // This point lies on the button, and a press away from the field takes the focus from it. Text
    // typed afterwards is lost again.
    Click(10, 120);
    EXPECT_FALSE(gui().HasKeyboardFocus());
    gui().TypeText("x");
    player.Step(0.02f);
    EXPECT_EQ(text, "abc");
}

TEST_F(ImGuiTest, ToolbarSelectsTheClickedTab) {
    int tab = 0;
    MakePanel([&] { tab = GUI::Toolbar({0, 0, 400, 50}, tab, {"one", "two"}); });
    player.Step(0.02f);
    auto tabs = gui().Elements(GuiElementKind::ToolbarButton);
    ASSERT_EQ(tabs.size(), 2u);
    // The width is shared equally: 400 / 2 = 200 for each tab, so the second starts at x = 200 and
    // the click at x = 300 lands on it.
    EXPECT_EQ(tabs[1]->rect, Rect(200, 0, 200, 50));
    EXPECT_TRUE(tabs[0]->active);
    Click(300, 25);
    EXPECT_EQ(tab, 1);
    // The list is fetched again because the earlier pointers belong to a previous pass. No step
    // follows the release, so the pass that took the click already records the new tab as active.
    EXPECT_TRUE(gui().Elements(GuiElementKind::ToolbarButton)[1]->active);
}

TEST_F(ImGuiTest, GroupsOffsetAndCutAndScrollViewsScrollWithTheWheel) {
    Vector2 scroll;
    int clicks = 0;
    MakePanel([&] {
        GUI::BeginGroup({100, 50, 300, 300});
        GUI::Label({10, 10, 50, 20}, "in group");
        // The caller owns the offset: the view takes the current one and returns the new one. The
        // view is 100 high and its content 400, so the offset can run from 0 to 300.
        scroll = GUI::BeginScrollView({0, 0, 100, 100}, scroll, {0, 0, 100, 400});
        GUI::Label({0, 0, 100, 20}, "first");
        if (GUI::Button({0, 150, 100, 20}, "below")) ++clicks;
        GUI::EndScrollView();
        GUI::EndGroup();
    });
    player.Step(0.02f);
    auto labels = gui().Elements(GuiElementKind::Label);
    ASSERT_EQ(labels.size(), 2u);
    // Positions are recorded in screen terms: the group's origin (100, 50) plus the label's (10,
    // 10) gives (110, 60).
    EXPECT_EQ(labels[0]->rect, Rect(110, 60, 50, 20));
    EXPECT_EQ(labels[0]->depth, 1);
    EXPECT_EQ(labels[1]->depth, 2);
    const GuiElement* below = gui().Elements(GuiElementKind::Button)[0];
    // The view covers y from 50 to 150, while the button starts at 50 + 150 = 200. It is still
    // recorded, but nothing of it is visible.
    EXPECT_EQ(below->visible.height, 0) << "outside the view";

    Click(150, 200 + 10);  // where the button would be without the cut
    EXPECT_EQ(clicks, 0);

    // The pointer must be over the view for the wheel to reach it.
    MouseAt(150, 80);
    in->Scroll({0, -5});  // toward the user: 100 px down
    player.Step(0.02f);
    EXPECT_EQ(scroll, Vector2(0, 100));
    // Scrolled by 100, the button moves from y = 200 to y = 100 and now lies inside the view.
    EXPECT_EQ(gui().Elements(GuiElementKind::Button)[0]->rect, Rect(100, 100, 100, 20));
    in->Scroll({0, -100});
    player.Step(0.02f);
    EXPECT_EQ(scroll, Vector2(0, 300)) << "no further than the content";
    in->Scroll({0, 100});
    player.Step(0.02f);
    EXPECT_EQ(scroll, Vector2(0, 0));
}

TEST_F(ImGuiTest, MisuseIsLoggedAndHarmless) {
    // No pass is running here, so the calls draw nothing and return the neutral answer: no click,
    // and the text unchanged.
    EXPECT_FALSE(GUI::Button({0, 0, 10, 10}, "outside"));
    EXPECT_EQ(GUI::TextField({0, 0, 10, 10}, "kept"), "kept");
    EXPECT_TRUE(Logged("called outside a GUI pass"));

    // Captured by reference and still null when the first panel is made. It is filled in before
    // the first Step, so the draw function finds the second panel.
    Panel* late = nullptr;
    // One draw function makes four mistakes in a row: it closes a group that was never opened,
    // leaves one open, destroys a panel whose turn is still to come, and throws. The pass has to
    // survive all of them.
    Panel* first = MakePanel([&] {
        GUI::EndGroup();
        GUI::BeginGroup({0, 0, 10, 10});
        if (late) Object::DestroyImmediate(late->gameObject());
        throw std::runtime_error("boom");
    });
    late = MakePanel([] { GUI::Label({0, 0, 1, 1}, "late"); });
    player.Step(0.02f);
    EXPECT_TRUE(Logged("no group is open"));
    EXPECT_TRUE(Logged("boom"));
    EXPECT_TRUE(Logged("left 1 group(s)"));
    EXPECT_TRUE(gui().Elements(GuiElementKind::Label).empty()) << "the destroyed panel is not called";
    // The panel it pointed to was destroyed during the pass, so the pointer must not be used
    // again.
    late = nullptr;
    first->draw = [] { GUI::Label({0, 0, 1, 1}, "fine"); };
    player.Step(0.02f);
    EXPECT_EQ(gui().elements().size(), 1u);
    // Depth 0 shows that the group left open in the previous pass does not carry over into this
    // one.
    EXPECT_EQ(gui().elements()[0].depth, 0);
}

TEST_F(ImGuiTest, ScriptsDrawInsideTheGuiPass) {
    script::TypeRegistry reg;
    RegisterEngineTypes(reg);
    script::ScriptState lua(reg);
    // The script defines draw once as a global, and each pass then calls it by name. Assigning
    // GUI.color has the same effect as GUI::SetColor in C++.
    lua.DoString(R"(
        function draw()
            GUI.color = Color(1, 0, 0, 1)
            GUI.Label(Rect(1, 2, 3, 4), "styled", GUIStyle("label_log", 20))
            return GUI.Button(Rect(0, 0, 5, 5), "b")
        end)",
                 "test");
    MakePanel([&] { lua.DoString("draw()", "test"); });
    player.Step(0.02f);
    ASSERT_EQ(gui().elements().size(), 2u) << gui().Describe();
    EXPECT_EQ(gui().elements()[0].style.name, "label_log");
    EXPECT_EQ(gui().elements()[0].style.fontSize, 20);
    EXPECT_EQ(gui().elements()[0].color, Color::red());
    // The script passed no style for the button, so it gets the default one, named after its kind.
    EXPECT_EQ(gui().elements()[1].style.name, "button");
}

}  // namespace
