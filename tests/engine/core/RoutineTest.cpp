/*
 * Steps a player frame by frame and records the frame numbers at which coroutines resume, which
 * pins down when each kind of wait ends. StartRoutine runs a body at once up to its first
 * suspension, and later steps resume it. Tests that check frame numbers step once before starting,
 * so the start falls in frame 1 and a one-frame wait ends in frame 2. The routines write to
 * vectors and counters owned by the test, and the host component decides how long they may live.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

class Host : public Behaviour {};

struct Fixture : ::testing::Test {
    // Members are initialised in declaration order, so the player is built before the object, and
    // the object before the host added to it.
    Player player;
    GameObject* go = GameObject::Create("Host");
    Host* host = go->AddComponent<Host>();
    std::vector<int> frames;  // frame numbers at which the routine went past its wait

    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i)
            player.Step(dt);
    }
};

// The vector is held by reference across suspensions, so it must outlive the routine.
Routine WaitNextFrames(std::vector<int>& out, int n) {
    for (int i = 0; i < n; ++i) {
        co_await NextFrame{};
        out.push_back(Time::frameCount());
    }
}

Routine WaitScaled(std::vector<int>& out, float s) {
    co_await WaitSeconds{s};
    out.push_back(Time::frameCount());
}

Routine WaitReal(std::vector<int>& out, double s) {
    co_await WaitRealSeconds{s};
    out.push_back(Time::frameCount());
}

Routine WaitEnd(std::vector<int>& out, std::vector<std::string>& order) {
    co_await EndOfFrame{};
    order.push_back("eof");
    out.push_back(Time::frameCount());
}

TEST_F(Fixture, NextFrameResumesOncePerFrame) {
    player.Step(0.1f);  // frame 1
    host->StartRoutine(WaitNextFrames(frames, 3));
    Frames(3);
    EXPECT_EQ(frames, (std::vector<int>{2, 3, 4}));
}

struct ScaledCase {
    float scale;
    float seconds;
    int expectFrame;  // -1: never within 10 frames
};

class ScaledWaits : public Fixture, public ::testing::WithParamInterface<ScaledCase> {};

TEST_P(ScaledWaits, FollowTheTimeScale) {
    const auto c = GetParam();
    Time::SetTimeScale(c.scale);
    player.Step(0.25f);  // frame 1 starts at time 0
    host->StartRoutine(WaitScaled(frames, c.seconds));
    // A step of 0.25 is exact in binary, so the sums reach 0.5 without rounding. At scale 1 the
    // times are 0, 0.25 and 0.5, which ends the wait in frame 3; at scale 2 the second frame is
    // already at 0.5.
    Frames(10, 0.25f);
    if (c.expectFrame < 0)
        EXPECT_TRUE(frames.empty());
    else
        EXPECT_EQ(frames, std::vector<int>{c.expectFrame});
}

INSTANTIATE_TEST_SUITE_P(Table, ScaledWaits,
                         ::testing::Values(ScaledCase{1.f, 0.5f, 3},   // time 0.5 at frame 3
                                           ScaledCase{2.f, 0.5f, 2},   // twice as fast
                                           ScaledCase{0.f, 0.5f, -1},  // paused
                                           ScaledCase{1.f, 0.f, 2}));  // zero waits one frame

TEST_F(Fixture, RealSecondsIgnoreTheTimeScale) {
    Time::SetTimeScale(0.f);
    player.Step(0.25f);
    host->StartRoutine(WaitReal(frames, 0.5));
    Frames(4, 0.25f);
    // Real time here advances by the dt given to Step, not by the wall clock: two steps of 0.25
    // after frame 1 complete the 0.5.
    EXPECT_EQ(frames, std::vector<int>{3});
}

TEST_F(Fixture, EndOfFrameRunsAfterLateUpdateInTheSameFrame) {
    std::vector<std::string> order;
    player.Step(0.1f);
    host->StartRoutine(WaitEnd(frames, order));
    Frames(1);
    // The routine starts after Step has returned, too late for the end of frame 1, so it resumes
    // at the end of frame 2.
    EXPECT_EQ(frames, std::vector<int>{2});
}

Routine Child(std::vector<std::string>& order) {
    order.push_back("child start");
    co_await NextFrame{};
    order.push_back("child end");
}

Routine Parent(std::vector<std::string>& order) {
    order.push_back("parent start");
    co_await Child(order);
    order.push_back("parent after child");
}

Routine ParentOfInstant(std::vector<std::string>& order) {
    // The list comes in as a parameter because parameters are kept in the coroutine frame, while
    // captures would stay in the lambda object.
    co_await [](std::vector<std::string>& o) -> Routine {
        o.push_back("instant");
        co_return;
    }(order);
    order.push_back("parent goes on at once");
}

TEST_F(Fixture, NestedRoutinesRunTheChildToItsEndFirst) {
    std::vector<std::string> order;
    host->StartRoutine(Parent(order));
    // Awaiting a child starts it inside the same StartRoutine call, so its first line is logged
    // before any frame is stepped.
    EXPECT_EQ(order, (std::vector<std::string>{"parent start", "child start"}));
    Frames(3);
    EXPECT_EQ(order,
              (std::vector<std::string>{"parent start", "child start", "child end", "parent after child"}));
    order.clear();
    host->StartRoutine(ParentOfInstant(order));
    // A child that ends without suspending costs no frame: the parent finishes before StartRoutine
    // returns.
    EXPECT_EQ(order, (std::vector<std::string>{"instant", "parent goes on at once"}));
}

struct CountDown : CustomWait {
    int left;
    explicit CountDown(int n) : left(n) {}
    // The value is tested before it is decremented, so a count of n answers true n times and then
    // false.
    bool KeepWaiting() override { return left-- > 0; }
};

Routine WaitCustom(std::vector<int>& out, int n) {
    co_await CountDown(n);
    out.push_back(Time::frameCount());
}

TEST_F(Fixture, CustomWaitIsSteppedAtOnceThenPerFrame) {
    player.Step(0.1f);
    host->StartRoutine(WaitCustom(frames, 0));
    EXPECT_EQ(frames, std::vector<int>{1});  // never suspends
    host->StartRoutine(WaitCustom(frames, 2));
    Frames(3);
    // With 2 left, the wait is asked in frame 1 (2, true), frame 2 (1, true) and frame 3 (0,
    // false), so the routine goes on in frame 3.
    EXPECT_EQ(frames, (std::vector<int>{1, 3}));
}

TEST_F(Fixture, RoutinesStopWithTheirHost) {
    struct Case {
        const char* what;
        std::function<void(Fixture&)> act;
    };
    std::vector<Case> cases = {
        {"disable", [](Fixture& f) { f.host->SetEnabled(false); }},
        {"deactivate", [](Fixture& f) { f.go->SetActive(false); }},
        {"destroy", [](Fixture& f) { Object::Destroy(f.go); }},
        {"stop all", [](Fixture& f) { f.host->StopAllRoutines(); }},
    };
    // The reference turns null once the object is destroyed, whereas the raw host pointer would
    // dangle, so this is what tells the loop whether host may still be used.
    Ref<Host> hostRef(host);
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (hostRef.IsNull()) {
            go = GameObject::Create("Host");
            host = go->AddComponent<Host>();
            hostRef = host;
        }
        // Undoes the disable or deactivate of the case before, since a routine does not start on
        // an inactive host.
        go->SetActive(true);
        host->SetEnabled(true);
        frames.clear();
        // One hundred waits outlast the seven frames a case steps at most, so the routine can only
        // end by being stopped.
        RoutineHandle h = host->StartRoutine(WaitNextFrames(frames, 100));
        Frames(2);
        EXPECT_TRUE(h.IsRunning());
        c.act(*this);
        Frames(1);  // a destroy is deferred to the end of this frame
        size_t stoppedAt = frames.size();
        // Two frames ran before the action, and a deferred destroy may let one more resume
        // through, hence at most 3.
        EXPECT_LE(stoppedAt, 3u);
        Frames(2);
        EXPECT_FALSE(h.IsRunning());
        EXPECT_EQ(frames.size(), stoppedAt);
        if (!hostRef.IsNull()) {
            go->SetActive(true);
            host->SetEnabled(true);
            Frames(2);
            EXPECT_EQ(frames.size(), stoppedAt);  // a stopped routine does not come back
        }
    }
}

Routine StopsItself(Host* host, RoutineHandle* self, int& steps) {
    ++steps;
    // This wait must come before *self is read: the first part runs inside StartRoutine, before
    // the caller has assigned the returned handle.
    co_await NextFrame{};
    ++steps;
    // The call returns into the running body, which goes on to the next co_await and is not
    // resumed from there, so steps stays at 2.
    host->StopRoutine(*self);
    co_await NextFrame{};
    ++steps;  // never reached
}

TEST_F(Fixture, ARoutineMayStopItself) {
    int steps = 0;
    RoutineHandle h;
    h = host->StartRoutine(StopsItself(host, &h, steps));
    Frames(3);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(Fixture, StartingOnAnInactiveHostRunsNothing) {
    go->SetActive(false);
    RoutineHandle h = host->StartRoutine(WaitNextFrames(frames, 1));
    EXPECT_TRUE(h.IsNull());
    Frames(2);
    EXPECT_TRUE(frames.empty());
}

}  // namespace
