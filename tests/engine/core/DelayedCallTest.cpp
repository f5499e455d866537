/*
 * Checks calls queued by method name with a delay: when they come due, in what order, and what
 * cancels them. Invoke queues a call, and a player step runs those that are due through
 * CallByName. The test behaviour logs the name with the frame number, so one log shows both order
 * and timing.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DelayedCall.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"
#include "support/ConsoleCapture.h"

using namespace engine;

namespace {

class Caller : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;

protected:
    // Returning false is what gets a name reported as a missing method. The log must be set before
    // Ping or Pong runs, since it is used without a check.
    bool CallByName(std::string_view method) override {
        if (method == "Ping" || method == "Pong") {
            log->push_back(std::string(method) + "@" + std::to_string(Time::frameCount()));
            if (method == "Ping" && again) Invoke("Ping", 0);  // from inside a call: the next frame
            return true;
        }
        if (method == "Throw") throw std::runtime_error("boom");
        return false;
    }

public:
    bool again = false;
};

struct DelayedCallTest : ::testing::Test {
    Player player;
    GameObject* go = GameObject::Create("Host");
    Caller* caller = go->AddComponent<Caller>();
    std::vector<std::string> log;
    vtest::ConsoleCapture console;

    DelayedCallTest() { caller->log = &log; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            player.Step(0.1f);
    }
};

TEST_F(DelayedCallTest, RunsOnceAfterScaledDelayEvenWhileInactive) {
    player.Step(0.1f);  // frame 1 starts at time 0
    caller->Invoke("Ping", 0.25f);
    EXPECT_TRUE(caller->IsInvoking("Ping"));
    EXPECT_TRUE(caller->IsInvoking());
    EXPECT_FALSE(caller->IsInvoking("Pong"));
    go->SetActive(false);  // an inactive object keeps its calls
    Frames(3);             // frames 2..4 start at 0.1, 0.2, 0.3
    // The call is due at 0 + 0.25; frame 3 starts at 0.2, too early, and frame 4 at 0.3 is the
    // first past it.
    EXPECT_EQ(log, (std::vector<std::string>{"Ping@4"}));
    EXPECT_FALSE(caller->IsInvoking());
    Frames(5);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(DelayedCallTest, TimeScaleZeroHoldsTheCall) {
    caller->Invoke("Ping", 0.1f);
    // Scaled time stands still, so five frames bring the call no closer to its 0.1 s.
    Time::SetTimeScale(0);
    Frames(5);
    EXPECT_TRUE(log.empty());
    Time::SetTimeScale(1);
    Frames(3);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(DelayedCallTest, OrderCancelAndCallsMadeDuringTheStep) {
    caller->Invoke("Pong", 0.2f);
    caller->Invoke("Ping", 0.1f);
    caller->Invoke("Ping", 0.2f);
    caller->CancelInvoke("Ping");
    caller->CancelInvoke("");  // no method of that name: nothing cancelled
    EXPECT_TRUE(caller->IsInvoking("Pong"));
    caller->Invoke("Ping", 0.f);
    caller->again = true;
    Frames(1);  // Ping at once; the Ping it makes waits for the next frame
    EXPECT_EQ(log, (std::vector<std::string>{"Ping@1"}));
    caller->again = false;
    Frames(3);
    // Pong is due at 0.2, where frame 3 starts; both Pings queued before the cancel are gone.
    EXPECT_EQ(log, (std::vector<std::string>{"Ping@1", "Ping@2", "Pong@3"}));
    caller->Invoke("Ping", 1);
    caller->CancelInvoke();
    EXPECT_FALSE(caller->IsInvoking());
}

TEST_F(DelayedCallTest, UnknownMethodsErrorsAndDestroyedBehaviours) {
    caller->Invoke("Ping", std::numeric_limits<float>::quiet_NaN());  // refused
    caller->Invoke("Missing", 0);
    caller->Invoke("Throw", 0);
    // Queued after the call that throws, to show that an error ends its own call and not the rest.
    caller->Invoke("Ping", 0);
    Frames(1);
    const std::vector<std::string> problems = console.Problems();
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("not a number"), std::string::npos);
    EXPECT_NE(problems[1].find("has no method \"Missing\""), std::string::npos);
    EXPECT_NE(problems[2].find("boom"), std::string::npos);
    EXPECT_EQ(log.size(), 1u);

    caller->Invoke("Ping", 0.05f);
    // The call would be due in the next frame; destroying its owner drops it, and the queue ends
    // empty.
    Object::Destroy(go);
    Frames(3);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(DelayedCalls::Find()->Count(), 0);
}

}  // namespace
