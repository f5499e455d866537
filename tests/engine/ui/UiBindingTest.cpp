/*
 * Drives UI widgets from Lua and from JSON templates and checks the outcome on both sides of the
 * binding. The fixture fills one type registry, installs the component factory and builds the
 * script state on that same registry, which the templates are parsed with too. A test builds
 * objects in C++ or through ObjectTemplate::Parse and Instantiate, and the script tests hand one
 * to Lua as a global, run a chunk that returns one value and compare its text with an expected
 * string. Where the test also holds the widget in C++, it reads the getters afterwards to see that
 * the script changed the real component.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Members are destroyed in reverse order, so the script state goes first, before the registry it
// was given and the player.
class UiBinding : public ::testing::Test {
protected:
    UiBinding() {
        RegisterEngineTypes(reg);
        reg.InstallComponentFactory();
        lua = std::make_unique<script::ScriptState>(reg);
    }
    // Turns the chunk's result into text, so the number format is part of each comparison: a float
    // keeps its decimal point, as in "1.0".
    std::string Run(const std::string& code) { return lua->DoString(code, "test").ToString(); }

    Player player;
    script::TypeRegistry reg;
    std::unique_ptr<script::ScriptState> lua;
};

TEST_F(UiBinding, ScriptsDriveWidgetsAndHearTheirEvents) {
    GameObject* go = GameObject::Create("Panel");
    auto* text = go->AddComponent<Text>();
    auto* button = go->AddComponent<Button>();
    auto* slider = go->AddComponent<Slider>();
    lua->SetGlobal("go", go);

    // Three assignments give two notifications, because the second text assignment repeats the
    // current string. The handler appends to a table, so the order is checked as well.
    EXPECT_EQ(Run(R"(
        local label = go:GetComponent(Text)
        local seen = {}
        label.onPropertyChanged:Add(function(p) seen[#seen + 1] = p end)
        label.text = "<b>hi</b>"
        label.color = Color(1, 0, 0, 1)
        label.text = "<b>hi</b>"
        return #seen == 2 and seen[1] == UIProperty.Text and seen[2] == UIProperty.Color
    )"),
              "true");
    EXPECT_EQ(text->text(), "<b>hi</b>");

    // The first click runs the handler. The second, after interactable is false, returns false and
    // leaves the count at 1.
    EXPECT_EQ(Run(R"(
        local clicks = 0
        local b = go:GetComponent(Button)
        b.onClick:Add(function() clicks = clicks + 1 end)
        b:Click()
        b.interactable = false
        return tostring(b:Click()) .. " " .. clicks
    )"),
              "false 1");
    EXPECT_FALSE(button->interactable());

    // The slider still has its default maximum of 1, so 3 is clamped and the handler receives the
    // stored value, not the requested one.
    EXPECT_EQ(Run(R"(
        local s = go:GetComponent(Slider)
        local last
        s.onValueChanged:Add(function(v) last = v end)
        s.value = 3
        return last
    )"),
              "1.0");
    EXPECT_FLOAT_EQ(slider->value(), 1.f);

    // The size delta first gives a height of 20, which the call then replaces with 30. The rect
    // transform was not added by hand; the widgets brought it.
    EXPECT_EQ(Run(R"(
        local rt = go:GetComponent(RectTransform)
        rt.sizeDelta = Vector2(40, 20)
        rt:SetSizeWithCurrentAnchors(RectTransformAxis.Vertical, 30)
        return rt.rect.height
    )"),
              "30.0");
    EXPECT_EQ(Run("return go:GetComponent(Image) == nil"), "true");
    // These handlers are Lua functions. They are dropped here while the script state is alive,
    // since that state is destroyed before the player.
    text->onPropertyChanged.Clear();
    button->onClick.Clear();
    slider->onValueChanged.Clear();
}

}  // namespace

namespace {

// Templates set layout fields on components that are checked before they sit on an object, and set them
// again once attached: both must hold.
TEST_F(UiBinding, TemplatesSetLayoutFields) {
    const char* json = R"({"name": "Panel", "components": [
        {"type": "RectTransform", "anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1},
         "anchoredPosition": {"x": 12, "y": -4}, "sizeDelta": {"x": 200, "y": 50}}]})";
    std::string err;
    auto t = ObjectTemplate::Parse("Panel.prefab", json, reg, err);
    ASSERT_NE(t, nullptr) << err;
    GameObject* go = Instantiate(*t);
    ASSERT_NE(go, nullptr);
    auto* rt = go->GetComponent<RectTransform>();
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->anchoredPosition(), Vector2(12, -4));
    EXPECT_EQ(rt->sizeDelta(), Vector2(200, 50));
    RectTransform loose;  // never attached: values are kept, nothing crashes
    loose.SetAnchoredPosition({3, 4});
    loose.SetPivot({0, 0});
    EXPECT_EQ(loose.anchoredPosition(), Vector2(3, 4));
}

}  // namespace

namespace {

// Templates build a small panel of the new widgets; a script drives them and the pointer helpers.
TEST_F(UiBinding, ScriptsDriveTogglesDropdownsFieldsAndPointerHelpers) {
    // The toggle keeps its default place at the centre of the canvas, which is (960, 540) at this
    // resolution. The ray at that point hits it, and the point (1000, 560) becomes (40, 20) in its
    // local space.
    Screen::SetResolution(1920, 1080);
    const char* json = R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}],
        "children": [
          {"name": "Toggle", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]},
                                            {"type": "Image"}, {"type": "Toggle"}]},
          {"name": "Choice", "components": [{"type": "Dropdown",
                                             "options": [{"text": "Easy"}, {"text": "Hard"}]}]},
          {"name": "Name", "components": [{"type": "InputField", "characterLimit": 4},
                                          {"type": "LayoutElement", "preferredWidth": 80}]}]})";
    std::string err;
    auto t = ObjectTemplate::Parse("Panel.prefab", json, reg, err);
    ASSERT_NE(t, nullptr) << err;
    lua->SetGlobal("panel", Instantiate(*t));
    // The repeated isOn adds nothing to seen, while the call that raises the error still reaches
    // the recording handler, so that extra entry is taken off again. Value 9 falls to the last of
    // three options, index 2, and "Vorlin" is cut to the four characters "Vorl".
    EXPECT_EQ(Run(R"(
        local toggle = panel.transform:Find("Toggle").gameObject:GetComponent(Toggle)
        local seen = {}
        toggle.onValueChanged:Add(function(on) seen[#seen + 1] = tostring(on) end)
        toggle.isOn = true
        toggle.isOn = true
        toggle:SetIsOnWithoutNotify(false)
        local fail = function() error("handler failed") end
        toggle.onValueChanged:Add(fail)
        local ok, why = pcall(function() toggle.isOn = true end)  -- the script's own call hears the error
        toggle.onValueChanged:Remove(fail)
        toggle:SetIsOnWithoutNotify(false)
        seen[#seen] = nil
        if ok or not tostring(why):find("handler failed") then return "error lost" end
        local choice = panel.transform:Find("Choice").gameObject:GetComponent(Dropdown)
        choice:AddOptions({"Nightmare"})
        choice.onValueChanged:Add(function(v) seen[#seen + 1] = v end)
        choice.value = 9
        local name = panel.transform:Find("Name").gameObject:GetComponent(InputField)
        name.onValueChanged:Add(function(s) seen[#seen + 1] = s end)
        name.text = "Vorlin"
        local e = PointerEventData(0)
        e.position = Vector2(960, 540)
        local hits = EventSystem.RaycastAll(e)
        local handler = ExecuteEvents.GetEventHandler(hits[1].gameObject, EventTriggerType.PointerClick)
        local inside, local_ = RectTransformUtility.ScreenPointToLocalPointInRectangle(
            toggle.rectTransform, Vector2(1000, 560), nil)
        return table.concat(seen, ",") .. "|" .. #choice.options .. "|" .. #hits .. "|" .. handler.name
            .. "|" .. tostring(inside) .. " " .. local_.x .. " " .. local_.y
            .. "|" .. LayoutUtility.GetPreferredWidth(name.rectTransform)
    )"),
              "true,2,Vorl|3|1|Toggle|true 40.0 20.0|80.0");
}

}  // namespace
