#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "battle/fixture/BattleFixture.h"

using namespace battletest;

namespace {

class TimerTest : public BattleFixture {
protected:
    /// Runs ticks by hand until the wheel's tick is `tick`.
    void TickTo(uint32_t tick) {
        while (timer->index() != tick)
            timer->InnerUpdate();
    }
    /// A callback that notes the tick it ran in.
    OnTimeOut Note(std::vector<uint32_t>& at) {
        return [this, &at] { at.push_back(timer->index()); };
    }
    OnTimeOut Say(std::string word) {
        return [this, word] { said.push_back(word); };
    }
    std::vector<std::string> said;
};

using Place = Timer::NodePlace;
bool Is(Place p, int level, int slot) {
    return p.level == level && p.slot == slot;
}

}  // namespace

TEST_F(TimerTest, DelayToTicksKeepsSinglePrecision) {
    const float len = timer->frameLen;
    EXPECT_EQ(len, 1.f / 15.f);
    const std::pair<float, uint32_t> table[] = {
        {0, 1},
        {0.01f, 1},
        {0.1f, 1},
        {0.2f, 3},
        {0.5f, 7},
        {1, 14},
        {2, 29},
        {5, 74},
        {10, 149} /* 149.99999 in single precision */,
        {-1, 1},
        {NAN, 1},
        {-INFINITY, 1},
        {INFINITY, Timer::kMaxDelayTicks},
        {1e30f, Timer::kMaxDelayTicks},
        {-0.f, 1},
    };
    for (auto [seconds, ticks] : table)
        EXPECT_EQ(Timer::DelayToTicks(seconds, len), ticks) << seconds << " s";

    auto node = timer->TimeOut(1, [] {});
    EXPECT_EQ(node->ExpireTick, 14u);
    EXPECT_TRUE(log.lines().empty());
    timer->TimeOut(-2, [] {});
    timer->TimeOut(NAN, [] {});
    timer->TimeOut(3e9f, [] {});
    EXPECT_EQ(log.Count("is not valid"), 2) << log.Dump();
    EXPECT_EQ(log.Count("beyond the wheel"), 1);
}

TEST_F(TimerTest, ZeroDelayAndNextFrameRunAtTheNextTick) {
    std::vector<uint32_t> a, b;
    std::vector<int> c;
    timer->TimeOut(0, Note(a));
    timer->NextFrame(Note(b));
    auto withArgs = timer->TimeOut(
        1, [&](const std::vector<std::any>& data) { c.push_back(std::any_cast<int>(data.at(0))); },
        {std::any(42)});
    timer->InnerUpdate();
    EXPECT_EQ(a, (std::vector<uint32_t>{1}));
    EXPECT_EQ(b, (std::vector<uint32_t>{1}));
    TickTo(14);
    EXPECT_EQ(c, (std::vector<int>{42})) << "runs in the tick that brings the index to 14";
}

TEST_F(TimerTest, PlacementAndCascadesAtLevelBoundaries) {
    std::vector<uint32_t> at;
    // 300 ticks from tick 0: level 0 list 1, then the near wheel once the index reaches 256.
    auto far = timer->TimeOut(300 * timer->frameLen + 0.01f, Note(at));
    ASSERT_EQ(far->ExpireTick, 300u);
    EXPECT_TRUE(Is(timer->Locate(far), 0, 1));
    TickTo(255);
    EXPECT_TRUE(Is(timer->Locate(far), 0, 1));
    TickTo(256);
    EXPECT_TRUE(Is(timer->Locate(far), -1, 300 & 255));
    TickTo(299);
    EXPECT_TRUE(at.empty());
    TickTo(300);
    EXPECT_EQ(at, (std::vector<uint32_t>{300}));
    EXPECT_TRUE(Is(timer->Locate(far), -2, -1));

    // Due at 260 from tick 250: across the near wheel's boundary, so level 0 list 1.
    Timer& t = *timer;
    t.SetIndexForTesting(250);
    at.clear();
    auto across = t.TimeOut(10 * t.frameLen + 0.001f, Note(at));
    ASSERT_EQ(across->ExpireTick, 260u);
    EXPECT_TRUE(Is(t.Locate(across), 0, 1));
    TickTo(260);
    EXPECT_EQ(at, (std::vector<uint32_t>{260}));
}

