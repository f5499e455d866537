// The press gesture watchers on a player stepped at 1/60 s, with injected touches.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFixture.h"
#include "framework/mvvm/watcher/PressGestureWatchers.h"

using namespace Vorlin::MVVM::Watcher;

namespace {

// Injects touches on a picture and checks when, and how often, each press gesture calls back.
// Press() lets the touch arrive and notes the time, Hold() turns seconds into frames, and
// SincePress() gives callbacks the real time since that press. Two clocks matter: long presses
// follow the scaled game time, long touches the real time. The time scale is global, so the
// fixture sets it to 1 both before and after each test.
constexpr float kFrame = 1.f / 60.f;
const engine::Vector2 kAt{150, 150};

struct Gestures : uitest::UiFixture {
    Gestures() { engine::Time::SetTimeScale(1); }
    ~Gestures() override { engine::Time::SetTimeScale(1); }

    template <class W>
    W* OnPad() {
        return Widget<engine::Image>("Pad", {100, 100, 200, 200})->gameObject()->template AddComponent<W>();
    }
    // Rounded, not cut off: kFrame is a float slightly above 1/60, so 0.9 s comes out a hair under
    // 54 frames and would lose one.
    void Hold(double seconds) { Step(static_cast<int>(std::lround(seconds / kFrame))); }
    /// Presses at `at`; the press arrives in the next frame.
    void Press(engine::Vector2 at = kAt, int finger = 0) {
        in->TouchDown(finger, at);
        Step();
        // Read after the step, so the time counts from the frame in which the press arrived.
        pressedAt = engine::Time::realtimeSinceStartup();
    }
    void Release(int finger = 0) {
        in->TouchUp(finger, kAt);
        Step();
    }
    /// Seconds of real time since the last press.
    double SincePress() const { return engine::Time::realtimeSinceStartup() - pressedAt; }

