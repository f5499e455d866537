// The watcher contract (paths, notify types, the collector's list) and the watchers that drive plain
// widgets and asynchronously loaded sprites.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/assets/AssetTestKit.h"
#include "framework/mvvm/ViewWatcherCollector.h"
#include "framework/mvvm/watcher/ImageSpriteWatcher.h"
#include "framework/mvvm/watcher/LocalizedTextWatcher.h"
#include "framework/mvvm/watcher/SliderValueWatcher.h"
#include "framework/mvvm/watcher/TextColorWatcher.h"

using namespace Vorlin::MVVM;
using namespace Vorlin::MVVM::Watcher;

namespace {

// Builds watchers on real engine objects, calls OnValueChanged directly and reads the result back
// from the widget, the catalogue's reference counts or the console. The first fixture puts its
// watchers under one lazily made panel, and the sprite fixture derives from it and adds a canvas
// with one image. Sprite loads finish on later frames, so those tests push a key, step Frames and
// then look. Where creation timing matters, the object is made inactive first, Target is set, and
// activation comes last.
constexpr const char* kCoin = "Assets/UI/Icons.png[coin]";
constexpr const char* kGem = "Assets/UI/Icons.png[gem]";
constexpr const char* kBanner = "Assets/UI/Banner.png";

// Kinds that serve the other directions, standing in for the event watchers.
class ActionWatcher : public ViewWatcher, public INotifyWidgetAction {};
// Carries both markers, so its notify type is the two bits together: 1 | 2 = 3.
class BothWatcher : public ViewWatcher, public INotifyViewChanged, public INotifyWidgetAction {};

class WatcherTest : public vtest::AssetTest {
protected:
    // Made on first use and then shared, so watchers from Add are siblings and their paths start
    // with "Panel/".
    engine::GameObject* Panel() {
        if (!panel) panel = engine::GameObject::Create("Panel");
        return panel;
    }
    // Makes a new child per call, so two calls with the same W give two separate objects. The
    // child is active, so Target is still unset when the component is added.
    template <class W>
    W* Add(const char* name) {
        return engine::GameObject::Create(name, Panel()->transform())->AddComponent<W>();
    }
    engine::GameObject* panel = nullptr;
};

TEST_F(WatcherTest, NotifyTypeFollowsTheMarkersOfTheKind) {
    struct Case {
        ViewWatcher* watcher;
        int type;
    };
    // Plain numbers pin the bit values: view changes are 1, widget actions 2. Watchers that just
    // receive model values, and the bare base class, report 0.
    const Case cases[] = {
        {Add<TextColorWatcher>("color"), 0},
        {Add<LocalizedTextWatcher>("name"), 0},
        {Add<ImageSpriteWatcher>("icon"), 0},
        {Add<SliderValueWatcher>("hp"), ViewWatcher::kNotifyViewChanged},
        {Add<ActionWatcher>("button"), 2},
        {Add<BothWatcher>("both"), 3},
        {Add<ViewWatcher>("plain"), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.watcher->NotifyType(), c.type) << c.watcher->GetName();
}

TEST_F(WatcherTest, CollectCachesItsListUntilAReset) {
    auto* collector = Panel()->AddComponent<ViewWatcherCollector>();
    auto* color = Add<TextColorWatcher>("color");
    auto* hp = Add<SliderValueWatcher>("hp");
    // A path already on the watcher, which Collect must overwrite.
    color->Path = "from.template";
    // The same watcher stands at entries 0 and 2, so its path is written twice, first "nameColor"
    // and then "again".
    collector->WatcherBindList = {
        {color, "TextColor", "nameColor"}, {hp, "Slider", "hp"}, {color, "", "again"}};

    auto first = collector->Collect(false);
    ASSERT_EQ(first->Count(), 3);
    EXPECT_EQ(first->Get(0), color);
    EXPECT_EQ(first->Get(2), color) << "no de-duplication";
    // One past the end and a negative index both give null instead of throwing.
    EXPECT_EQ(first->Get(3), nullptr);
    EXPECT_EQ(first->Get(-1), nullptr);
    EXPECT_EQ(color->Path, "again") << "the later entry's path wins over the template's";
    EXPECT_EQ(hp->Path, "hp");

    // Edited by hand as a probe: if the next Collect assigned paths again, this would turn back
    // into "again".
    color->Path = "changed";
    EXPECT_EQ(collector->Collect(false), first) << "the same list object, paths not assigned again";
    EXPECT_EQ(color->Path, "changed");

    // The reset builds a new list from the same entries and writes the paths again, undoing the
    // edit above.
    auto second = collector->Collect(true);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->Count(), 3);
    EXPECT_EQ(first->Count(), 3) << "the old list is dropped, not cleared";
    EXPECT_EQ(color->Path, "again");

    auto* empty = engine::GameObject::Create("Empty")->AddComponent<ViewWatcherCollector>();
    auto none = empty->Collect(false);
    EXPECT_EQ(none->Count(), 0);
    EXPECT_EQ(empty->Collect(false), none) << "an empty list is cached too";
}

TEST_F(WatcherTest, AnEntryWithoutWatcherStopsCollectAndKeepsThePartialList) {
    auto* collector = Panel()->AddComponent<ViewWatcherCollector>();
    auto* color = Add<TextColorWatcher>("color");
    auto* gone = Add<TextColorWatcher>("gone");
    // The bad entry sits in the middle, so the outcome shows which side of it was processed.
    collector->WatcherBindList = {{color, "", "a"}, {gone, "", "b"}, {color, "", "c"}};
    // Destroyed at once, not at the end of a frame, so entry 1 is already without a watcher when
    // Collect runs. The pointer must not be used after this.
    engine::Object::DestroyImmediate(gone->gameObject());
    try {
        collector->Collect(false);
        ADD_FAILURE() << "Collect accepted an entry without a watcher";
    } catch (const std::logic_error& e) {
        // The message names the object, the zero-based entry index and the path, enough to find
        // the entry in a template.
        EXPECT_NE(std::string(e.what()).find("Panel: WatcherBindList entry 1 (path \"b\") has no watcher"),
                  std::string::npos)
            << e.what();
    }
    // The second call does not throw again: it returns the list cached by the failed one. That
    // list ends before entry 1, and the colour's path is still "a" because entry 2 was not
    // reached.
    auto partial = collector->Collect(false);
    ASSERT_EQ(partial->Count(), 1);
    EXPECT_EQ(partial->Get(0), color);
    EXPECT_EQ(color->Path, "a");
}

TEST_F(WatcherTest, TextColorAndPushesWithoutTarget) {
    auto* watcher = Add<TextColorWatcher>("color");
    // Target is not assigned yet, so the push throws rather than being ignored.
    EXPECT_THROW(watcher->OnValueChanged({1, 0, 0, 1}), std::logic_error);
    auto* text = watcher->gameObject()->AddComponent<engine::Text>();
    watcher->Target = text;
    const engine::Color purple{200 / 255.f, 42 / 255.f, 1, 1};
    watcher->OnValueChanged(purple);
    // Exact comparison of floats such as 200 / 255: the colour must arrive unrounded.
    EXPECT_EQ(text->color(), purple);

    try {
        Add<SliderValueWatcher>("hp")->OnValueChanged(0.5f);
        ADD_FAILURE() << "a push without Target passed";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "SliderValueWatcher on Panel/hp has no Target");
    }
}

