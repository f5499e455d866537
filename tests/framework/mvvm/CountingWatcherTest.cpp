// The counting number labels on a player stepped at 0.05 s, the default counting interval.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WatcherTestKit.h"
#include "engine/core/Time.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "framework/mvvm/watcher/NumberDanceWatcher.h"
#include "framework/mvvm/watcher/WatcherSupport.h"

using namespace Vorlin::MVVM::Watcher;

namespace {

// Pushes numbers into the counting watchers and compares the label's text frame by frame. One step
// of the player lasts one default counting interval, so each frame shows one step of the count.
// Gold() builds a label with its watcher and remembers the label; Shown() advances the player and
// reads that label, so calling it uses up frames of a running count. A push alone advances no
// time, which lets the tests look at the label between a push and its first step.
constexpr float kStep = 0.05f;

class CountingWatcherTest : public vtest::WatcherTest {
protected:
    // Each call makes a new object and moves label to it, so Shown() follows the newest one. The
    // text component is added first and is there when the watcher is created.
    NumberDanceWatcher* Gold() {
        engine::GameObject* go = Child("Gold");
        label = go->AddComponent<engine::Text>();
        return go->AddComponent<NumberDanceWatcher>();
    }
    /// The label after each of `frames` steps.
    std::vector<std::string> Shown(int frames) {
        std::vector<std::string> out;
        for (int i = 0; i < frames; ++i) {
            player.Step(kStep);
            out.push_back(label->text());
        }
        return out;
    }