TEST_F(TimerTest, FarTimerComesDownThroughEveryLevel) {
    const uint32_t start = (1u << 26) - 3;
    timer->SetIndexForTesting(start);
    const uint32_t due = (1u << 26) + (1u << 20) + (1u << 14) + 261;
    std::vector<uint32_t> at;
    auto node =
        timer->TimeOut(static_cast<float>(due - start) * timer->frameLen + 0.5f * timer->frameLen, Note(at));
    ASSERT_EQ(node->ExpireTick, due);
    EXPECT_TRUE(Is(timer->Locate(node), 3, 1)) << "differs from the index in the top six bits";
    TickTo(1u << 26);
    EXPECT_TRUE(Is(timer->Locate(node), 2, 1));
    TickTo((1u << 26) + (1u << 20));
    EXPECT_TRUE(Is(timer->Locate(node), 1, 1));
    TickTo((1u << 26) + (1u << 20) + (1u << 14));
    EXPECT_TRUE(Is(timer->Locate(node), 0, 1));
    TickTo((1u << 26) + (1u << 20) + (1u << 14) + 256);
    EXPECT_TRUE(Is(timer->Locate(node), -1, 5));
    TickTo(due - 1);
    EXPECT_TRUE(at.empty());
    timer->InnerUpdate();
    EXPECT_EQ(at, (std::vector<uint32_t>{due}));
}

TEST_F(TimerTest, CallsDueAcrossTheCounterWrapStillRun) {
    // Nine years of ticks in: a call due early in the next cycle waits in level 3's first list.
    timer->SetIndexForTesting(0xFFFFFFFFu - 99);
    std::vector<uint32_t> at;
    auto node = timer->TimeOut(400 * timer->frameLen + 0.001f, Note(at));
    ASSERT_EQ(node->ExpireTick, 300u);
    EXPECT_TRUE(Is(timer->Locate(node), 3, 0));
    TickTo(0);
    EXPECT_TRUE(Is(timer->Locate(node), 0, 1));
    TickTo(300);
    EXPECT_EQ(at, (std::vector<uint32_t>{300}));
}

