/*
 * Checks the order and lifetime of event handlers: a raise runs the handlers present when it
 * began, and changes made meanwhile count from the next raise.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Event.h"

using engine::Event;

TEST(Event, RaiseCallsASnapshot) {
    Event<int> ev;
    std::vector<std::string> calls;
    // Gets its value only after the first handler is added, so that handler captures it by
    // reference.
    engine::EventToken second = 0;
    ev.Add([&](int v) {
        calls.push_back("a" + std::to_string(v));
        ev.Add([&](int w) { calls.push_back("late" + std::to_string(w)); });  // from the next raise
        ev.Remove(second);                                                    // still called this time
    });
    second = ev.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
    ev.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
    calls.clear();
    ev.Clear();
    ev.Raise(2);
    EXPECT_TRUE(calls.empty());
}

TEST(Event, RemoveKeyTakesTheMostRecentMatch) {
    Event<> ev;
    std::vector<int> calls;
    int keyA = 0, keyB = 0;
    ev.Add(&keyA, [&] { calls.push_back(1); });
    ev.Add(&keyB, [&] { calls.push_back(2); });
    ev.Add(&keyA, [&] { calls.push_back(3); });
    // Two handlers share keyA; the later one goes, leaving 1 and 2. Keys are compared by address,
    // so it does not matter that keyA and keyB hold equal values.
    EXPECT_TRUE(ev.RemoveKey(&keyA));
    ev.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_FALSE(ev.RemoveKey(nullptr));
    int other = 0;
    EXPECT_FALSE(ev.RemoveKey(&other));
    EXPECT_EQ(ev.Count(), 2u);
}

TEST(Event, AThrowingHandlerEndsThatRaiseOnly) {
    Event<> ev;
    int after = 0;
    bool fail = true;
    ev.Add([&] {
        if (fail) throw std::runtime_error("boom");
    });
    ev.Add([&] { ++after; });
    // The exception leaves Raise and skips the handler behind it, but both stay subscribed.
    EXPECT_THROW(ev.Raise(), std::runtime_error);
    EXPECT_EQ(after, 0);
    fail = false;
    ev.Raise();
    EXPECT_EQ(after, 1);
}
