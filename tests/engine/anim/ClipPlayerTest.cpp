#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

AnimationClip Clip(std::string name, float length, bool loop = false, std::vector<ClipEvent> events = {}) {
    return {std::move(name), length, loop, std::move(events)};
}

struct ClipFixture : ::testing::Test {
    Player player;
    GameObject* go = GameObject::Create("Unit");
    ClipPlayer* anim = go->AddComponent<ClipPlayer>();
    std::vector<std::string> log;

    ClipFixture() {
        anim->SetClips(
            {Clip("stand", 1, true), Clip("run", 0.8f, true), Clip("attack", 0.5f), Clip("death", 0.f)});
        anim->clipEvent.Add(
            [this](ClipState* s, const std::string& e) { log.push_back(s->GetName() + ":" + e); });
    }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i)
            player.Step(dt);
    }
};

// Logs where in the frame things happen, and plays from its Update.
class Driver : public Behaviour {
public:
    ClipPlayer* anim = nullptr;
    std::vector<std::string>* log = nullptr;
    std::string playInUpdate;

protected:
    void Update() override {
        log->push_back("update");
        if (playInUpdate.empty()) return;
        ClipState* s = anim->Play(playInUpdate);
        playInUpdate.clear();
        s->SetEndAction([this] { log->push_back("end"); });
        log->push_back("played");
    }
    void LateUpdate() override { log->push_back("late"); }
};

TEST_F(ClipFixture, EndActionRunsInTheAnimationStepNeverInsidePlay) {
    // A clip of no length is already over when Play returns: its end still waits for the player's step.
    ClipState* death = anim->Play("death");
    ASSERT_NE(death, nullptr);
    int ends = 0;
    death->SetEndAction([&] { ++ends; });
    EXPECT_EQ(ends, 0);

    auto* driver = go->AddComponent<Driver>();
    driver->anim = anim;
    driver->log = &log;
    Frames(1);
    EXPECT_EQ(ends, 1);

    // Played from Update: the end comes after Update and before LateUpdate of the frame it is reached in.
    log.clear();
    driver->playInUpdate = "attack";
    Frames(5);  // 0.5 s: the attack ends in the fifth frame's animation step
    std::vector<std::string> expected;
    for (int i = 0; i < 5; ++i) {
        expected.push_back("update");
        if (i == 0) expected.push_back("played");
        if (i == 4) expected.push_back("end");
        expected.push_back("late");
    }
    EXPECT_EQ(log, expected);
    Frames(3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "end"), 1) << "a held clip does not end again";
    EXPECT_EQ(ends, 1);
}

TEST_F(ClipFixture, NamedEventsFireInTimeOrderWithinTheStep) {
    anim->AddClip(Clip("fire", 1.f, false, {{0.6f, "shoot"}, {0.f, "begin"}, {0.25f, "aim"}, {1.f, "done"}}));
    ClipState* fire = anim->Play("fire");
    fire->SetEndAction([this] { log.push_back("end"); });
    EXPECT_TRUE(log.empty());
    Frames(1, 0.3f);
    EXPECT_EQ(log, (std::vector<std::string>{"fire:begin", "fire:aim"}));
    Frames(1, 0.3f);
    EXPECT_EQ(log.back(), "fire:aim");  // an event exactly at the step's end waits for the next step
    Frames(1, 0.3f);
    EXPECT_EQ(log.back(), "fire:shoot");
    Frames(1, 0.3f);
    EXPECT_EQ(log, (std::vector<std::string>{"fire:begin", "fire:aim", "fire:shoot", "fire:done", "end"}));
}