TEST_F(TimerTest, SameTickOrderIsArrivalOrder) {
    // Three for tick 300 go to level 0; two more are added once that list has come down.
    const float t300 = 300 * timer->frameLen + 0.01f;
    timer->TimeOut(t300, Say("a"));
    timer->TimeOut(t300, Say("b"));
    timer->TimeOut(t300, Say("c"));
    TickTo(256);
    timer->TimeOut(44 * timer->frameLen + 0.001f, Say("d"));
    timer->TimeOut(44 * timer->frameLen + 0.001f, Say("e"));
    TickTo(300);
    EXPECT_EQ(said, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

TEST_F(TimerTest, CancelledTimersNeverRunAlsoThroughACascade) {
    auto far = timer->TimeOut(300 * timer->frameLen + 0.01f, Say("far"));
    auto near = timer->TimeOut(200 * timer->frameLen + 0.01f, Say("near"));
    auto kept = timer->TimeOut(1, Say("kept"));
    TickTo(100);
    timer->RemoveTimer(far);
    timer->RemoveTimer(near);
    timer->RemoveTimer(near);  // twice: nothing further
    EXPECT_FALSE(far->Callback);
    TickTo(256);
    EXPECT_TRUE(Is(timer->Locate(far), -2, -1)) << "dropped on its way down";
    TickTo(400);
    EXPECT_EQ(said, (std::vector<std::string>{"kept"}));
    timer->RemoveTimer(kept);  // after it ran: nothing
    timer->RemoveTimer(nullptr);

    // A callback may cancel another call of the same tick, and its own node.
    std::shared_ptr<TimerNode> victim;
    std::shared_ptr<TimerNode> self;
    self = timer->NextFrame([&] {
        timer->RemoveTimer(victim);
        timer->RemoveTimer(self);
        said.push_back("first");
    });
    victim = timer->NextFrame(Say("victim"));
    timer->InnerUpdate();
    EXPECT_EQ(said.back(), "first");
    EXPECT_EQ(std::count(said.begin(), said.end(), "victim"), 0);
}

TEST_F(TimerTest, CallbacksAddedWhileDispatchingRunLater) {
    std::vector<uint32_t> at;
    timer->NextFrame([&] {
        at.push_back(timer->index());
        timer->NextFrame(Note(at));
        timer->TimeOut(0, Note(at));
    });
    timer->InnerUpdate();
    EXPECT_EQ(at, (std::vector<uint32_t>{1}));
    timer->InnerUpdate();
    EXPECT_EQ(at, (std::vector<uint32_t>{1, 2, 2}));
}

TEST_F(TimerTest, FailingCallbackSparesTheOthers) {
    timer->NextFrame(Say("before"));
    timer->NextFrame([] { throw std::runtime_error("boom"); });
    timer->NextFrame([] { throw 7; });
    timer->NextFrame(Say("after"));
    timer->InnerUpdate();
    EXPECT_EQ(said, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(log.Count("timer callback failed: boom"), 1) << log.Dump();
    EXPECT_EQ(log.Count("timer callback failed"), 2);
    EXPECT_FALSE(log.Has("timer error"));
}

TEST_F(TimerTest, FramesRunTheTicksTheyCoverAtAnyTimeScale) {
    clock.SetTimeScale(0);
    std::vector<uint32_t> at;
    timer->TimeOut(0.2f, Note(at));
    clock.Step(0.f);  // tick 0 runs in the first frame whose time exceeds 0: not this one
    EXPECT_EQ(timer->index(), 0u);
    clock.Step(0.01f);
    EXPECT_EQ(timer->index(), 1u);
    clock.Step(0.5f);  // 0.51 s: the ticks of 0.0667 .. 0.4667
    EXPECT_EQ(timer->index(), 8u);
    EXPECT_EQ(at, (std::vector<uint32_t>{3})) << "runs while the game's time scale is 0";

    // A long frame catches up every tick it covered, in order, in that frame.
    std::vector<uint32_t> order;
    for (float s : {3.f, 1.f, 2.f})
        timer->TimeOut(s, Note(order));
    const uint32_t before = timer->index();
    clock.Step(5.f);
    EXPECT_EQ(order.size(), 3u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(timer->index() - before, 75u);
}

TEST_F(TimerTest, NeitherSpeedsUpNorStallsAfterADayOfPlay) {
    clock.Step(86400.f);  // a day in one frame: every tick of it runs
    const uint32_t dayTicks = timer->index();
    EXPECT_EQ(dayTicks, static_cast<uint32_t>(std::ceil(86400.0 / static_cast<double>(timer->frameLen))));
    clock.Run(600, 1.f / 60.f);  // then ten seconds at 60 frames per second
    EXPECT_NEAR(static_cast<double>(timer->index() - dayTicks), 150.0, 1.0);

    // A frame length that makes no sense falls back to 1/15 s, so the catch-up loop still ends.
    timer->frameLen = 0;
    const uint32_t mark = timer->index();
    clock.Step(1.f);
    EXPECT_NEAR(static_cast<double>(timer->index() - mark), 15.0, 1.0);
    EXPECT_TRUE(log.Has("frameLen"));
}

TEST_F(TimerTest, NodesAreReusedAndKeptHandlesOutliveTheTimer) {
    // A node that ran and was let go is the one the next call gets.
    auto first = timer->NextFrame([] {});
    const TimerNode* block = first.get();
    timer->InnerUpdate();
    first.reset();
    auto second = timer->NextFrame(Say("second"));
    EXPECT_EQ(second.get(), block);
    timer->InnerUpdate();
    EXPECT_EQ(said, (std::vector<std::string>{"second"}));

    // A long list waiting in one slot goes with the timer (unlinked one by one, not recursively), while the
    // handles a script keeps stay readable and are let go later.
    for (int i = 0; i < 200000; ++i)
        timer->TimeOut(5, [] {});
    std::shared_ptr<TimerNode> kept = timer->TimeOut(5, Say("never"));
    const uint32_t due = kept->ExpireTick;
    engine::Object::DestroyImmediate(timer);
    timer = nullptr;
    EXPECT_EQ(kept->ExpireTick, due);
    EXPECT_EQ(second->ExpireTick, 2u);
    kept.reset();
    second.reset();
    EXPECT_EQ(said, (std::vector<std::string>{"second"}));
}
