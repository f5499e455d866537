// The model-to-view watchers: one pushed value, one immediate change of the widget.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "WatcherTestKit.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/assets/Asset.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/assets/MaterialFinder.h"
#include "framework/assets/SpriteFinder.h"
#include "framework/mvvm/watcher/ActiveWatchers.h"
#include "framework/mvvm/watcher/AnimationWatchers.h"
#include "framework/mvvm/watcher/ButtonStateWatcher.h"
#include "framework/mvvm/watcher/MaterialWatchers.h"
#include "framework/mvvm/watcher/RedPointWatcher.h"
#include "framework/mvvm/watcher/ValueWatchers.h"

using namespace Vorlin::MVVM;
using namespace Vorlin::MVVM::Watcher;

namespace {

// Calls OnValueChanged on one watcher after another and reads the change off the widget straight
// away; frames are stepped just where an animation has to move on. The base fixture's Add and
// AddWith create the watcher, AddWith also handing back the widget it drives, and Child adds
// further objects below the panel or a given parent. Pushes within a test build on one another, so
// the order of the steps and table rows matters. Sprites and materials are looked up in shared
// finder objects, whose lists the tests fill themselves.
class ValueWatcherTest : public vtest::WatcherTest {
protected:
    // "1" for each active child, "0" for each inactive one.
    static std::string ActivePattern(engine::GameObject* go) {
        // Reads activeSelf, so the result does not depend on whether the parent is shown. The
        // characters follow child order: "010" means that the second of three is on.
        std::string out;
        for (int i = 0; i < go->transform()->childCount(); ++i)
            out += go->transform()->GetChild(i)->gameObject()->activeSelf() ? '1' : '0';
        return out;
    }
    // The tests tell these sprites apart by identity, since comparing two shared_ptrs compares
    // addresses.
    static std::shared_ptr<engine::Sprite> MakeSprite(const char* name) {
        return std::make_shared<engine::Sprite>(name, name, name, 1, 1, engine::Rect(), engine::Vector2());
    }
};

TEST(GroupedNumberText, GroupsByThreeWithASpaceInEveryLocale) {
    struct Case {
        int64_t n;
        const char* text;
    };
    // The negative rows check that no separator lands right after the sign: -999999 has two full
    // groups and gives "-999 999". The smallest int64_t has no positive counterpart in its type,
    // so negating it before formatting would overflow.
    const Case cases[] = {{0, "0"},
                          {999, "999"},
                          {1000, "1 000"},
                          {-1000, "-1 000"},
                          {1234567, "1 234 567"},
                          {-999999, "-999 999"},
                          {std::numeric_limits<int64_t>::max(), "9 223 372 036 854 775 807"},
                          {std::numeric_limits<int64_t>::min(), "-9 223 372 036 854 775 808"}};
    for (const Case& c : cases)
        EXPECT_EQ(GroupedNumberText(c.n), c.text) << c.n;
}

TEST_F(ValueWatcherTest, ChildCountShowsClonesAndHidesTheRest) {
    auto* watcher = Add<ChildCountWatcher>("Rows");
    engine::GameObject* rows = watcher->gameObject();
    // Row comes first and so serves as the template that further rows are cloned from.
    for (const char* name : {"Row", "B", "C"})
        Child(name, rows);
    // Starting with the template hidden checks that a push shows it before cloning; otherwise the
    // copies could come out hidden too.
    rows->transform()->GetChild(0)->gameObject()->SetActive(false);

    struct Case {
        int push;
        const char* pattern;
        int errors;
    };
    // The first push finds three children and clones two, and from then on five exist. The
    // following rows just switch them on and off, so 4 leaves the fifth child hidden and clones
    // nothing.
    const Case cases[] = {
        {5, "11111", 0},                    // two clones of the template row, which is active by then
        {1, "10000", 0},                    // the surplus rows are hidden, not removed
        {0, "00000", 0}, {-1, "00000", 0},  // a negative count is no row
        {4, "11110", 0},                    // rows made before are used again before any clone
    };
    for (const Case& c : cases) {
        watcher->OnValueChanged(c.push);
        EXPECT_EQ(ActivePattern(rows), c.pattern) << c.push;
        EXPECT_EQ(ErrorLines(), c.errors) << c.push;
    }
    // The original children hold indices 0 to 2, so index 3 is the first clone, named after the
    // template.
    EXPECT_EQ(rows->transform()->GetChild(3)->gameObject()->GetName(), "Row(Clone)");

    // The request is cut to kMaxCount. Five rows exist already, so 995 are cloned, and the cut is
    // logged once.
    watcher->OnValueChanged(5000);
    EXPECT_EQ(rows->transform()->childCount(), ChildCountWatcher::kMaxCount);
    EXPECT_EQ(CountLines("ChildCountWatcher on Panel/Rows asked for 5000 children, shows 1000"), 1);

    // With no children there is nothing to clone, so a positive count throws instead of showing
    // fewer rows than asked.
    auto* empty = Add<ChildCountWatcher>("Empty");
    EXPECT_THROW(empty->OnValueChanged(2), std::logic_error) << "no template row to clone";
}

TEST_F(ValueWatcherTest, ActiveWatchersOfOwnObjectsOthersAndChildren) {
    auto* active = Add<ObjectActiveWatcher>("Shown");
    active->OnValueChanged(false);
    EXPECT_FALSE(active->gameObject()->activeSelf());
    auto* inactive = Add<ObjectInactiveWatcher>("Hidden");
    // The value is reversed here: true hides the object.
    inactive->OnValueChanged(true);
    EXPECT_FALSE(inactive->gameObject()->activeSelf());

    auto* inverted = Add<InvertedActiveWatcher>("On");
    EXPECT_THROW(inverted->OnValueChanged(false), std::logic_error);
    EXPECT_TRUE(inverted->gameObject()->activeSelf()) << "a failed push changes nothing";
    engine::GameObject* off = Child("Off");
    inverted->InvertObject = off;
    // One push moves both objects in opposite directions: the watcher's own goes off and the other
    // comes on.
    inverted->OnValueChanged(false);
    EXPECT_FALSE(inverted->gameObject()->activeSelf());
    EXPECT_TRUE(off->activeSelf());

    auto* multiple = Add<MultipleActiveWatcher>("Group");
    engine::GameObject* a = Child("A");
    engine::GameObject* gone = Child("Gone");
    multiple->Objects = {a, gone};
    // The list now has an entry whose object is gone, placed after a. That a stays active below
    // shows the entries are checked before the first one is switched.
    engine::Object::DestroyImmediate(gone);
    EXPECT_THROW(multiple->OnValueChanged(false), std::logic_error);
    EXPECT_TRUE(multiple->gameObject()->activeSelf() && a->activeSelf()) << "a failed push changes nothing";
    multiple->Objects = {a};
    multiple->OnValueChanged(false);
    EXPECT_FALSE(multiple->gameObject()->activeSelf() || a->activeSelf());

    auto* tabs = Add<ChildActiveWatcher>("Tabs");
    for (const char* name : {"Shop", "Bag", "Mail"})
        Child(name, tabs->gameObject());
    // The name has to match in case as well, so "bag" hides all three. Mail showing up after two
    // empty patterns means children are also found while they are inactive.
    const std::pair<const char*, const char*> cases[] = {
        {"Bag", "010"}, {"bag", "000"}, {"Nothing", "000"}, {"Mail", "001"}};
    for (const auto& [name, pattern] : cases) {
        tabs->OnValueChanged(name);
        EXPECT_EQ(ActivePattern(tabs->gameObject()), pattern) << name;
    }
}

TEST_F(ValueWatcherTest, RedPointBadgeAndItsLabels) {
    auto* badge = Add<RedPointWatcher>("Badge");
    engine::Text* count = Child("Count", badge->gameObject())->AddComponent<engine::Text>();
    badge->Count = count;
    // The old text makes sure that the empty label after pushing 1 comes from the push and not
    // from a fresh component.
    count->SetText("old");

    struct Step {
        int push;
        bool shown;
        const char* label;
    };
    badge->OnValueChanged(1);
    EXPECT_TRUE(badge->gameObject()->activeSelf());
    EXPECT_EQ(count->text(), "") << "one shows the badge with an empty label";
    // Zero and negative counts hide the badge and leave the label as it was, so 1234 stays until 2
    // replaces it. Unlike the number labels, the badge does not group digits.
    const Step steps[] = {
        {7, true, "7"}, {1234, true, "1234"}, {0, false, "1234"}, {-3, false, "1234"}, {2, true, "2"}};
    for (const Step& s : steps) {
        badge->OnValueChanged(s.push);
        EXPECT_EQ(badge->gameObject()->activeSelf(), s.shown) << s.push;
        EXPECT_EQ(count->text(), s.label) << s.push;
    }
    // A bool selects the other overload, which does not treat the value as a count. The label held
    // "2" from the last step, so the empty text is a real change.
    badge->OnValueChanged(false);
    EXPECT_FALSE(badge->gameObject()->activeSelf());
    EXPECT_EQ(count->text(), "") << "the flag overload always empties the label";
    badge->OnValueChanged(true);
    EXPECT_TRUE(badge->gameObject()->activeSelf());

    // With both labels set only the rich one is written.
    engine::RichText* rich = Child("Count2", badge->gameObject())->AddComponent<engine::RichText>();
    badge->Count2 = rich;
    count->SetText("plain");
    badge->OnValueChanged(12);
    EXPECT_EQ(rich->text(), "12");
    EXPECT_EQ(count->text(), "plain");
    // ChangeText picks its label by the same rule, so this too reaches the rich one.
    badge->ChangeText("");
    EXPECT_EQ(rich->text(), "");
}

TEST_F(ValueWatcherTest, ButtonStatesKeepTheTemplateSprite) {
    auto gray = MakeSprite("bt_org_gray");
    auto orig = MakeSprite("bt_org");
    // The grey sprite has to be in this list when Gray is pushed; clearing the list further down
    // makes the next Gray push end with no sprite.
    Vorlin::SpriteFinder::Instance()->SpriteList = {gray};

    engine::Button* button = nullptr;
    auto* watcher = AddWith<ButtonStateWatcher>("Buy", &button);
    // The image and its sprite arrive after the watcher was added, so the watcher cannot have
    // taken the original sprite at its own creation.
    auto* image = watcher->gameObject()->AddComponent<engine::Image>();
    button->SetTargetGraphic(image);
    image->SetSprite(orig);
    engine::GameObject* go = watcher->gameObject();

    struct Case {
        int state;
        bool active;
        std::shared_ptr<engine::Sprite> sprite;
    };
    // Gray comes first on purpose: the original sprite must be remembered before it is replaced,
    // or Normal could not bring it back. Hidden changes visibility alone, and the unknown states 0
    // and 4 then show the button still in grey. The final row returns to the original after all
    // that.
    const Case cases[] = {
        {2, true, gray},                     // Gray
        {1, true, orig},                     // Normal: the sprite the template gave
        {2, true, gray},  {3, false, gray},  // Hidden keeps the current sprite
        {0, true, gray},                     // an unknown state shows the button unchanged
        {3, false, gray}, {4, true, gray},  {1, true, orig},
    };
    for (const Case& c : cases) {
        watcher->OnValueChanged(static_cast<ButtonState>(c.state));
        EXPECT_EQ(go->activeSelf(), c.active) << c.state;
        EXPECT_EQ(image->sprite(), c.sprite) << c.state;
    }

    Vorlin::SpriteFinder::Instance()->SpriteList.clear();
    watcher->OnValueChanged(ButtonState::Gray);
    EXPECT_EQ(image->sprite(), nullptr) << "no grey sprite: none, silently";
    EXPECT_EQ(ErrorLines(), 0);
    // The original comes back even though the image had no sprite just before, so it is not taken
    // from the current one.
    watcher->OnValueChanged(ButtonState::Normal);
    EXPECT_EQ(image->sprite(), orig);
}

TEST_F(ValueWatcherTest, NumberAndTextLabels) {
    engine::Text* text = nullptr;
    auto* watcher = AddWith<TextValueWatcher>("Gold", &text);
    const std::pair<int, const char*> cases[] = {{0, "0"}, {1000000, "1 000 000"}, {-1000, "-1 000"}};
    for (const auto& [n, shown] : cases) {
        watcher->OnValueChanged(n);
        EXPECT_EQ(text->text(), shown);
    }
    // The string overload writes the text as it is, without grouping.
    watcher->OnValueChanged(std::string("free"));
    EXPECT_EQ(text->text(), "free");

    engine::RichText* rich = nullptr;
    auto* wide = AddWith<RichTextValueWatcher>("Power", &rich);
    // This number does not fit into 32 bits, so it would be cut if the value were narrowed on its
    // way to the label.
    wide->OnValueChanged(int64_t{12345678901});
    EXPECT_EQ(rich->text(), "12 345 678 901");
    wide->OnValueChanged(std::string("<b>max</b>"));
    EXPECT_EQ(rich->text(), "<b>max</b>");

    EXPECT_THROW(Add<TextValueWatcher>("NoTarget")->OnValueChanged(3), std::logic_error);
}

TEST_F(ValueWatcherTest, ColoursFillsSizesAndPositions) {
    engine::RichText* rich = nullptr;
    // Byte channels are divided by 255: 51 becomes 0.2 and 102 becomes 0.4.
    AddWith<RichTextColorWatcher>("Name", &rich)->OnValueChanged(engine::Color32(255, 51, 0, 102));
    EXPECT_EQ(rich->color(), (engine::Color{1, 0.2f, 0, 0.4f}));

    engine::Image* image = nullptr;
    auto* tint = AddWith<ImageColorWatcher>("Tint", &image);
    tint->OnValueChanged(engine::Color{0, 1, 0, 1});
    tint->OnValueChanged(std::string("red"));
    EXPECT_EQ(image->color(), (engine::Color{0, 1, 0, 1})) << "a text push does nothing";

    // AddWith points image at the new object's component, so from here on it means the one on Bar
    // and no longer the one on Tint.
    AddWith<ImageFillWatcher>("Bar", &image)->OnValueChanged(0.25f);
    EXPECT_EQ(image->fillAmount(), 0.25f);

    engine::LayoutElement* layout = nullptr;
    AddWith<LayoutElementPreferredWidthWatcher>("Cell", &layout)->OnValueChanged(120);
    EXPECT_EQ(layout->preferredWidth(), 120);

    engine::Slider* slider = nullptr;
    auto* max = AddWith<SliderMaxValueWatcher>("Exp", &slider);
    EXPECT_EQ(max->NotifyType(), 0);
    // Code that finds model watchers by casting to INotifyModelChanged will not see this one,
    // although its NotifyType is 0.
    EXPECT_EQ(dynamic_cast<INotifyModelChanged*>(max), nullptr) << "the one model watcher without the marker";
    slider->SetValue(0.8f);
    // Lowering the maximum below the current value pulls the value down with it, from 0.8 to 0.5.
    max->OnValueChanged(0.5f);
    EXPECT_EQ(slider->maxValue(), 0.5f);
    EXPECT_EQ(slider->value(), 0.5f);

    engine::RectTransform* rect = nullptr;
    auto* y = AddWith<Vorlin::AnchoredPositionYWatcher>("Arrow", &rect);
    rect->SetAnchoredPosition({30, 40});
    // Just y is replaced; x keeps its 30.
    y->OnValueChanged(-15);
    EXPECT_EQ(rect->anchoredPosition(), (engine::Vector2{30, -15}));

    auto* enable = Add<BehaviourEnableWatcher>("Switch");
    enable->Target = image;
    // This switches the targeted component, here the image on Bar, and not a whole object.
    enable->OnValueChanged(false);
    EXPECT_FALSE(image->enabled());
}

TEST_F(ValueWatcherTest, SyncPositionFollowsAPathUnderItsRoot) {
    auto* watcher = AddWith<Vorlin::SyncPositionWatcher, engine::RectTransform>("Marker");
    // The root is still unset, and that throws, unlike a path that finds nothing.
    EXPECT_THROW(watcher->OnValueChanged("Map/Town"), std::logic_error);
    engine::GameObject* map = Child("Map");
    engine::GameObject* town = Child("Town", map);
    town->transform()->SetPosition({5, 6, 7});
    // The path is followed from the root through its children, so "Map/Town" is Town below Map
    // below the panel. The position copied is the one set through SetPosition.
    watcher->root = Panel()->transform();
    watcher->OnValueChanged("Map/Town");
    EXPECT_EQ(watcher->transform()->position(), (engine::Vector3{5, 6, 7}));
    watcher->OnValueChanged("Map/Nowhere");
    EXPECT_EQ(watcher->transform()->position(), (engine::Vector3{5, 6, 7}))
        << "nothing found: left where it is";
}

TEST_F(ValueWatcherTest, OptionListsAreReplacedWhole) {
    engine::Dropdown* dropdown = nullptr;
    auto* watcher = AddWith<DropdownOptionsWatcher>("Servers", &dropdown);
    watcher->OnValueChanged({"North", "South", "East"});
    // The second list is shorter on purpose: appending would give five options, and overwriting in
    // place would leave East behind.
    watcher->OnValueChanged({"West", "Far"});
    ASSERT_EQ(dropdown->options().size(), 2u);
    EXPECT_EQ(dropdown->options()[0].text, "West");
    EXPECT_EQ(dropdown->options()[1].text, "Far");
    watcher->OnValueChanged({});
    EXPECT_TRUE(dropdown->options().empty());
}

TEST_F(ValueWatcherTest, AnimatorPlayStartsDisablesOrOnlyEnables) {
    engine::Animator* animator = nullptr;
    auto* watcher = AddWith<AnimatorPlayWatcher>("Chest", &animator);
    // Idle and Open exist in the first layer and Glow in the second alone, so a pushed name also
    // decides which layer plays.
    engine::AnimatorLayer base{"Base", {{"Idle", 1, true}, {"Open", 1, false}}, "Idle"};
    engine::AnimatorLayer fx{"Fx", {{"Glow", 1, true}}, ""};
    animator->SetLayers({base, fx});
    Frames(1, 0.1f);

    watcher->OnValueChanged("Glow");
    EXPECT_EQ(animator->GetCurrentStateName(1), "Glow") << "the first layer that has the state";
    watcher->OnValueChanged("Open");
    // Three steps move Open on from its start, which gives the repeated push something to rewind.
    // No frame runs between that push and the check, so the time is exactly 0.
    Frames(3, 0.1f);
    watcher->OnValueChanged("Open");
    EXPECT_EQ(animator->GetCurrentNormalizedTime(0), 0.f) << "from its start again";

    watcher->OnValueChanged("");
    EXPECT_FALSE(animator->enabled()) << "an empty name disables the player even while it plays";

    // The player was disabled by the empty name, so it being enabled below is the work of this
    // push. The state remains Open because playback is not started on an inactive object.
    watcher->gameObject()->SetActive(false);
    watcher->OnValueChanged("Idle");
    EXPECT_TRUE(animator->enabled());
    EXPECT_EQ(animator->GetCurrentStateName(0), "Open") << "an inactive object's player is only enabled";
}

TEST_F(ValueWatcherTest, NamedClipsRestartFromTheirStart) {
    engine::ClipPlayer* player = nullptr;
    auto* watcher = AddWith<NamedAnimationPlayWatcher>("Coin", &player);
    player->AddClip({"spin", 1.f, true, {}});
    player->AddClip({"drop", 1.f, false, {}});
    watcher->OnValueChanged("spin");
    Frames(3, 0.1f);
    // The repeated push has two things to undo: the player is disabled, and the clip has run for
    // three steps.
    player->SetEnabled(false);
    watcher->OnValueChanged("spin");
    EXPECT_TRUE(player->enabled());
    EXPECT_EQ(player->GetState("spin")->time(), 0.f) << "a clip that plays starts over";
    EXPECT_TRUE(player->IsPlaying("spin"));

    // An empty name leaves the running clip alone here, whereas it disables the player in the
    // animator watcher.
    watcher->OnValueChanged("");
    watcher->OnValueChanged("missing");
    EXPECT_TRUE(player->IsPlaying("spin")) << "empty and unregistered names play nothing";
}

TEST_F(ValueWatcherTest, MaterialsByNameAndByFlag) {
    engine::Material* glow = engine::Material::Create(nullptr, "Glow");
    engine::Material* plain = engine::Material::Create(nullptr, "Plain");
    // Plain is left out of the list on purpose: the flag watcher further down uses it without any
    // lookup by name.
    Vorlin::MaterialFinder::Instance()->MaterialList = {glow};

    engine::Image* image = nullptr;
    auto* byName = AddWith<ImageMaterialWatcher>("Icon", &image);
    byName->OnValueChanged("Glow");
    EXPECT_EQ(image->material(), glow);
    // An unknown name does not keep the old material: it clears Glow and logs one line.
    byName->OnValueChanged("Frozen");
    EXPECT_EQ(image->material(), nullptr);
    EXPECT_EQ(CountLines("Find material Frozen failed"), 1);
    // Glow is put back first so that the empty name has something to clear. The total staying at 1
    // shows that neither push logged a failed lookup.
    byName->OnValueChanged("Glow");
    byName->OnValueChanged("");
    EXPECT_EQ(image->material(), nullptr);
    EXPECT_EQ(CountLines("Find material"), 1) << "an empty name is the default material, silently";

    auto* byFlag = Add<MaterialWatcher>("Frame");
    // The target sits on another object than the watcher, the image of Icon, so what counts is the
    // Target field and not the object the watcher is on.
    byFlag->Target = image;
    byFlag->material = glow;
    byFlag->oriMaterial = plain;
    // True applies material and false applies oriMaterial. Both are set by hand here, so false
    // means a given material and not whatever the image had before.
    byFlag->OnValueChanged(true);
    EXPECT_EQ(image->material(), glow);
    byFlag->OnValueChanged(false);
    EXPECT_EQ(image->material(), plain);
}

}  // namespace