TEST_F(WatcherTest, SliderPushesEchoOnlyRealChanges) {
    engine::GameObject* go = engine::GameObject::Create("hp", Panel()->transform());
    // Inactive while it is assembled, so Target is in place before the watcher's creation step
    // attaches to the slider.
    go->SetActive(false);
    auto* slider = go->AddComponent<engine::Slider>();
    auto* watcher = go->AddComponent<SliderValueWatcher>();
    watcher->Target = slider;
    slider->SetValue(0.2f);
    go->SetActive(true);  // the watcher's creation: it listens from now on

    std::vector<float> reported;
    slider->SetValue(0.3f);  // a user edit without OnViewChanged changes only the widget
    EXPECT_EQ(slider->value(), 0.3f);
    // Holds a reference to the local vector, which is fine because the watcher is destroyed before
    // this test returns.
    watcher->OnViewChanged = [&](float v) { reported.push_back(v); };
    // The slider stands at 0.3, so the first push is a change and is reported, while the second
    // finds 0.5 already there.
    watcher->OnValueChanged(0.5f);
    watcher->OnValueChanged(0.5f);
    EXPECT_EQ(reported, std::vector<float>{0.5f}) << "a push of the current value is not echoed";
    // Clamped to 1, and the echo carries that 1 rather than the pushed 7, so the model learns what
    // the widget really holds.
    watcher->OnValueChanged(7.f);  // the slider's own range rule applies
    slider->SetValue(0.25f);       // the user drags
    EXPECT_EQ(reported, (std::vector<float>{0.5f, 1.f, 0.25f}));
    EXPECT_EQ(slider->value(), 0.25f);

    // The slider outlives the watcher: its changes reach nobody.
    engine::Object::DestroyImmediate(watcher);
    // The slider still changes, but the count stays at three because the watcher stopped listening
    // when it was destroyed.
    slider->SetValue(0.75f);
    EXPECT_EQ(reported.size(), 3u);
}

