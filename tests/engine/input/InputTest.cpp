/*
 * Checks how injected touches, mouse, key and wheel events turn into what Input reports frame by
 * frame. Injections wait in the InputSystem queue until the next player step, which applies them
 * before Update runs; a change that can't share a frame with an earlier one for the same finger or
 * button waits for a following step. Touch states are turned into text by Frame and compared with
 * expected lines. Bad or surplus events are checked through the captured console lines.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "InputFixture.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

using namespace engine;
using inputtest::InputFixture;

namespace {

// One line per touch: "id phase x,y dx,dy".
std::string Describe(const Touch& t) {
    // Indexed by the phase's numeric value, so the order here has to match TouchPhase.
    const char* phases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    auto num = [](float f) { return std::to_string(static_cast<int>(f)); };
    return std::to_string(t.fingerId) + " " + phases[static_cast<int>(t.phase)] + " " + num(t.position.x) +
           "," + num(t.position.y) + " " + num(t.deltaPosition.x) + "," + num(t.deltaPosition.y);
}

// Gives an empty string when no touch is present, which is how the expected lists mark a finger as
// gone. Touches keep the order of Input::touches, so that order is tested too.
std::string Frame() {
    std::string s;
    for (const Touch& t : Input::touches())
        s += (s.empty() ? "" : " | ") + Describe(t);
    return s;
}

// Reads Input in Update and injects what the test asks for, to show what a frame sees.
class Probe : public Behaviour {
public:
    std::vector<std::string> seen;
    std::function<void()> inject;

protected:
    void Update() override {
        seen.push_back(Frame());
        // The exchange empties inject before the call, so it runs in one Update and the function
        // could set a new one for the next.
        if (inject) std::exchange(inject, nullptr)();
    }
};

// A service later in the frame start (the UI events) sees the frame's touches already applied.
struct StartReader : FrameSystem {
    int Order() const override { return 0; }
    void OnFrameBegin() override { seen.push_back(Frame()); }
    std::vector<std::string> seen;
};

TEST_F(InputFixture, InjectedTouchesArriveOnceAtTheNextFrameStartInOrder) {
    StartReader reader;
    player.AddSystem(&reader);
    auto* probe = GameObject::Create("Probe")->AddComponent<Probe>();

    in->TouchDown(7, {10, 20});
    in->TouchDown(3, {30, 40});
    EXPECT_EQ(Input::touchCount(), 0);  // nothing before the frame
    // Queued from inside frame 1's Update, after that frame's touches were applied, so the move
    // shows in frame 2 with a delta of 35 - 30 = 5, and the delta is back to 0 in frame 3.
    probe->inject = [&] { in->TouchMove(3, {35, 40}); };
    player.Step(0.1f);
    player.Step(0.1f);
    player.Step(0.1f);
    // reader is a local and dies before the fixture's player, so it must be taken out first.
    player.RemoveSystem(&reader);

    const std::vector<std::string> expected = {
        "7 Began 10,20 0,0 | 3 Began 30,40 0,0",
        "7 Stationary 10,20 0,0 | 3 Moved 35,40 5,0",  // injected during frame 1's Update
        "7 Stationary 10,20 0,0 | 3 Stationary 35,40 0,0",
    };
    EXPECT_EQ(reader.seen, expected);
    EXPECT_EQ(probe->seen, expected);
    EXPECT_EQ(in->pendingCount(), 0);
}

struct Injection {
    enum Kind { Down, Move, Up, Cancel } kind;
    int finger;
    float x = 0, y = 0;
};

struct SequenceCase {
    const char* name;
    std::vector<Injection> injected;  // all before the first frame
    // Its length is also the number of frames stepped.
    std::vector<std::string> frames;  // what each frame shows
};

class TouchSequences : public InputFixture, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(TouchSequences, EachChangeShowsForOneFrame) {
    for (const Injection& i : GetParam().injected) {
        switch (i.kind) {
            case Injection::Down:
                in->TouchDown(i.finger, {i.x, i.y});
                break;
            case Injection::Move:
                in->TouchMove(i.finger, {i.x, i.y});
                break;
            case Injection::Up:
                in->TouchUp(i.finger, {i.x, i.y});
                break;
            case Injection::Cancel:
                in->TouchCancel(i.finger);
                break;
        }
    }
    std::vector<std::string> seen;
    for (size_t f = 0; f < GetParam().frames.size(); ++f) {
        player.Step(0.1f);
        seen.push_back(Frame());
    }
    EXPECT_EQ(seen, GetParam().frames);
    // The message is evaluated when the check fails, so front() isn't called on an empty list.
    EXPECT_TRUE(Problems().empty()) << Problems().front();
}

// A down takes its frame for itself; what follows for that finger waits for the next frame, where
// moves and a lift merge. So a down at 0,0, moves to 4,0 and 10,2 and an up at 12,2 give Began 0,0
// and then Ended 12,2 with the whole 12,2 as delta. A new down of the same finger waits one frame
// more, until after the Ended, while another finger's down goes ahead at once.
INSTANTIATE_TEST_SUITE_P(
    Input, TouchSequences,
    ::testing::Values(
        SequenceCase{"DownAndUpInOneFrame",
                     {{Injection::Down, 1, 5, 5}, {Injection::Up, 1, 5, 5}},
                     {"1 Began 5,5 0,0", "1 Ended 5,5 0,0", ""}},
        SequenceCase{"MovesMergeAndTheUpTakesTheLastMove",
                     {{Injection::Down, 1, 0, 0},
                      {Injection::Move, 1, 4, 0},
                      {Injection::Move, 1, 10, 2},
                      {Injection::Up, 1, 12, 2}},
                     {"1 Began 0,0 0,0", "1 Ended 12,2 12,2", ""}},
        SequenceCase{"AFingerReusedAtOnceStartsAfterItsEnd",
                     {{Injection::Down, 1, 0, 0}, {Injection::Up, 1, 0, 0}, {Injection::Down, 1, 50, 50}},
                     {"1 Began 0,0 0,0", "1 Ended 0,0 0,0", "1 Began 50,50 0,0", "1 Stationary 50,50 0,0"}},
        SequenceCase{"OtherFingersAreNotHeldBackByAWaitingOne",
                     {{Injection::Down, 1, 0, 0}, {Injection::Up, 1, 0, 0}, {Injection::Down, 2, 9, 9}},
                     {"1 Began 0,0 0,0 | 2 Began 9,9 0,0", "1 Ended 0,0 0,0 | 2 Stationary 9,9 0,0",
                      "2 Stationary 9,9 0,0"}},
        SequenceCase{"AMoveToTheSamePlaceIsNoMove",
                     {{Injection::Down, 1, 3, 3}, {Injection::Move, 1, 3, 3}},
                     {"1 Began 3,3 0,0", "1 Stationary 3,3 0,0"}},
        SequenceCase{"ACancelKeepsThePosition",
                     {{Injection::Down, 1, 3, 3}, {Injection::Move, 1, 8, 3}, {Injection::Cancel, 1}},
                     {"1 Began 3,3 0,0", "1 Canceled 8,3 5,0", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputFixture, ButtonsKeysAndWheelFollowTheSameFrameRules) {
    in->MouseMove({100, 200});
    in->MouseButton(0, true);
    in->MouseButton(0, false);
    in->Key(KeyCode::F4, true);
    in->Key(KeyCode::F4, true);  // held: a repeat changes nothing
    in->Scroll({0, 1});
    in->Scroll({0, 2});
    // The waiting release of the button doesn't hold this move back: the first frame already shows
    // 110,210.
    in->MouseMove({110, 210});

    player.Step(0.1f);
    EXPECT_EQ(Input::mousePosition(), Vector3(110, 210, 0));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F4));
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 3));

    player.Step(0.1f);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetKey(KeyCode::F4));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::F4));  // a held key goes down once
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));

    in->ReleaseAll();
    player.Step(0.1f);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::F4));
    EXPECT_FALSE(Input::anyKey());
}

// Without the release, finger 2 would begin in frame 1 beside finger 1. ReleaseAll acts as a
// barrier in the queue: it waits for finger 1's Began to have its frame, and what was injected
// after it waits too.
TEST_F(InputFixture, ReleaseAllCancelsTouchesInAFrameOfItsOwn) {
    in->TouchDown(1, {0, 0});
    in->ReleaseAll();
    in->TouchDown(2, {5, 5});  // after the release: waits with it
    player.Step(0.1f);
    EXPECT_EQ(Frame(), "1 Began 0,0 0,0");
    player.Step(0.1f);
    EXPECT_EQ(Frame(), "1 Canceled 0,0 0,0 | 2 Began 5,5 0,0");
    player.Step(0.1f);
    EXPECT_EQ(Frame(), "2 Stationary 5,5 0,0");
}

TEST_F(InputFixture, BadInjectionsAreLoggedAndDropped) {
    in->TouchMove(9, {1, 1});
    in->TouchUp(9, {1, 1});
    in->TouchDown(1, {std::nanf(""), 0});
    in->MouseButton(12, true);
    in->Key(static_cast<KeyCode>(5000), true);
    player.Step(0.1f);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Logged("touch 9 moved but it is not down"));
    EXPECT_TRUE(Logged("touch 9 lifted but it is not down"));
    EXPECT_TRUE(Logged("not finite"));
    EXPECT_TRUE(Logged("mouse button 12 does not exist"));
    EXPECT_TRUE(Logged("key code 5000"));

    // An index past the list is an error with a defined answer, never a read out of bounds.
    const Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, -1);
    EXPECT_EQ(t.phase, TouchPhase::Canceled);
    EXPECT_TRUE(Logged("Input.GetTouch: index 0 is out of range"));

    // A finger lifted at a position that is not finite still comes up.
    in->TouchDown(4, {2, 2});
    player.Step(0.1f);
    // Dropping this lift, as the bad down above was dropped, would leave the finger down. It ends
    // as Canceled at its last good position instead.
    in->TouchUp(4, {std::nanf(""), 0});
    player.Step(0.1f);
    EXPECT_EQ(Frame(), "4 Canceled 2,2 0,0");
}

TEST_F(InputFixture, FingersBeyondTheLimitAreRefusedQuietlyUntilTheyLift) {
    // Two more than fit: indexes 0 to kMaxTouches - 1 are taken, so kMaxTouches is the first
    // refused finger.
    for (int i = 0; i < InputSystem::kMaxTouches + 2; ++i)
        in->TouchDown(i, {float(i), 0});
    player.Step(0.1f);
    EXPECT_EQ(Input::touchCount(), InputSystem::kMaxTouches);
    // Clears what was logged so far, so the check below covers just the refused finger's move and
    // lift.
    console.Clear();
    in->TouchMove(InputSystem::kMaxTouches, {1, 1});
    in->TouchUp(InputSystem::kMaxTouches, {1, 1});
    player.Step(0.1f);
    EXPECT_TRUE(Problems().empty());
    in->TouchMove(InputSystem::kMaxTouches, {1, 1});  // lifted: it is not down any more
    player.Step(0.1f);
    EXPECT_TRUE(Logged("is not down"));
}

TEST_F(InputFixture, TheQueueIsBounded) {
    // The first kMaxPending moves are kept and the last 10 dropped, so the pointer ends at x
    // kMaxPending - 1, not at the newest position.
    for (int i = 0; i < InputSystem::kMaxPending + 10; ++i)
        in->MouseMove({float(i), 0});
    EXPECT_EQ(in->pendingCount(), InputSystem::kMaxPending);
    EXPECT_TRUE(Logged("further events are dropped"));
    player.Step(0.1f);
    EXPECT_EQ(in->pendingCount(), 0);
    EXPECT_EQ(Input::mousePosition().x, float(InputSystem::kMaxPending - 1));
}

// Without a player there is no InputSystem, and Input has to answer with defaults instead of
// reading through a null pointer.
TEST(InputWithoutPlayer, AnswersNothingIsDown) {
    EXPECT_EQ(InputSystem::Get(), nullptr);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(0, 0, 0));
}

}  // namespace
