/*
 * Injects touches, steps the player and compares the tap, drag and pinch notices that come out.
 * The fixture subscribes recorders in its constructor, so a test body has to inject, call Frames
 * and read taps, drags, pinches or dragSum. Thresholds and durations are checked by parameter; the
 * other tests cover sums of deltas, changes of the pinching pair, throwing handlers, and how
 * settings and subscriptions are tied to the player.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "InputFixture.h"
#include "engine/core/GameObject.h"
#include "engine/input/Gestures.h"
#include "engine/input/InputSystem.h"

using namespace engine;
using inputtest::InputFixture;

namespace {

// Frames of 1/8 s keep the unscaled clock exact, so durations compare without rounding.
constexpr float kFrame = 0.125f;

struct GestureLog : InputFixture {
    std::vector<FingerTap> taps;
    std::vector<std::string> drags;  // "begin 1 20,0 (2)"
    std::vector<FingerPinch> pinches;
    Vector2 dragSum;

    // The player in the base fixture exists before this body runs; handlers added without a player
    // would not reach one created later, as the last test shows.
    GestureLog() {
        Gestures::onFingerTap().Add([this](FingerTap t) { taps.push_back(t); });
        // The inner lambda copies what, because the outer call has returned by the time a notice
        // arrives.
        auto record = [this](const char* what) {
            return [this, what](FingerDrag d) {
                dragSum += d.delta;
                drags.push_back(std::string(what) + " " + std::to_string(d.fingerId) + " " +
                                std::to_string(int(d.delta.x)) + "," + std::to_string(int(d.delta.y)) + " (" +
                                std::to_string(d.fingerCount) + ")" + (d.canceled ? " canceled" : ""));
            };
        };
        Gestures::onDragBegin().Add(record("begin"));
        Gestures::onDrag().Add(record("move"));
        Gestures::onDragEnd().Add(record("end"));
        Gestures::onPinch().Add([this](FingerPinch p) { pinches.push_back(p); });
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            player.Step(kFrame);
    }
};

struct TapCase {
    float moveBy;    // pixels from the down before the up
    int heldFrames;  // frames between down and up
    bool tap, drag;
};

class TapOrDrag : public GestureLog, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapOrDrag, ThresholdsDecide) {
    const TapCase c = GetParam();
    in->TouchDown(0, {500, 300});
    Frames();
    // The down shows in the frame above and the up in the one below, heldFrames later: 4 gives 4 *
    // 0.125 = 0.5 s. With heldFrames 1 this call runs no frame.
    Frames(c.heldFrames - 1);
    in->TouchMove(0, {500 + c.moveBy, 300});
    in->TouchUp(0, {500 + c.moveBy, 300});
    Frames();
    ASSERT_EQ(taps.size(), c.tap ? 1u : 0u);
    EXPECT_EQ(!drags.empty(), c.drag);
    if (c.tap) {
        EXPECT_EQ(taps[0].fingerId, 0);
        EXPECT_EQ(taps[0].screenPosition, Vector2(500 + c.moveBy, 300));
        EXPECT_EQ(taps[0].startScreenPosition, Vector2(500, 300));
        EXPECT_FLOAT_EQ(taps[0].duration, c.heldFrames * kFrame);
    }
    // The move and the lift land in one frame, so the whole way arrives at once; the summed deltas
    // must equal moveBy, with nothing counted twice.
    if (c.drag) {
        EXPECT_EQ(dragSum, Vector2(c.moveBy, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Gestures, TapOrDrag,
                         ::testing::Values(TapCase{0, 1, true, false},     // the shortest tap
                                           TapCase{9.9f, 2, true, false},  // a small slip still taps
                                           TapCase{10, 2, false, true},    // at the threshold it drags
                                           TapCase{40, 1, false, true},    //
                                           TapCase{0, 4, true, false},     // held 0.5 s: still a tap
                                           TapCase{0, 5, false, false}));  // held longer: a press

// The begin notice carries the way held back under the threshold: 100 to 105 is silent, then 120
// gives 20, not 15. With 10,10 and the final 10,0 the sum is 40,10. The lifted finger is not in
// its own end notice's count, which is why that shows 1 with finger 2 still down.
TEST_F(GestureLog, DragDeltasAddUpToTheWholeWay) {
    in->TouchDown(1, {100, 100});
    Frames();
    in->TouchMove(1, {105, 100});  // under the threshold: no notice yet
    Frames();
    in->TouchMove(1, {120, 100});
    Frames();
    Frames();  // stationary: no notice
    in->TouchDown(2, {600, 600});
    in->TouchMove(1, {130, 110});
    Frames();
    in->TouchUp(1, {140, 110});
    Frames();
    const std::vector<std::string> expected = {"begin 1 20,0 (1)", "move 1 10,10 (2)", "end 1 10,0 (1)"};
    EXPECT_EQ(drags, expected);
    EXPECT_EQ(dragSum, Vector2(40, 10));
    EXPECT_TRUE(taps.empty());

    // A canceled drag ends without a tap, and says so.
    drags.clear();
    in->TouchMove(2, {650, 600});
    Frames();
    in->TouchCancel(2);
    Frames();
    ASSERT_EQ(drags.size(), 2u);
    EXPECT_EQ(drags[1], "end 2 0,0 (0) canceled");
    EXPECT_TRUE(taps.empty());
}

TEST_F(GestureLog, PinchMeasuresTheFirstTwoFingers) {
    in->TouchDown(4, {100, 100});
    in->TouchDown(8, {200, 100});
    Frames();
    EXPECT_TRUE(pinches.empty());  // no spacing to compare with yet
    // The spacing grows from 100 to 200: ratio 2, difference 100, middle at (100 + 300) / 2 = 200.
    in->TouchMove(8, {300, 100});
    Frames();
    ASSERT_EQ(pinches.size(), 1u);
    EXPECT_EQ(pinches[0].fingerA, 4);
    EXPECT_EQ(pinches[0].fingerB, 8);
    EXPECT_FLOAT_EQ(pinches[0].scaleDelta, 2.f);
    EXPECT_FLOAT_EQ(pinches[0].distanceDelta, 100.f);
    EXPECT_EQ(pinches[0].center, Vector2(200, 100));

    in->TouchDown(9, {900, 900});  // a third finger is not part of the pair
    in->TouchMove(4, {200, 100});
    Frames();
    ASSERT_EQ(pinches.size(), 2u);
    EXPECT_FLOAT_EQ(pinches[1].scaleDelta, 0.5f);

    Frames();  // nobody moved: no notice
    EXPECT_EQ(pinches.size(), 2u);

    in->TouchUp(4, {200, 100});
    Frames();
    in->TouchMove(9, {300, 900});  // the pair is now 8 and 9: the first frame of a pair only measures
    Frames();
    EXPECT_EQ(pinches.size(), 2u);
    in->TouchMove(9, {300, 300});
    Frames();
    ASSERT_EQ(pinches.size(), 3u);
    EXPECT_EQ(pinches[2].fingerA, 8);
    EXPECT_EQ(pinches[2].fingerB, 9);
}

TEST_F(GestureLog, TwoFingersOnOneSpotGiveNoRatio) {
    in->TouchDown(1, {50, 50});
    in->TouchDown(2, {50, 50});
    Frames();
    // A spacing of 0 can't be divided by, so going from 0 to 30 gives no notice; 30 to 60 then
    // gives 2.
    in->TouchMove(2, {80, 50});
    Frames();
    EXPECT_TRUE(pinches.empty());
    in->TouchMove(2, {110, 50});
    Frames();
    ASSERT_EQ(pinches.size(), 1u);
    EXPECT_FLOAT_EQ(pinches[0].scaleDelta, 2.f);
}

TEST_F(GestureLog, AThrowingHandlerIsLoggedAndTheFrameGoesOn) {
    // Runs after the fixture's recorder, which was added first; an exception for finger 1 must not
    // keep finger 2's tap from arriving.
    Gestures::onFingerTap().Add([](FingerTap) { throw std::runtime_error("boom"); });
    in->TouchDown(1, {1, 1});
    in->TouchUp(1, {1, 1});
    in->TouchDown(2, {9, 9});
    in->TouchUp(2, {9, 9});
    Frames(3);
    EXPECT_EQ(taps.size(), 2u);  // the first handler ran for both fingers
    EXPECT_TRUE(Logged("Gesture tap handler: boom"));
}

TEST_F(GestureLog, SettingsBelongToThePlayer) {
    // With the default threshold of 10 a 40 pixel move would drag; at 50 it stays a tap.
    Gestures::settings().dragThreshold = 50;
    in->TouchDown(1, {0, 0});
    in->TouchMove(1, {40, 0});
    in->TouchUp(1, {40, 0});
    Frames(3);
    EXPECT_EQ(taps.size(), 1u);
    EXPECT_TRUE(drags.empty());
}

// Uses TEST rather than the fixture, so no player exists when the handler is added.
TEST(GesturesWithoutPlayer, SubscriptionsGoNowhere) {
    int calls = 0;
    Gestures::onFingerTap().Add([&](FingerTap) { ++calls; });
    Player player;
    EXPECT_TRUE(Gestures::onFingerTap().Empty());  // the new player's notices start empty
    EXPECT_FLOAT_EQ(Gestures::settings().dragThreshold, 10.f);
}

}  // namespace