    double pressedAt = 0;
};

TEST_F(Gestures, LongPressFiresOnceAfterTheThresholdOnGameTime) {
    auto* watcher = OnPad<LongPressWatcher>();
    std::vector<engine::Vector2> calls;
    watcher->Callback = [&](engine::Vector2 p) { calls.push_back(p); };

    Press();
    Hold(0.9);
    Release();
    EXPECT_TRUE(calls.empty()) << "released after 0.9 s";

    Press({160, 170});
    Hold(1.2);
    Release();
    EXPECT_EQ(calls, (std::vector<engine::Vector2>{{160, 170}})) << "one call with the press-down position";

    // A second press while down keeps the first start, takes the new position and can fire again.
    calls.clear();
    Press();
    Hold(1.1);
    // The first finger has been down for more than the one-second threshold, so with the old start
    // kept this press fires at once, with its own position.
    Press({250, 260}, 1);
    Step();
    EXPECT_EQ(calls, (std::vector<engine::Vector2>{kAt, {250, 260}}));
    Release(1);
    Release(0);

    // Sliding off does not end the press; a script's OnPointerExit does.
    calls.clear();
    Press();
    // The point is outside the picture, which ends at 300 in both directions.
    in->TouchMove(0, {900, 900});
    Hold(1.1);
    EXPECT_EQ(calls.size(), 1u);
    Release();
    calls.clear();
    Press();
    engine::PointerEventData e;
    watcher->OnPointerExit(e);
    Hold(1.2);
    Release();
    EXPECT_TRUE(calls.empty());
}

TEST_F(Gestures, TimeScaleZeroStopsLongPressesButNotLongTouches) {
    auto* press = OnPad<LongPressWatcher>();
    auto* touch =
        Widget<engine::Image>("Touch", {400, 100, 200, 200})->gameObject()->AddComponent<LongTouchWatcher>();
    int presses = 0, touches = 0;
    press->Callback = [&](engine::Vector2) { ++presses; };
    touch->Callback = [&] { ++touches; };
    engine::Time::SetTimeScale(0);
    Press();
    in->TouchDown(1, {450, 150});
    // Calls from 0.3 s on at every 0.1 s come to about 18 in two seconds; the bound of 15 leaves
    // room for frame timing.
    Hold(2);
    EXPECT_EQ(presses, 0);
    EXPECT_GE(touches, 15) << "real time goes on";
}

TEST_F(Gestures, ContinuousLongPressRepeatsWhileHeld) {
    auto* watcher = OnPad<ContinuousLongPressWatcher>();
    std::vector<double> at;
    watcher->Callback = [&] { at.push_back(SincePress()); };
    Press();
    // Calls fall at 1.0, 1.5 and 2.0 s; the next, at 2.5 s, lies past the release.
    Hold(2.1);
    Release();
    ASSERT_EQ(at.size(), 3u);
    const double expected[] = {1.0, 1.5, 2.0};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(at[i], expected[i], 0.1) << i;
    Hold(1);
    EXPECT_EQ(at.size(), 3u) << "nothing after the release";
}

TEST_F(Gestures, LongTouchTapsHoldsAndSlidesOff) {
    auto* watcher = OnPad<LongTouchWatcher>();
    std::vector<double> at;
    watcher->Callback = [&] { at.push_back(SincePress()); };

    struct Case {
        const char* what;
        double held;
        bool slideOff;  // the finger leaves the object after `held`, then stays down for 0.5 s
        std::vector<double> calls;
    };
    // A release or exit arrives one frame after the hold, hence the added kFrame. The 0.45 s hold
    // ends before a third call at 0.5 s.
    const Case cases[] = {
        {"a tap calls once, at the release", 0.1, false, {0.1 + kFrame}},
        {"a hold calls at 0.3 and 0.4 s, none at the release", 0.45, false, {0.3, 0.4}},
        {"sliding off calls once, at the exit", 0.2, true, {0.2 + kFrame}},
    };
    for (const Case& c : cases) {
        at.clear();
        Press();
        Hold(c.held);
        if (c.slideOff) {
            in->TouchMove(0, {900, 900});
            Step();
            Hold(0.5);
        }
        Release();
        // Ends the test on a wrong count, so the loop below cannot index past either list.
        ASSERT_EQ(at.size(), c.calls.size()) << c.what;
        for (size_t i = 0; i < at.size(); ++i)
            EXPECT_NEAR(at[i], c.calls[i], 0.02) << c.what;
    }

    // A second finger on the same object starts the watch over rather than adding a second pace.
    at.clear();
    // Without the restart, the first finger's 0.3 s would run out 0.1 s after the second press and
    // add a call.
    Press();
    Hold(0.2);
    Press(kAt, 1);
    Hold(0.35);
    Release(1);
    EXPECT_EQ(at.size(), 1u) << "one call at 0.3 s after the second press";
    Release(0);
}

TEST_F(Gestures, MultiClickCountsClicksWithinTheHoldTime) {
    auto* watcher = OnPad<MultiClickWatcher>();
    watcher->ClickCount = 3;
    int calls = 0;
    watcher->Callback = [&] { ++calls; };
    auto clicks = [&](std::initializer_list<double> gaps) {
        Tap(kAt);
        for (double gap : gaps) {
            Hold(gap);
            Tap(kAt);
        }
    };
    clicks({0.3, 0.3});
    EXPECT_EQ(calls, 1) << "three clicks, each within 0.5 s of the one before";
    Hold(1);
    // The third tap comes too late and counts as the first of a new run; the two taps of the next
    // clicks() call complete it.
    clicks({0.3, 0.5});
    EXPECT_EQ(calls, 1) << "a pause of 0.5 s before the third starts the count again";
    clicks({0.3});
    EXPECT_EQ(calls, 2) << "the restarted count reaches three";

    watcher->ClickCount = 0;
    Hold(1);
    clicks({0.1, 0.1, 0.1});
    EXPECT_EQ(calls, 2) << "a count of 0 never fires";
}

}  // namespace