TEST_F(ClipFixture, ReplayingThePlayingClipChangesNothingAndUnknownNamesPlayNothing) {
    ClipState* run = anim->Play("run");
    int ends = 0;
    run->SetEndAction([&] { ++ends; });
    Frames(3);
    const float t = run->time();
    EXPECT_EQ(anim->Play("run"), run);
    EXPECT_EQ(anim->Play("run", ClipPlayer::kDefaultFade), run);
    EXPECT_FLOAT_EQ(run->time(), t);
    EXPECT_TRUE(run->HasEndAction());

    EXPECT_EQ(anim->Play("jump"), nullptr);
    EXPECT_FALSE(anim->HasState("jump"));
    EXPECT_TRUE(anim->HasState("attack"));
    EXPECT_EQ(anim->CurrentState(), run);
    EXPECT_TRUE(run->isPlaying());

    // A looping clip ends once per lap: 0.3 + 0.7 s passes its end (0.8) once.
    Frames(7);
    EXPECT_EQ(ends, 1);

    // A clip that does not loop and has ended is replayed from its start.
    ClipState* attack = anim->Play("attack");
    Frames(6);
    EXPECT_TRUE(attack->isFinished());
    EXPECT_FLOAT_EQ(attack->time(), 0.5f);
    anim->Play("attack");
    EXPECT_FLOAT_EQ(attack->time(), 0.f);
    EXPECT_TRUE(attack->isPlaying());
}

TEST_F(ClipFixture, CrossFadeMovesWeightsAtAFixedSpeed) {
    ClipState* run = anim->Play("run");
    Frames(2);
    ClipState* stand = anim->Play("stand", ClipPlayer::kDefaultFade);
    EXPECT_FLOAT_EQ(stand->weight(), 0.f);
    EXPECT_FLOAT_EQ(run->weight(), 1.f);
    Frames(1);
    EXPECT_NEAR(stand->weight(), 0.5f, 1e-5);
    EXPECT_NEAR(run->weight(), 0.5f, 1e-5);
    EXPECT_TRUE(run->isFadingOut());

    // Taken back halfway: run fades in again from 0.5, so it is full after 0.1 s, and keeps its time.
    const float runTime = run->time();
    EXPECT_EQ(anim->Play("run", ClipPlayer::kDefaultFade), run);
    EXPECT_FLOAT_EQ(run->time(), runTime);
    Frames(1);
    EXPECT_NEAR(run->weight(), 1.f, 1e-5);
    EXPECT_NEAR(stand->weight(), 0.f, 1e-5);
    EXPECT_FALSE(stand->isPlaying());
    EXPECT_FLOAT_EQ(stand->time(), 0.f);

    // At once: every other state stops.
    anim->Play("stand", ClipPlayer::kDefaultFade);
    anim->Play("attack");
    EXPECT_FLOAT_EQ(anim->GetState("attack")->weight(), 1.f);
    EXPECT_FALSE(run->isPlaying());
    EXPECT_FALSE(stand->isPlaying());
}

TEST_F(ClipFixture, AStateFadingOutRaisesNoEndAction) {
    // The weapon's "attack, then stand" must not fire when the unit has already switched to running.
    ClipState* attack = anim->Play("attack");
    attack->SetEndAction([this] { anim->Play("stand"); });
    Frames(4);
    anim->Play("run", ClipPlayer::kDefaultFade);
    Frames(3);
    EXPECT_EQ(anim->CurrentState()->GetName(), "run");
    EXPECT_FALSE(attack->isPlaying());
}

TEST_F(ClipFixture, PauseFreezesTimeFadesAndEvents) {
    anim->AddClip(Clip("cast", 1.f, false, {{0.5f, "spark"}}));
    ClipState* cast = anim->Play("cast");
    Frames(2);
    anim->Pause();
    Frames(10);
    EXPECT_NEAR(cast->time(), 0.2f, 1e-5);
    EXPECT_TRUE(log.empty());
    ClipState* stand = anim->Play("stand", ClipPlayer::kDefaultFade);  // switches, but does not move
    Frames(3);
    EXPECT_FLOAT_EQ(stand->weight(), 0.f);
    anim->Resume();
    Frames(2);
    EXPECT_NEAR(stand->weight(), 1.f, 1e-5);
}