class ImageSpriteWatcherTest : public WatcherTest {
protected:
    // Pass false to hold back the watcher's creation until the test activates the object. Each
    // call replaces `image`, so Shown follows the latest one.
    ImageSpriteWatcher* MakeWatcher(bool active = true) {
        engine::GameObject* canvas = engine::GameObject::Create("Canvas");
        engine::GameObject* go = engine::GameObject::Create("Icon", canvas->transform());
        go->SetActive(active);
        image = go->AddComponent<engine::Image>();
        auto* watcher = go->AddComponent<ImageSpriteWatcher>();
        watcher->Target = image;
        return watcher;
    }
    // An image without a sprite gives an empty string, so comparisons need no null check.
    std::string Shown() const { return image->sprite() ? image->sprite()->key() : std::string(); }

    engine::Image* image = nullptr;
};

TEST_F(ImageSpriteWatcherTest, AReplacedKeyNeverShowsAndTheSameKeyLoadsOnce) {
    // Two frames per load leave a frame in between where the key can be replaced.
    catalogue->SetCompletionFrames(2);
    auto* watcher = MakeWatcher();
    watcher->OnValueChanged(kCoin);
    Frames(1);
    watcher->OnValueChanged(kGem);  // before the coin arrived
    EXPECT_EQ(catalogue->RefCount(kCoin), 0) << "the first load is given back";
    watcher->OnValueChanged(kGem);
    // One frame more than the load needs, so a late coin would also have had time to show.
    Frames(3);
    EXPECT_EQ(Shown(), kGem);
    EXPECT_EQ(catalogue->RefCount(kGem), 1) << "the same key twice: one load";
    EXPECT_EQ(watcher->SpriteKey(), kGem);

    // While the next sprite loads, the image keeps showing the previous one.
    watcher->OnValueChanged(kBanner);
    EXPECT_EQ(Shown(), kGem);
    Frames(2);
    EXPECT_EQ(Shown(), kBanner);
}

TEST_F(ImageSpriteWatcherTest, EmptyKeyDisablesAndANewKeyEnablesAgain) {
    auto* watcher = MakeWatcher();
    watcher->OnValueChanged(kCoin);
    Frames(1);
    // Takes effect without a frame: the sprite is cleared, the image disabled and the coin's
    // reference returned.
    watcher->OnValueChanged("");
    EXPECT_EQ(image->sprite(), nullptr);
    EXPECT_FALSE(image->enabled());
    EXPECT_EQ(catalogue->RefCount(kCoin), 0);
    watcher->OnValueChanged(kGem);
    EXPECT_FALSE(image->enabled()) << "enabled again only when the load completes";
    Frames(1);
    EXPECT_TRUE(image->enabled());
    EXPECT_EQ(Shown(), kGem);

    watcher->OnValueChanged("Assets/UI/Missing.png");
    Frames(1);
    // Exactly one line, naming the object's path and the key.
    EXPECT_EQ(CountLines("Canvas/Icon load sprite Assets/UI/Missing.png fail"), 1);
    EXPECT_EQ(Shown(), kGem) << "a failed load leaves the image as it was";
}

TEST_F(ImageSpriteWatcherTest, KeysPushedBeforeCreationWaitForIt) {
    auto* watcher = MakeWatcher(false);
    watcher->OnValueChanged(kBanner);
    // Replaces the waiting banner, so the last key pushed is the one that loads on activation.
    watcher->OnValueChanged(kCoin);
    Frames(2);
    EXPECT_EQ(catalogue->RefCount(kCoin), 0) << "nothing loads before the object is first active";
    watcher->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(Shown(), kCoin);
    EXPECT_EQ(catalogue->RefCount(kBanner), 0);
}

TEST_F(ImageSpriteWatcherTest, SheetNamesGoThroughTheReferenceUnlessTheKeyIsAnAddress) {
    auto* watcher = MakeWatcher();
    watcher->SpriteReference.assetKey = "Assets/UI/Icons.png";
    // A bare name is joined to the reference's asset key: "Assets/UI/Icons.png" and "coin" give
    // "Assets/UI/Icons.png[coin]", which is kCoin.
    watcher->OnValueChanged("coin");
    Frames(1);
    EXPECT_EQ(Shown(), kCoin);
    // A full address bypasses the reference. The coin loaded through it is released, which leaves
    // the reference without an operation handle.
    watcher->OnValueChanged(kGem);
    Frames(1);
    EXPECT_EQ(Shown(), kGem);
    EXPECT_EQ(catalogue->RefCount(kCoin), 0);
    EXPECT_EQ(watcher->SpriteReference.OperationHandle(), nullptr);

    // Destroying the watcher gives the sprite back; the image keeps its own reference.
    engine::Object::Destroy(watcher);
    // Destroy is deferred, so a frame has to pass before the watcher's reference is returned.
    Frames(1);
    EXPECT_EQ(catalogue->RefCount(kGem), 0);
    EXPECT_EQ(Shown(), kGem);
}

}  // namespace
