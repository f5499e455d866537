/*
 * Exercises the UI components directly through their C++ setters and getters, without scripts or
 * injected input. The tests build small object trees, change them and check stored values together
 * with side effects: notifications caught by a listener, rectangles worked out from a parent, a
 * child rectangle driven by a slider, or the lifetime of a shared sprite. Many of the tests are
 * sequences in which a step relies on the state left by earlier ones, so their lines can't be
 * reordered freely.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

class UiWidgets : public ::testing::Test {
protected:
    // The resolution is static state that outlasts a test. The canvas test changes it, yet also
    // expects 1920 x 1080 at its start without setting it.
    void TearDown() override { Screen::SetResolution(1920, 1080); }

    static GameObject* Child(GameObject* parent, const char* name) {
        return GameObject::Create(name, parent->transform());
    }

    Player player;
};

// EXPECT_FLOAT_EQ accepts a difference of a few units in the last place, so values worked out
// through anchors and scales need not match bit for bit.
void ExpectVec(Vector2 v, float x, float y) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
}

TEST_F(UiWidgets, WidgetsBringARectTransformAndNotifyOnlyOnChange) {
    GameObject* go = GameObject::Create("Label");
    auto* text = go->AddComponent<Text>();
    ASSERT_NE(go->GetComponent<RectTransform>(), nullptr);
    go->AddComponent<Image>();  // a second widget reuses the rect transform
    std::vector<RectTransform*> rects;
    go->GetComponents(rects);
    EXPECT_EQ(rects.size(), 1u);

    // Seven setter calls leave five entries. The repeated text and colour are dropped, the font
    // size reports once although 0 was raised to 1, and Enabled appears twice because both calls
    // flip the state.
    std::vector<UIProperty> seen;
    text->onPropertyChanged.Add([&](UIProperty p) { seen.push_back(p); });
    text->SetText("hello");
    text->SetText("hello");
    text->SetColor(Color::red());
    text->SetColor(Color::red());
    text->SetFontSize(0);  // below 1 is taken as 1
    EXPECT_EQ(text->fontSize(), 1);
    text->SetEnabled(false);
    text->SetEnabled(true);
    EXPECT_EQ(seen, (std::vector<UIProperty>{UIProperty::Text, UIProperty::Color, UIProperty::FontSize,
                                             UIProperty::Enabled, UIProperty::Enabled}));
    text->onPropertyChanged.Clear();  // the player outlives `seen`
}

TEST_F(UiWidgets, RectLayoutFollowsAnchorsPivotAndParentSize) {
    GameObject* panel = GameObject::Create("Panel");
    auto* prt = panel->AddComponent<RectTransform>();
    prt->SetSizeDelta({400, 200});  // rect (-200, -100, 400, 200) around the centre pivot

    GameObject* child = Child(panel, "Child");
    auto* rt = child->AddComponent<RectTransform>();
    // Anchored at the parent's upper right, pivot at the child's upper right, 10 units inside.
    rt->SetAnchorMin({1, 1});
    rt->SetAnchorMax({1, 1});
    rt->SetPivot({1, 1});
    rt->SetSizeDelta({50, 20});
    rt->SetAnchoredPosition({-10, -10});
    // The local position runs from the parent's pivot to the child's. The parent's upper right
    // corner lies at (200, 100), and 10 units inside it is (190, 90).
    ExpectVec(Vector2(child->transform()->localPosition()), 190, 90);
    // The rectangle is measured from the child's own pivot. With the pivot at the upper right, it
    // reaches from (-50, -20) to (0, 0).
    EXPECT_EQ(rt->rect(), (Rect{-50, -20, 50, 20}));

    // The parent grows: the child keeps its anchored position and moves with its anchor.
    prt->SetSizeDelta({600, 300});
    // The corner is now at (300, 150), so the same anchored position puts the child at (290, 140).
    ExpectVec(rt->anchoredPosition(), -10, -10);
    ExpectVec(Vector2(child->transform()->localPosition()), 290, 140);

    // Stretched anchors: the size follows the parent, plus the size delta.
    GameObject* fill = Child(panel, "Fill");
    auto* frt = fill->AddComponent<RectTransform>();
    frt->SetAnchorMin({0, 0});
    frt->SetAnchorMax({1, 1});
    frt->SetSizeDelta({-20, -20});
    // The size is the span between the anchors plus the delta: 600 - 20 and 300 - 20. The centred
    // pivot splits the 20 evenly, so the offsets are 10 inwards on each side.
    ExpectVec(frt->size(), 580, 280);
    ExpectVec(frt->offsetMin(), 10, 10);
    ExpectVec(frt->offsetMax(), -10, -10);
    // The anchors still span 600, so a width of 100 has to come out of the size delta, which
    // becomes 100 - 600 = -500 on this axis.
    frt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_FLOAT_EQ(frt->size().x, 100);

    // World corners go through the transform (scale and position of the parent).
    panel->transform()->SetLocalPosition({1000, 500, 0});
    panel->transform()->SetLocalScale({2, 2, 1});
    // Index 0 is the lower left corner and 2 the upper right. In the panel's space the child's
    // right edge is at 290 and its left edge at 290 - 50 = 240; the panel's scale doubles these
    // before its position is added.
    auto corners = rt->GetWorldCorners();
    EXPECT_FLOAT_EQ(corners[2].x, 1000 + 2 * 290);
    EXPECT_FLOAT_EQ(corners[2].y, 500 + 2 * 140);
    EXPECT_FLOAT_EQ(corners[0].x, 1000 + 2 * 240);
}

TEST_F(UiWidgets, MovingTheTransformMovesTheAnchoredPosition) {
    GameObject* go = GameObject::Create("Free");
    auto* rt = go->AddComponent<RectTransform>();
    // Without a parent the anchors add no offset, so x and y of the local position and of the
    // anchored position are the same numbers, whichever side is written.
    go->transform()->SetLocalPosition({5, 6, 7});
    ExpectVec(rt->anchoredPosition(), 5, 6);
    rt->SetAnchoredPosition({1, 2});
    EXPECT_EQ(go->transform()->localPosition(), (Vector3{1, 2, 7}));  // z is left alone
}

TEST_F(UiWidgets, ScreenSpaceCanvasFillsTheScreen) {
    GameObject* root = GameObject::Create("Canvas");
    auto* canvas = root->AddComponent<Canvas>();
    auto* rt = root->GetComponent<RectTransform>();
    ExpectVec(rt->size(), 1920, 1080);
    // The canvas measures in units of scaleFactor pixels, so 1920 x 1080 pixels become 960 x 540
    // units.
    canvas->SetScaleFactor(2);
    ExpectVec(rt->size(), 960, 540);
    canvas->SetScaleFactor(0);  // refused
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
    // The rectangle follows the new resolution with no further call, and the factor of 2 still
    // applies: 1080 / 2 by 1920 / 2.
    Screen::SetResolution(1080, 1920);
    ExpectVec(rt->size(), 540, 960);

    GameObject* bar = Child(root, "Bar");
    auto* brt = bar->AddComponent<RectTransform>();
    // The anchors span the full width but share one y, so the width follows the canvas at 540
    // while the height is the delta alone, 40.
    brt->SetAnchorMin({0, 0});
    brt->SetAnchorMax({1, 0});
    brt->SetSizeDelta({0, 40});
    auto* image = bar->AddComponent<Image>();
    EXPECT_EQ(image->canvas(), canvas);
    ExpectVec(brt->size(), 540, 40);

    canvas->SetRenderMode(RenderMode::WorldSpace);  // the designer owns the rectangle from now on
    Screen::SetResolution(100, 100);
    ExpectVec(rt->size(), 540, 960);
}

TEST_F(UiWidgets, CanvasGroupsCombineUpToOneThatIgnoresItsParents) {
    GameObject* root = GameObject::Create("Root");
    auto* outer = root->AddComponent<CanvasGroup>();
    GameObject* mid = Child(root, "Mid");
    auto* inner = mid->AddComponent<CanvasGroup>();
    GameObject* leaf = Child(mid, "Leaf");
    auto* button = leaf->AddComponent<Button>();

    outer->SetAlpha(0.5f);
    inner->SetAlpha(2.f);  // clamped to 1
    EXPECT_FLOAT_EQ(inner->alpha(), 1.f);
    inner->SetAlpha(0.5f);
    // Alphas multiply on the way up the tree: 0.5 * 0.5.
    EXPECT_FLOAT_EQ(CanvasGroup::CombinedAlpha(leaf), 0.25f);

    // The inner group still allows interaction, but one refusing group further up is enough to
    // block the button.
    outer->SetInteractable(false);
    EXPECT_FALSE(button->IsInteractable());
    // The walk up now ends at the inner group, which itself still counts: the outer refusal is
    // gone and only the inner alpha of 0.5 is left.
    inner->SetIgnoreParentGroups(true);
    EXPECT_TRUE(button->IsInteractable());
    EXPECT_FLOAT_EQ(CanvasGroup::CombinedAlpha(leaf), 0.5f);
    inner->SetBlocksRaycasts(false);
    EXPECT_FALSE(CanvasGroup::AllowsRaycasts(leaf));
    // Disabling the group also takes its ignoring of parents out of play, which is why the outer
    // group's refusal returns.
    inner->SetEnabled(false);  // a disabled group does not count
    EXPECT_TRUE(CanvasGroup::AllowsRaycasts(leaf));
    EXPECT_FALSE(button->IsInteractable());  // and the outer one counts again
}

// Interactability and the active state are restored before the next condition is tried, so each
// refused click has a single cause. The final count shows that no refused click reached the
// listener.
TEST_F(UiWidgets, ButtonClicksOnlyWhileInteractableAndLive) {
    GameObject* go = GameObject::Create("Button");
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    EXPECT_TRUE(button->Click());
    button->SetInteractable(false);
    EXPECT_FALSE(button->Click());
    button->SetInteractable(true);
    go->SetActive(false);
    EXPECT_FALSE(button->Click());
    go->SetActive(true);
    button->SetEnabled(false);
    EXPECT_FALSE(button->Click());
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiWidgets, SliderKeepsItsValueInRangeAndDrivesTheFill) {
    GameObject* go = GameObject::Create("Progress");
    auto* slider = go->AddComponent<Slider>();
    GameObject* fill = Child(go, "Fill");
    auto* frt = fill->AddComponent<RectTransform>();
    slider->SetFillRect(frt);

    std::vector<float> changes;
    slider->onValueChanged.Add([&](float v) { changes.push_back(v); });
    slider->SetValue(0.25f);
    slider->SetValue(0.25f);                                    // unchanged: no event
    slider->SetValue(7);                                        // clamped
    slider->SetValue(std::numeric_limits<float>::quiet_NaN());  // refused
    slider->SetValueWithoutNotify(0.5f);
    // Only 0.25 and the 7 clamped to 1 are heard. The silent setter still changes the value and
    // moves the fill, whose right anchor follows the normalized value.
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 1.f}));
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    EXPECT_FLOAT_EQ(frt->anchorMax().x, 0.5f);

    // The value 0.5 no longer fits and drops to 0.4, which is the new maximum and therefore a
    // normalized value of 1.
    slider->SetMaxValue(0.4f);  // shrinking the range moves the value and says so
    EXPECT_FLOAT_EQ(slider->value(), 0.4f);
    EXPECT_FLOAT_EQ(changes.back(), 0.4f);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 1.f);

    slider->SetMaxValue(10);
    // Whole numbers round 3.6 to 4, and 4 of 10 puts the fill's right anchor at 0.4.
    slider->SetWholeNumbers(true);
    slider->SetValue(3.6f);
    EXPECT_FLOAT_EQ(slider->value(), 4.f);
    EXPECT_FLOAT_EQ(frt->anchorMax().x, 0.4f);

    Object::DestroyImmediate(fill);  // a destroyed fill is simply no longer driven
    slider->SetValue(5);
    // The getter reports null for the destroyed rectangle instead of handing out a stale pointer.
    EXPECT_EQ(slider->fillRect(), nullptr);
}

TEST_F(UiWidgets, ImageKeepsItsSpriteAliveAndClampsFill) {
    auto makeSprite = [] {
        return std::make_shared<Sprite>("Assets/UI/icon.png", "icon", "Assets/UI/icon.png", 64, 64,
                                        Rect(0, 0, 64, 64), Vector2(0.5f, 0.5f));
    };
    GameObject* go = GameObject::Create("Icon");
    auto* image = go->AddComponent<Image>();
    // A weak pointer watches the sprite without owning it, so it expires exactly when the last
    // shared owner lets go.
    std::weak_ptr<Sprite> shown;
    {
        auto sprite = makeSprite();
        shown = sprite;
        image->SetSprite(sprite);
    }
    EXPECT_FALSE(shown.expired());  // the loader's reference is gone; the image still shows it
    image->SetFillAmount(-1);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0);
    image->SetFillAmount(std::nanf(""));
    EXPECT_FLOAT_EQ(image->fillAmount(), 0);
    image->SetSprite(nullptr);
    EXPECT_TRUE(shown.expired());

    auto second = makeSprite();
    shown = second;
    // The move gives up the test's own reference. Destroying the object must then release the
    // sprite at once, before DestroyImmediate returns.
    image->SetSprite(std::move(second));
    Object::DestroyImmediate(go);
    EXPECT_TRUE(shown.expired());
}

TEST_F(UiWidgets, RichTextKeepsMarkupAndParsesItForReaders) {
    GameObject* go = GameObject::Create("Message");
    auto* label = go->AddComponent<RichText>();
    const std::string tip = "<color=red>Download failed</color> <b>{0}</b>";
    label->SetText(tip);
    // The stored text keeps its tags; only the parsed text loses them. The placeholder {0} is not
    // markup and survives both.
    EXPECT_EQ(label->text(), tip);
    EXPECT_EQ(label->GetParsedText(), "Download failed {0}");

    struct Case {
        const char* in;
        const char* out;
    };
    // A bracket that opens no known tag stays as text, and so does a tag that is never closed by
    // ">". Tag names match in any case, br turns into a newline, and tags inside noparse are
    // ordinary characters. A sprite tag leaves no text of its own, so the space after it remains.
    const Case cases[] = {
        {"<#ff0000>red</color>", "red"},
        {"a<br>b", "a\nb"},
        {"1 < 2 and 3 > 2", "1 < 2 and 3 > 2"},
        {"<rainbow>x", "<rainbow>x"},  // not a markup tag of the family
        {"<noparse><b>bold</b></noparse>", "<b>bold</b>"},
        {"<size=30><SIZE=+2>x</size></size>", "x"},
        {"unterminated <color=red", "unterminated <color=red"},
        {"<sprite name=\"coin\"> 5", " 5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RichText::StripMarkup(c.in), c.out) << c.in;

    // With rich text off the tags count as plain characters, so the parsed text equals the stored
    // one.
    label->SetRichText(false);
    EXPECT_EQ(label->GetParsedText(), tip);
}

}  // namespace