TEST_F(ClipFixture, SpeedAndTimeScale) {
    ClipState* attack = anim->Play("attack");
    attack->SetSpeed(2);
    int ends = 0;
    attack->SetEndAction([&] { ++ends; });
    Frames(2);
    EXPECT_EQ(ends, 0);
    Frames(1);
    EXPECT_EQ(ends, 1);

    // Game time stopped: a scaled player stands still, an unscaled one (menus) goes on.
    Time::SetTimeScale(0);
    ClipState* run = anim->Play("run");
    GameObject* panel = GameObject::Create("Panel");
    auto* ui = panel->AddComponent<ClipPlayer>();
    ui->SetUpdateMode(AnimUpdateMode::Unscaled);
    ClipState* enter = ui->Play(Clip("enter", 0.3f));
    Frames(2);
    EXPECT_FLOAT_EQ(run->time(), 0.f);
    EXPECT_NEAR(enter->time(), 0.2f, 1e-5);
    Time::SetTimeScale(1);
}

TEST_F(ClipFixture, CallbacksMayDestroyThePlayer) {
    ClipState* attack = anim->Play("attack");
    anim->clipEvent.Add([](ClipState*, const std::string&) {});
    attack->SetEndAction([this] { Object::DestroyImmediate(go); });
    Ref<ClipState> kept(attack);
    Frames(6);
    EXPECT_TRUE(kept.IsNull());
}

TEST_F(ClipFixture, ClipTableFromTheTemplate) {
    anim->SetClips({Clip("walk", 1), Clip("", 1), Clip("walk", 2), Clip("idle", -3, false, {{5, "late"}})});
    EXPECT_EQ(anim->stateCount(), 2);
    EXPECT_FLOAT_EQ(anim->GetState("walk")->length(), 1.f);
    EXPECT_FLOAT_EQ(anim->GetState("idle")->length(), 0.f);
    EXPECT_FLOAT_EQ(anim->GetState("idle")->clip().events[0].time, 0.f);
    EXPECT_FALSE(anim->HasState("run"));
    // A clip that already has a state keeps it.
    ClipState* walk = anim->GetState("walk");
    EXPECT_EQ(anim->AddClip(Clip("walk", 9)), walk);
    EXPECT_FLOAT_EQ(walk->length(), 1.f);
}

TEST(AnimationQueue, QueuedClipFollowsWhenTheOthersComplete) {
    Player player;
    GameObject* go = GameObject::Create("Shield");
    auto* anim = go->AddComponent<Animation>();
    anim->SetClips({{"hit", 0.3f, false, {}}, {"stand", 1.f, true, {}}, {"spin", 0.5f, true, {}}});

    EXPECT_TRUE(anim->Play("hit"));
    ClipState* stand = anim->PlayQueued("stand");
    ASSERT_NE(stand, nullptr);
    EXPECT_FALSE(stand->isPlaying());
    player.Step(0.2f);
    EXPECT_TRUE(anim->IsPlaying("hit"));
    player.Step(0.2f);
    EXPECT_FALSE(anim->IsPlaying("hit"));  // the simple player stops a finished clip
    EXPECT_TRUE(anim->IsPlaying("stand"));

    // Behind a looping clip the queue waits until that clip is stopped.
    anim->Play("spin");
    anim->PlayQueued("hit");
    for (int i = 0; i < 10; ++i)
        player.Step(0.2f);
    EXPECT_TRUE(anim->IsPlaying("spin"));
    EXPECT_EQ(anim->queuedCount(), 1);
    anim->Stop("spin");
    player.Step(0.1f);
    EXPECT_TRUE(anim->IsPlaying("hit"));

    // With nothing playing, a queued clip starts at once; a disabled player does not advance.
    anim->Stop();
    EXPECT_NE(anim->PlayQueued("hit"), nullptr);
    EXPECT_TRUE(anim->IsPlaying("hit"));
    anim->SetEnabled(false);
    player.Step(1.f);
    EXPECT_TRUE(anim->IsPlaying("hit"));
    EXPECT_EQ(anim->PlayQueued("nothing"), nullptr);
}

}  // namespace
