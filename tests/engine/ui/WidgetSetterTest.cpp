/*
 * Checks how widgets answer setters, typing, taps, drags and the wheel by comparing a log of what
 * their listeners heard. The fixture places the widgets on the shared canvas, connects their child
 * parts, fills the options and then subscribes handlers that append entries such as "dropdown:2"
 * to one list. Tests clear that list between phases and compare it whole, so a surplus or
 * misordered event fails as surely as a lost one. Setters act at once, whereas injected touches
 * and wheel turns are followed by stepping the player before the result is read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace engine;

namespace {

// The base fixture is constructed first, so the canvas exists when these initializers run. They
// run in declaration order, so a parent such as toggle, dropdown, field or scroll must stay above
// the children that use it.
struct Widgets : uitest::UiFixture {
    Toggle* toggle = Widget<Toggle>("Toggle", {0, 0, 50, 50});
    Image* check = Widget<Image>(toggle->gameObject(), "Check", {0, 0, 50, 50});
    Dropdown* dropdown = Widget<Dropdown>("Dropdown", {100, 0, 200, 50});
    Text* caption = Widget<Text>(dropdown->gameObject(), "Caption", {0, 0, 200, 50});
    RichDropdown* richDropdown = Widget<RichDropdown>("RichDropdown", {300, 0, 200, 50});
    InputField* field = Widget<InputField>("Field", {500, 0, 200, 50});
    Text* fieldText = Widget<Text>(field->gameObject(), "Text", {0, 0, 200, 50});
    Image* placeholder = Widget<Image>(field->gameObject(), "Placeholder", {0, 0, 200, 50});
    RichInputField* richField = Widget<RichInputField>("RichField", {700, 0, 200, 50});
    ScrollRect* scroll = Widget<ScrollRect>("Scroll", {1000, 0, 400, 400});
    // The content is 1000 high in a view of 400, which leaves 600 to scroll. At y = -600 the tops
    // meet and the normalized position is 1; at y = 0 the bottoms meet and it is 0.
    RectTransform* content =
        Widget<Image>(scroll->gameObject(), "Content", {0, -600, 400, 1000})->rectTransform();

    std::vector<std::string> heard;

    // The listeners are added last, so whatever the set-up raises does not end up in heard.
    Widgets() {
        toggle->SetGraphic(check);
        dropdown->SetCaptionText(caption);
        dropdown->AddOptions(std::vector<std::string>{"Easy", "Normal", "Hard"});
        richDropdown->AddOptions(std::vector<std::string>{"A", "B"});
        field->SetTextComponent(fieldText);
        field->SetPlaceholder(placeholder);
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        toggle->onValueChanged.Add([this](bool on) { heard.push_back(on ? "toggle:on" : "toggle:off"); });
        dropdown->onValueChanged.Add([this](int v) { heard.push_back("dropdown:" + std::to_string(v)); });
        richDropdown->onValueChanged.Add([this](int v) { heard.push_back("rich:" + std::to_string(v)); });
        field->onValueChanged.Add([this](std::string t) { heard.push_back("field:" + t); });
        field->onEndEdit.Add([this](std::string t) { heard.push_back("end:" + t); });
        richField->onValueChanged.Add([this](std::string t) { heard.push_back("richfield:" + t); });
        scroll->onValueChanged.Add([this](Vector2 p) { heard.push_back("scroll:" + std::to_string(p.y)); });
    }
};

TEST_F(Widgets, SettersNotifyOnlyRealChangesAndKeepValuesInRange) {
    // An empty heard list means the action must stay silent. The holds check is optional and null
    // where the events say enough.
    struct Case {
        const char* what;
        std::function<void(Widgets&)> act;
        std::vector<std::string> heard;
        std::function<bool(Widgets&)> holds;
    };
    // The rows share one fixture and build on each other, so their order matters. For instance,
    // "dropdown past the end" clamps 9 to index 2, which the earlier pick already chose, and
    // therefore nothing is heard.
    const Case cases[] = {
        {"toggle on",
         [](Widgets& w) { w.toggle->SetIsOn(true); },
         {"toggle:on"},
         [](Widgets& w) { return w.toggle->isOn() && w.check->enabled(); }},
        {"toggle on again", [](Widgets& w) { w.toggle->SetIsOn(true); }, {}, nullptr},
        {"toggle off",
         [](Widgets& w) { w.toggle->SetIsOn(false); },
         {"toggle:off"},
         [](Widgets& w) { return !w.check->enabled(); }},
        {"toggle silently",
         [](Widgets& w) { w.toggle->SetIsOnWithoutNotify(true); },
         {},
         [](Widgets& w) { return w.toggle->isOn(); }},
        {"dropdown pick",
         [](Widgets& w) { w.dropdown->SetValue(2); },
         {"dropdown:2"},
         [](Widgets& w) { return w.caption->text() == "Hard"; }},
        {"dropdown same", [](Widgets& w) { w.dropdown->SetValue(2); }, {}, nullptr},
        {"dropdown past the end",
         [](Widgets& w) { w.dropdown->SetValue(9); },
         {},
         [](Widgets& w) { return w.dropdown->value() == 2; }},
        {"dropdown below 0",
         [](Widgets& w) { w.dropdown->SetValue(-3); },
         {"dropdown:0"},
         [](Widgets& w) { return w.caption->text() == "Easy"; }},
        {"dropdown silently",
         [](Widgets& w) { w.dropdown->SetValueWithoutNotify(1); },
         {},
         [](Widgets& w) { return w.caption->text() == "Normal"; }},
        {"dropdown cleared",
         [](Widgets& w) { w.dropdown->ClearOptions(); },
         {},
         [](Widgets& w) { return w.dropdown->value() == 0 && w.caption->text().empty(); }},
        {"dropdown appended",
         [](Widgets& w) {
             // The dropdown was emptied just before, so its value is 0 and the first new option
             // appears in the caption without an event.
             w.dropdown->AddOptions(std::vector<std::string>{"X", "Y"});
         },
         {},
         [](Widgets& w) { return w.dropdown->options().size() == 2 && w.caption->text() == "X"; }},
        {"rich dropdown", [](Widgets& w) { w.richDropdown->SetValue(1); }, {"rich:1"}, nullptr},
        {"field text",
         [](Widgets& w) { w.field->SetText("hi"); },
         {"field:hi"},
         [](Widgets& w) { return w.fieldText->text() == "hi" && !w.placeholder->enabled(); }},
        {"field same", [](Widgets& w) { w.field->SetText("hi"); }, {}, nullptr},
        {"field silently",
         [](Widgets& w) { w.field->SetTextWithoutNotify(""); },
         {},
         [](Widgets& w) { return w.placeholder->enabled(); }},
        {"field limit",
         [](Widgets& w) {
             // The limit counts characters, not bytes: the two leading characters take three bytes
             // each in UTF-8, yet both fit together with one letter.
             w.field->SetCharacterLimit(3);
             w.field->SetText("数字abc");
         },
         {"field:数字a"},
         nullptr},
        {"rich field", [](Widgets& w) { w.richField->SetText("x"); }, {"richfield:x"}, nullptr},
        {"scroll to the bottom",
         [](Widgets& w) { w.scroll->SetVerticalNormalizedPosition(-2); },
         {"scroll:0.000000"},
         [](Widgets& w) { return w.content->anchoredPosition().y == 0; }},
        {"scroll past the top",
         [](Widgets& w) { w.scroll->SetVerticalNormalizedPosition(7); },
         {"scroll:1.000000"},
         [](Widgets& w) { return w.content->anchoredPosition().y == -600; }},
        {"scroll to the top again",
         [](Widgets& w) { w.scroll->SetVerticalNormalizedPosition(1); },
         {},
         nullptr},
        {"scroll on an axis that does not scroll",
         [](Widgets& w) { w.scroll->SetHorizontalNormalizedPosition(1); },
         {},
         [](Widgets& w) { return w.scroll->horizontalNormalizedPosition() == 0; }},
    };
    // The content (1000 high in a 400 high view) starts with its top on the view's top: position 1.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    // Clearing first ties the events to this row alone, while the widgets keep their state for the
    // next one.
    for (const Case& c : cases) {
        heard.clear();
        c.act(*this);
        EXPECT_EQ(heard, c.heard) << c.what;
        if (c.holds) EXPECT_TRUE(c.holds(*this)) << c.what;
    }
}

TEST_F(Widgets, TypingReportsEveryCharacterAndTheEndOfEditingOnce) {
    // Typing focuses the field by itself and inserts one character at a time, so each prefix of
    // "abc" is reported.
    EXPECT_TRUE(field->TypeText("abc"));
    EXPECT_TRUE(field->isFocused());
    field->EndEdit();
    field->EndEdit();  // no longer editing
    EXPECT_EQ(heard, (std::vector<std::string>{"field:a", "field:ab", "field:abc", "end:abc"}));

    heard.clear();
    // Deleting also reports step by step, "ab" and then "a". The newline is not inserted; it only
    // triggers the end event.
    EXPECT_TRUE(field->DeleteBackward(2));
    EXPECT_TRUE(field->TypeText("d\n"));  // the return key ends editing
    EXPECT_EQ(heard, (std::vector<std::string>{"field:ab", "field:a", "field:ad", "end:ad"}));

    heard.clear();
    field->SetReadOnly(true);
    EXPECT_FALSE(field->TypeText("x"));
    field->SetReadOnly(false);
    field->SetInteractable(false);
    EXPECT_FALSE(field->DeleteBackward());
    EXPECT_TRUE(heard.empty());

    // A listener's error does not stop the keyboard.
    field->SetInteractable(true);
    // The exception is logged and both characters still arrive, turning "ad" into "adxy". The
    // token allows just this listener to be removed, leaving the recording one in place.
    const EventToken failing =
        field->onValueChanged.Add([](std::string) { throw std::runtime_error("bad listener"); });
    EXPECT_TRUE(field->TypeText("xy"));
    EXPECT_EQ(field->text(), "adxy");
    EXPECT_TRUE(Logged("bad listener"));
    field->onValueChanged.Remove(failing);
    // Restores the text and closes the edit that typing opened, so the taps below start from an
    // unfocused field and an empty log.
    field->SetText("ad");
    field->EndEdit();
    heard.clear();

    // A tap focuses the field; a tap elsewhere takes the selection and ends the edit.
    Tap({550, 20});
    EXPECT_TRUE(field->isFocused());
    Tap({1600, 900});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(heard, (std::vector<std::string>{"end:ad"}));
}

TEST_F(Widgets, DragsMoveTheContentWithinItsBoundsWithoutInertia) {
    scroll->SetVerticalNormalizedPosition(0.5f);  // content y -300
    heard.clear();
    in->TouchDown(0, {1200, 200});
    Step();
    // The finger has moved up by 100 since the press, which takes the content from -300 to -200.
    in->TouchMove(0, {1200, 300});  // drag starts: content follows from the press
    Step();
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, -200);
    // A movement of 700 from the press would put the content at 400, but it stops at 0. The
    // sideways 50 is ignored because horizontal scrolling is off.
    in->TouchMove(0, {1250, 900});  // far past the end: held at the edge, x unchanged
    Step();
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    in->TouchUp(0, {1250, 900});
    Step(5);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0) << "no inertia after the release";
    EXPECT_EQ(heard.back(), "scroll:0.000000");

    // The wheel turned up shows what is above.
    in->MouseMove({1200, 200});
    in->Scroll({0, 50});
    Step();
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, -50);
}

}  // namespace
