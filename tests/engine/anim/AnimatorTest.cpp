/*
 * Tests the Animator's layers, its named states and the delivery of animation events. The fixture
 * builds a two-layer panel from a template and puts a listener on the same object; stepping the
 * player moves the states on and raises their events. Events arrive in a step, so each test calls
 * Play, checks that state, then steps and looks at the listener's calls or the captured console.
 * The step lengths are chosen to pass certain event times and stop short of others.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "support/ConsoleCapture.h"

using namespace engine;

namespace {

// Answers true only for the two names it knows; false tells the caller that the event was not
// handled here.
struct Listener : Behaviour, AnimationEventReceiver {
    std::vector<std::string> calls;
    bool fail = false;
    bool OnAnimationEvent(std::string_view function) override {
        // Thrown before the name is looked at, so with fail set any event ends in an error.
        if (fail) throw std::runtime_error("script error in TriggerEvent");
        if (function != "TriggerEvent" && function != "Hide") return false;
        calls.emplace_back(function);
        return true;
    }
};

struct AnimatorFixture : ::testing::Test {
    Player player;
    script::TypeRegistry reg;
    vtest::ConsoleCapture console;
    Animator* animator = nullptr;
    Listener* target = nullptr;

    AnimatorFixture() {
        RegisterEngineTypes(reg);
        reg.InstallComponentFactory();
        // Base names its default state and Badge does not, which covers both ways of choosing one.
        // Show has an event in its middle and another exactly at its end.
        const char* json = R"({"name": "Panel", "components": [{"type": "Animator", "layers": [
            {"name": "Base", "defaultState": "Idle", "states": [
                {"name": "Idle", "length": 1, "loop": true, "events": [{"time": 0, "name": "Hide"}]},
                {"name": "Show", "length": 0.5, "events": [{"time": 0.25, "name": "TriggerEvent"},
                                                             {"time": 0.5, "name": "TriggerEvent"}]}]},
            {"name": "Badge", "states": [{"name": "Pulse", "length": 0.2, "loop": true},
                                         {"name": "Pop", "length": 0.1}]}]}]})";
        std::string err;
        auto tpl = ObjectTemplate::Parse("Panel.prefab", json, reg, err);
        EXPECT_TRUE(tpl) << err;
        GameObject* go = Instantiate(*tpl);
        animator = go->GetComponent<Animator>();
        // Added after the object is live but before the first step, so it still hears Idle's event
        // at time 0.
        target = go->AddComponent<Listener>();
    }
    void Step(float dt = 0.1f, int n = 1) {
        for (int i = 0; i < n; ++i)
            player.Step(dt);
    }
};

TEST_F(AnimatorFixture, PlaysNamedStatesOnTheirLayersAndCallsTheirEventsByName) {
    ASSERT_NE(animator, nullptr);
    ASSERT_EQ(animator->layerCount(), 2);
    EXPECT_EQ(animator->GetCurrentStateName(0), "Idle");
    EXPECT_EQ(animator->GetCurrentStateName(1), "Pulse") << "the first state without a named default";
    Step();
    EXPECT_EQ(target->calls, std::vector<std::string>{"Hide"})
        << "an event at the start fires at the first step";

    target->calls.clear();
    EXPECT_TRUE(animator->Play("Pop"));  // found on the second layer
    EXPECT_EQ(animator->GetCurrentStateName(1), "Pop");
    EXPECT_TRUE(animator->Play("Show", -1, 0.4f));  // 0.2 s in
    EXPECT_TRUE(target->calls.empty()) << "nothing is raised from Play";
    // This step runs from 0.2 s to 0.3 s and passes only the event at 0.25 s. The three after it
    // go beyond 0.5 s, where the second event sits on the clip's end.
    Step(0.1f);
    EXPECT_EQ(target->calls, std::vector<std::string>{"TriggerEvent"});
    Step(0.1f, 3);
    EXPECT_EQ(target->calls, (std::vector<std::string>{"TriggerEvent", "TriggerEvent"}));
    EXPECT_FLOAT_EQ(animator->GetCurrentNormalizedTime(0), 1) << "a state that does not loop holds its end";

    EXPECT_FALSE(animator->Play("Missing"));
    EXPECT_FALSE(animator->Play("Show", 1)) << "not on that layer";
    // The two refused calls left the first layer as it was.
    EXPECT_EQ(animator->GetCurrentStateName(0), "Show");
}

TEST_F(AnimatorFixture, ADisabledPlayerHoldsAndEnablingRestartsTheDefaults) {
    Step();
    animator->Play("Show");
    animator->SetEnabled(false);
    target->calls.clear();
    // One second, in which a running Show would have passed both of its events.
    Step(0.1f, 10);
    EXPECT_TRUE(target->calls.empty());
    animator->SetEnabled(true);
    EXPECT_EQ(animator->GetCurrentStateName(0), "Idle");
    // The restart puts Idle back at 0, so Hide is due at 0, 1 and 2 s: three calls.
    Step(0.1f, 25);  // 2.5 laps of the looping Idle: its start event once a lap
    EXPECT_EQ(target->calls, (std::vector<std::string>{"Hide", "Hide", "Hide"}));
}

TEST_F(AnimatorFixture, EventErrorsAreLoggedAndUnheardEventsWarned) {
    // Lets Idle's own start event out while the listener still works.
    Step();
    target->fail = true;
    animator->Play("Show");
    // Passes the event at 0.25 s but not the one at 0.5 s. The listener's exception must not leave
    // the step; it ends up in the console.
    Step(0.3f);
    EXPECT_GE(console.CountProblems("script error in TriggerEvent"), 1);
    // A receiver that throws still counts as one that was found.
    EXPECT_EQ(console.CountProblems("no receiver"), 0);

    target->fail = false;
    // A disabled listener is not asked, so the same event now finds nobody.
    target->SetEnabled(false);
    animator->Play("Show");
    Step(0.3f);
    EXPECT_GE(console.CountProblems("no receiver for the animation event \"TriggerEvent\""), 1);
}

TEST_F(AnimatorFixture, ScriptsPlayStatesAndHearEvents) {
    script::ScriptState lua(reg);
    lua.SetGlobal("animator", animator);
    Step();
    // In Lua, "and" passes on the state name only if Play returned true, so one string checks
    // both.
    EXPECT_EQ(lua.DoString(R"(
        heard = {}
        animator.onAnimationEvent:Add(function(name) heard[#heard + 1] = name end)
        return animator:Play("Show", 0, 0.5) and animator:GetCurrentStateName(0)
    )",
                           "test")
                  .ToString(),
              "Show");
    // Half of Show's 0.5 s is 0.25 s, exactly where the first event sits. An event at the starting
    // point still fires in the next step, and this one ends at 0.35 s, before the second event.
    Step(0.1f);
    EXPECT_EQ(lua.DoString("return #heard .. heard[1]", "test").ToString(), "1TriggerEvent");
}

}  // namespace
