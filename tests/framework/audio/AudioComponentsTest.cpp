/*
 * Steps the small audio components through frames and reads the outcome off their sources: the
 * volume fader, the one-shot component, the simple named-clip service, and finally the services
 * and components as Lua sees them. Each test builds its objects, runs Frames and checks volume,
 * playing state, one-shot counts or log lines. A frame lasts 0.25 s here, and the expected volumes
 * follow from that step. Ramps and loads need frames to move on, while a one-shot of a clip at
 * hand shows in the count at once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AudioTestKit.h"
#include "engine/script/ScriptState.h"
#include "framework/audio/AudioFader.h"
#include "framework/audio/AudioPlay.h"
#include "framework/audio/simple/AudioManager.h"

using Vorlin::LogLevel;
using Vorlin::Audio::AudioFader;
using Vorlin::Audio::AudioManager;
using Vorlin::Audio::AudioPlay;
using Vorlin::Package::PackageConfig;

namespace {

class AudioComponents : public audiotest::AudioTest {
protected:
    /// A fader on an object with a source playing a long clip; faders start enabled.
    AudioFader* Fader(float from, float to, float duration) {
        auto* go = engine::GameObject::Create("Fade");
        auto* source = go->AddComponent<engine::AudioSource>();
        source->SetClip(Clip("Assets/Audio/BGM_main.wav"));
        // Added after the source, because the fader takes the source from its own object; the ramp
        // test reads it before running a single frame.
        auto* fader = go->AddComponent<AudioFader>();
        fader->InitialVolume = from;
        fader->TargetVolume = to;
        fader->Duration = duration;
        return fader;
    }
};

// Going from 0 to 1 in 2 s, each 0.25 s frame adds 0.125: four frames give 0.5 and eight give 1.
// The ninth passes the duration, and that frame stops the source and disables the fader.
TEST_F(AudioComponents, TheFaderRampsThenStopsTheSourceAndItself) {
    AudioFader* fader = Fader(0, 1, 2);
    engine::AudioSource* source = fader->AudioSource.Get();
    ASSERT_TRUE(source) << "taken from its own object";
    source->Stop();
    Frames(1);
    EXPECT_TRUE(source->isPlaying()) << "a fader starts a source that is not playing";
    Frames(3);
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    Frames(4);  // exactly 2 s: not yet past the duration
    EXPECT_FLOAT_EQ(source->volume(), 1.f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(fader->enabled());
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(fader->enabled());

    fader->SetEnabled(true);  // enabling restarts the ramp from the initial volume
    Frames(1);
    EXPECT_FLOAT_EQ(source->volume(), 0.125f);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioComponents, AFaderWithoutDurationJumpsToTheTarget) {
    // Zero and negative durations end the same way: one frame puts the volume at the target, stops
    // the source and disables the fader.
    for (float duration : {0.f, -1.f}) {
        AudioFader* fader = Fader(1, 0.25f, duration);
        engine::AudioSource* source = fader->AudioSource.Get();
        Frames(1);
        EXPECT_FLOAT_EQ(source->volume(), 0.25f) << duration;
        EXPECT_FALSE(source->isPlaying()) << duration;
        EXPECT_FALSE(fader->enabled()) << duration;
    }
}

TEST_F(AudioComponents, AFaderWithoutSourceSaysSoOnceAndStops) {
    auto* fader = engine::GameObject::Create("Lonely")->AddComponent<AudioFader>();
    Frames(3);
    EXPECT_EQ(log.Count(LogLevel::Warn, "Lonely: AudioFader has no audio source"), 1);
    EXPECT_FALSE(fader->enabled());
}

TEST_F(AudioComponents, TheOneShotComponentGoesThroughTheServiceOrLoadsATemplate) {
    AudioManager* service = Service();
    Frames(1);
    engine::AudioSource* sound = service->soundAudioSource.Get();
    auto* play = engine::GameObject::Create("Button")->AddComponent<AudioPlay>();
    play->clip = Clip("Assets/Audio/click.wav");
    play->PlayOneShot(false);
    EXPECT_EQ(sound->oneShotCount(), 0);
    play->PlayOneShot(true);
    EXPECT_EQ(sound->oneShotCount(), 1);
    // Stop clears the one-shot count, so the zero after the next call shows that nothing was added
    // while effects are off.
    sound->Stop();
    service->SetIsSoundOn(false);
    play->PlayOneShot();
    EXPECT_EQ(sound->oneShotCount(), 0);

    // On this channel the component leaves the shared sound source alone and loads the template
    // named after the clip, click.prefab, whose copy appears as click(Clone).
    PackageConfig::AppStore = "QorHW";
    play->PlayOneShot();
    Frames(2);
    EXPECT_FALSE(engine::GameObject::Find("click(Clone)")) << "effects are off";
    service->SetIsSoundOn(true);
    play->PlayOneShot();
    Frames(1);
    engine::GameObject* effect = engine::GameObject::Find("click(Clone)");
    ASSERT_TRUE(effect);
    EXPECT_FALSE(effect->transform()->parent());
    EXPECT_TRUE(effect->GetComponent<engine::AudioSource>()->isPlaying());
    EXPECT_EQ(sound->oneShotCount(), 0);
    play->clip.reset();
    play->PlayOneShot();  // no clip: nothing to load
    EXPECT_EQ(catalogue->PendingCount(), 0u);
}

TEST_F(AudioComponents, TheSimpleServicePlaysNamedClips) {
    auto* go = engine::GameObject::Create("Simple");
    auto* music = go->AddComponent<engine::AudioSource>();
    auto* effects = go->AddComponent<engine::AudioSource>();
    // A different class from Vorlin::Audio::AudioManager, which is what the plain name
    // AudioManager means in this file, so the qualification matters.
    auto* simple = go->AddComponent<Vorlin::AudioManager>();
    simple->MusicSource = music;
    simple->AudioSource = effects;
    // The null entry comes first, so a lookup that starts at the front has to pass over it before
    // it reaches either clip.
    simple->AudioClipList = {nullptr, Clip("Assets/Audio/BGM_battle.wav"), Clip("Assets/Audio/click.wav")};
    EXPECT_EQ(Vorlin::AudioManager::Instance(), simple);

    simple->PlayMusic("BGM_battle");
    EXPECT_EQ(Playing(music), "BGM_battle+");
    simple->StopMusic();
    EXPECT_EQ(Playing(music), "BGM_battle");
    simple->PlayMusic();
    EXPECT_EQ(Playing(music), "BGM_battle+");

    simple->PlayMusic("BGM_none");
    EXPECT_EQ(log.Count(LogLevel::Error, "Get audio clip BGM_none failed"), 1);
    EXPECT_EQ(Playing(music), "BGM_battle+");
    simple->PlayAudio("click");
    simple->PlayAudio(Clip("Assets/Audio/click.wav"));
    simple->PlayAudio("Click");
    EXPECT_EQ(log.Count(LogLevel::Error, "Get audio clip Click failed"), 1);
    EXPECT_EQ(effects->oneShotCount(), 2);

    simple->AudioSource = nullptr;
    simple->PlayAudio("click");
    // The path in the message shows that the object created as Simple now bears the singleton's
    // name and sits under SingletonBehaviour.
    EXPECT_EQ(
        log.Count(
            LogLevel::Warn,
            "SingletonBehaviour/Vorlin.AudioManager (Singleton): Vorlin.AudioManager has no AudioSource"),
        1);
}

TEST_F(AudioComponents, ScriptsSeeTheServicesAndComponents) {
    AudioManager* service = Service();
    Frames(1);
    engine::script::ScriptState lua(reg);
    auto run = [&](const char* code) { return lua.DoString(code, "test").ToString(); };
    EXPECT_EQ(run(R"(
        local m = Vorlin.Audio.AudioManager.Instance
        m.IsMusicOn = false
        m.IsSoundOn = false
        return tostring(m.musicAudioSource.enabled) .. ' ' .. tostring(m.isSoundOn) .. ' ' .. m.MaxCountPerAudio)"),
              "false false 3");
    EXPECT_FALSE(service->IsMusicOn());
    EXPECT_EQ(run(R"(
        local m = Vorlin.Audio.AudioManager.Instance
        m.IsMusicOn = true
        m:PlayMusic("BGM_battle")
        m.IsSoundOn = true
        m:PlayOneShotName("Assets/Audio/click.wav")
        m:PlayAudio("x")
        m:DestroyAllAudio()
        return m.musicAudioSource.clip.name .. ' ' .. tostring(m.isLoading) .. ' ' .. #m.musicClips)"),
              "BGM_battle false 2");
    // The effect asked for by name is still loading until this frame; the DestroyAllAudio call
    // that followed the request did not cancel it.
    Frames(1);
    EXPECT_EQ(service->soundAudioSource->oneShotCount(), 1);

    WriteAppData("return {music = false, sound = true}");
    run("Vorlin.Audio.AudioManager.Instance:Start()");
    EXPECT_FALSE(service->IsMusicOn());

    // The fader is left global on purpose of reach: each run is a separate chunk, and the later
    // ones could not see a local.
    run(R"(
        local go = GameObject("Fade")
        local src = go:AddComponent(AudioSource)
        fader = go:AddComponent(Vorlin.Audio.AudioFader)
        fader.InitialVolume = 1
        fader.TargetVolume = 0
        fader.Duration = 0.5
        play = go:AddComponent(Vorlin.Audio.AudioPlay)
        play.clip = Vorlin.Audio.AudioManager.Instance.musicClips[1]
        play:PlayOneShot(true)
    )");
    EXPECT_EQ(service->soundAudioSource->oneShotCount(), 2);
    Frames(1);
    // One 0.25 s frame is half of the 0.5 s ramp, so the fader still has time on its clock;
    // calling OnEnable by hand sets it back to zero, printed as 0.0 because it is a Lua float.
    EXPECT_EQ(run("return tostring(fader.elapsedTime_ > 0)"), "true");
    run("fader:OnEnable()");
    EXPECT_EQ(run("return fader.elapsedTime_"), "0.0");
}

}  // namespace
