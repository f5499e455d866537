/*
 * Checks when a particle system emits, plays and stops, by stepping a Player in fixed slices and
 * reading state flags and particle counts. Each test gets a fresh object whose system already
 * plays on awake, so a test that needs other settings from time zero stops and clears it first.
 * Emitting, playing and stopped are separate states: after a plain stop, particles still in the
 * air keep the system from counting as stopped.
 */
#include <gtest/gtest.h>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystemRenderer.h"

using namespace engine;

namespace {

struct ParticleFixture : ::testing::Test {
    Player player;
    GameObject* go = GameObject::Create("Effect");
    ParticleSystem* ps = go->AddComponent<ParticleSystem>();

    // With the default step, ten frames make one second.
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i)
            player.Step(dt);
    }
};

TEST_F(ParticleFixture, EmitsWhilePlayingAndParticlesOutliveTheStop) {
    EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
    ps->SetRateOverTime(10);
    ps->SetStartLifetime(0.5f);
    Frames(10);
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_EQ(ps->particleCount(), 5);  // 10 per second, each living 0.5 s

    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isStopped()) << "particles in the air fade out";
    // Five steps of 0.1 s cover the 0.5 s lifetime, so even a particle born just before the stop
    // has expired.
    Frames(5);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());

    ps->Play();
    Frames(3);
    // Clearing drops the live particles at once, so the system is stopped without another step.
    ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleFixture, NonLoopingSystemStopsByItselfAfterDurationAndLifetime) {
    ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    ps->SetLooping(false);
    ps->SetDuration(1);
    ps->SetStartLifetime(0.3f);
    ps->Play();
    Frames(10);
    EXPECT_FALSE(ps->isEmitting());
    // The 1 s duration has passed, but the last particles live up to 0.3 s more, which the next
    // three frames cover.
    EXPECT_TRUE(ps->isPlaying());
    Frames(3);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleFixture, EmissionSwitchesArePerChild) {
    // A trail switches each child emitter off, lets the particles fade, and switches them on for reuse.
    GameObject* child = GameObject::Create("Trail", go->transform());
    auto* trail = child->AddComponent<ParticleSystem>();
    Frames(5);
    const int before = trail->particleCount();
    trail->SetEmissionEnabled(false);
    EXPECT_FALSE(trail->isEmitting());
    EXPECT_TRUE(ps->isEmitting());
    Frames(5);
    EXPECT_EQ(trail->particleCount(), before);  // lifetime 5 s: nothing died, nothing new
    EXPECT_GT(ps->particleCount(), before);

    // Stop from the root reaches the children; a re-enabled pooled effect plays again from the start.
    ps->Stop();
    EXPECT_FALSE(trail->isPlaying());
    go->SetActive(false);
    // Deactivating empties the trail at once, although its particles had most of their lifetime
    // left.
    EXPECT_EQ(trail->particleCount(), 0);
    go->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FLOAT_EQ(ps->time(), 0.f);
}

TEST_F(ParticleFixture, StretchedRendererLengthScale) {
    auto* r = go->AddComponent<ParticleSystemRenderer>();
    EXPECT_FLOAT_EQ(r->lengthScale(), 2.f);
    r->SetRenderMode(ParticleRenderMode::Stretch);
    r->SetLengthScale(7.5f);  // a splash beam spanning 7.5 units
    EXPECT_FLOAT_EQ(r->lengthScale(), 7.5f);
    EXPECT_EQ(r->kind(), RendererKind::Particle);
}

}  // namespace