    // Null until Gold() runs, and Shown() dereferences it; tests that build their own label step
    // the player themselves.
    engine::Text* label = nullptr;
};

using Texts = std::vector<std::string>;

TEST_F(CountingWatcherTest, CountsInAtMostMaxFadeCountSteps) {
    struct Case {
        int from, to;
        Texts shown;  // one frame past the count
    };
    // A difference below ten moves by 1 a step, a larger one by a tenth of it without the
    // fraction. For 0 to 1005 that is 100: nine steps reach 900 and the tenth lands on 1005
    // instead of 1000. For -20 to 20 it is 40 / 10 = 4.
    const Case cases[] = {
        {0, 3, {"1", "2", "3", "3"}},
        {0, 1005, {"100", "200", "300", "400", "500", "600", "700", "800", "900", "1 005", "1 005"}},
        {1000, 995, {"999", "998", "997", "996", "995", "995"}},
        {-20, 20, {"-16", "-12", "-8", "-4", "0", "4", "8", "12", "16", "20", "20"}},
    };
    for (const Case& c : cases) {
        // A fresh watcher for each case, since the first push to a watcher shows at once and gives
        // the count its starting value.
        auto* watcher = Gold();
        watcher->OnValueChanged(c.from);
        EXPECT_EQ(label->text(), GroupedNumberText(c.from)) << "the first push shows at once";
        watcher->OnValueChanged(c.to);
        EXPECT_EQ(label->text(), GroupedNumberText(c.from)) << "the first step comes one interval later";
        // The extra frame at the end shows that the count stops on the target and does not run
        // past it.
        EXPECT_EQ(Shown(static_cast<int>(c.shown.size())), c.shown) << c.from << " to " << c.to;
    }
}

TEST_F(CountingWatcherTest, PushesWhileCountingRestartOrStop) {
    auto* watcher = Gold();
    watcher->OnValueChanged(0);
    watcher->OnValueChanged(10);
    EXPECT_EQ(Shown(4), (Texts{"1", "2", "3", "4"}));
    // Shown is 4, so the new distance is 3 and the count needs three steps; the fourth frame stays
    // at 7.
    watcher->OnValueChanged(7);  // restarts from the value shown
    EXPECT_EQ(Shown(4), (Texts{"5", "6", "7", "7"}));

    watcher->OnValueChanged(10);
    EXPECT_EQ(Shown(2), (Texts{"8", "9"}));
    // The count was on its way to 10. A push equal to the shown 9 must end it, or the next frame
    // would show 10.
    watcher->OnValueChanged(9);  // the value shown: the count stops there
    EXPECT_EQ(Shown(3), (Texts{"9", "9", "9"}));
    watcher->OnValueChanged(9);
    EXPECT_EQ(Shown(1), (Texts{"9"}));
}

TEST_F(CountingWatcherTest, HiddenLabelsShowAtOnceAndEnablingSnaps) {
    auto* watcher = Gold();
    watcher->OnValueChanged(500);
    EXPECT_EQ(label->text(), "500") << "the first push shows at once";
    EXPECT_EQ(Shown(2), (Texts{"500", "500"})) << "and counts nothing";
    watcher->gameObject()->SetActive(false);
    watcher->OnValueChanged(0);
    EXPECT_EQ(label->text(), "0");
    watcher->OnValueChanged(500);
    EXPECT_EQ(label->text(), "500") << "a push while inactive shows at once";

    watcher->gameObject()->SetActive(true);
    // The distance of 100 gives steps of 10, so three frames lead from 500 to 530.
    watcher->OnValueChanged(600);
    Shown(3);
    EXPECT_EQ(label->text(), "530");
    watcher->gameObject()->SetActive(false);  // ends the count; the label keeps its value
    Shown(2);
    EXPECT_EQ(label->text(), "530");
    watcher->gameObject()->SetActive(true);
    EXPECT_EQ(label->text(), "600") << "enabling snaps to the last push";
    // Further frames keep 600: the interrupted count is not taken up again.
    EXPECT_EQ(Shown(2), (Texts{"600", "600"}));
}

TEST_F(CountingWatcherTest, TuningBelowOneAndRealTime) {
    auto* watcher = Gold();
    watcher->OnValueChanged(0);
    watcher->MaxFadeCount = 0;
    watcher->OnValueChanged(40);
    EXPECT_EQ(label->text(), "40") << "no steps: the change shows at once";

    watcher->MaxFadeCount = 10;
    watcher->FPS = 0;  // one step a second
    watcher->OnValueChanged(42);
    // One second is 20 frames of 0.05 s, so 19 frames still show 40 and the 20th brings 41.
    EXPECT_EQ(Shown(19), Texts(19, "40"));
    EXPECT_EQ(Shown(1), (Texts{"41"}));

    watcher->FPS = 20;
    engine::Time::SetTimeScale(0);  // counting runs on real time
    watcher->OnValueChanged(45);
    EXPECT_EQ(Shown(4), (Texts{"42", "43", "44", "45"})) << "the running count restarted at 41";
    // The time scale is global and would carry over into later tests. The check above does not
    // leave the test when it fails, so this line is reached.
    engine::Time::SetTimeScale(1);
}

TEST_F(CountingWatcherTest, WideValuesLandExactlyOnTheTarget) {
    // Builds its own rich text label, so this test covers the second label kind and steps the
    // player without Shown().
    engine::GameObject* go = Child("Power");
    auto* rich = go->AddComponent<engine::RichText>();
    auto* watcher = go->AddComponent<LongNumberDanceWatcher>();
    watcher->OnValueChanged(0);
    watcher->OnValueChanged(int64_t{10000000000});
    // A step is 1 000 000 000, so nine of them reach a value that no longer fits in 32 bits.
    for (int i = 0; i < 9; ++i)
        player.Step(kStep);
    EXPECT_EQ(rich->text(), "9 000 000 000");
    player.Step(kStep);
    EXPECT_EQ(rich->text(), "10 000 000 000");

    // Single-precision steps: the intermediate values are near, the last one exact.
    watcher->OnValueChanged(int64_t{123456789012345});
    for (int i = 0; i < 10; ++i)
        player.Step(kStep);
    EXPECT_EQ(rich->text(), "123 456 789 012 345");

    // From here the distance between the old and the new value is itself too large for a signed
    // 64-bit number, and the tenth step must still land exactly.
    watcher->OnValueChanged(INT64_MIN);
    for (int i = 0; i < 10; ++i)
        player.Step(kStep);
    EXPECT_EQ(rich->text(), "-9 223 372 036 854 775 808");
    watcher->OnValueChanged(INT64_MAX);
    for (int i = 0; i < 10; ++i)
        player.Step(kStep);
    EXPECT_EQ(rich->text(), "9 223 372 036 854 775 807");
}

TEST_F(CountingWatcherTest, WithoutALabelEveryWriteLogsAndTheValuesAreKept) {
    auto* watcher = Add<NumberDanceWatcher>("Gold");
    watcher->OnValueChanged(5);
    watcher->gameObject()->SetActive(false);
    watcher->OnValueChanged(8);
    // One line for each push, the one made while inactive included.
    EXPECT_EQ(CountLines("NumberDanceWatcher Panel/Gold require Text/RichText"), 2);
    auto* text = watcher->gameObject()->AddComponent<engine::Text>();
    watcher->gameObject()->SetActive(true);
    EXPECT_EQ(text->text(), "") << "enabling shows nothing new: 8 was shown (to no label) already";
    // The count starts from the 8 kept without a label, so a single step reaches 9.
    watcher->OnValueChanged(9);
    player.Step(kStep);
    EXPECT_EQ(text->text(), "9") << "a label added later shows the right value at the next push";

    auto* wide = Add<LongNumberDanceWatcher>("Power");
    wide->OnValueChanged(1);
    EXPECT_EQ(CountLines("LongNumberDanceWatcher Panel/Power require Text/RichText"), 1);
}

}  // namespace
