/*
 * Steps a player frame by frame and checks what its audio system mixes, through an output that
 * keeps the last mix for inspection. The recorded mix shows a voice as it stood when mixed, while
 * the source shows its position after the frame moved it on, so the two differ by one step. The
 * fixture tests use clips built in memory; the last test loads wave files and a prefab and plays a
 * one-shot from a script.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "AudioTestWave.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/ContentSource.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioOutput.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// The last argument is the length in samples at 100 per second, cut to a whole number, so 0.5 s
// gives 50. No file is written at the path.
std::shared_ptr<AudioClipInfo> Clip(const std::string& name, double seconds) {
    return std::make_shared<AudioClipInfo>("Assets/Audio/" + name + ".wav", name, 100, 1,
                                           int64_t(seconds * 100));
}

class Audio : public ::testing::Test {
protected:
    Audio() {
        listener = GameObject::Create("Camera")->AddComponent<AudioListener>();
        source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    }
    // The default step of 0.25 s has an exact binary form, so positions add up without rounding
    // and four frames make one second.
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i)
            player.Step(dt);
    }
    // A cast to a reference throws when the output is of another kind, so a wrong setup fails the
    // test instead of yielding null.
    NullAudioOutput& Output() { return dynamic_cast<NullAudioOutput&>(AudioSystem::Get()->output()); }

    Player player;
    AudioListener* listener = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(Audio, TheMainVoicePlaysInRealTimeAndEndsAtTheClipsEnd) {
    source->SetClip(Clip("hit", 1.0));
    EXPECT_FALSE(source->isPlaying()) << "a clip set after the source woke does not start by itself";
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Time::SetTimeScale(0);  // a paused game keeps its music going
    Frames(3);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.75f);
    ASSERT_EQ(Output().lastMix().size(), 1u);
    EXPECT_DOUBLE_EQ(Output().lastMix()[0].time, 0.5);  // mixed where it stood, then moved on
    // The fourth step reaches 1.0 s, the clip's length, so the voice ends and its position returns
    // to 0.
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.f);
    Frames(1);
    EXPECT_TRUE(Output().lastMix().empty());
    EXPECT_EQ(Output().voicesStarted(), 1);
    Time::SetTimeScale(1);
}

TEST_F(Audio, LoopingAndClipChanges) {
    auto music = Clip("bgm", 1.0);
    source->SetClip(music);
    source->SetLoop(true);
    source->Play();
    Frames(5);  // 1.25 s into a 1 s loop
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.25f);

    source->SetClip(music);  // the same clip: it plays on
    EXPECT_TRUE(source->isPlaying());
    source->SetClip(nullptr);  // no clip: it stops
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_FALSE(source->isPlaying()) << "nothing to play";

    source->SetClip(music);
    source->Play();
    Frames(1);
    const uint64_t first = Output().lastMix().at(0).serial;
    source->Play();  // Play always starts over
    Frames(1);
    EXPECT_NE(Output().lastMix().at(0).serial, first);
    // The first loop, the play after the clip returned and the restart make three; playing without
    // a clip added none.
    EXPECT_EQ(Output().voicesStarted(), 3);
}

TEST_F(Audio, OneShotsOverlapWithoutTouchingTheClip) {
    auto music = Clip("bgm", 10.0);
    source->SetClip(music);
    source->SetVolume(0.5f);
    source->Play();
    source->PlayOneShot(Clip("a", 0.5), 2.f);
    source->PlayOneShot(Clip("b", 1.0));
    source->PlayOneShot(nullptr);
    EXPECT_EQ(source->oneShotCount(), 2);
    EXPECT_EQ(source->clip(), music);
    Frames(1);
    // The main voice comes first, then the one-shots in the order they were started; the null clip
    // added no voice.
    const auto& mix = Output().lastMix();
    ASSERT_EQ(mix.size(), 3u);
    EXPECT_FALSE(mix[0].oneShot);
    EXPECT_FLOAT_EQ(mix[0].gain, 0.5f);
    EXPECT_TRUE(mix[1].oneShot);
    // The source volume 0.5 times the scale 2 given to this one-shot.
    EXPECT_FLOAT_EQ(mix[1].gain, 1.0f);
    EXPECT_EQ(mix[2].clip->name(), "b");
    Frames(2);  // 0.5 s: the first one-shot has ended
    // Three frames make 0.75 s, past the 0.5 s of the first one-shot but short of the second one's
    // 1.0 s.
    EXPECT_EQ(source->oneShotCount(), 1);

    // One voice is still running, so this asks for six more than the limit allows; the count stops
    // at the limit.
    for (int i = 0; i < AudioSource::kMaxOneShotVoices + 5; ++i)
        source->PlayOneShot(Clip("spam", 1.0));
    EXPECT_EQ(source->oneShotCount(), AudioSource::kMaxOneShotVoices);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->oneShotCount(), 0);
}

TEST_F(Audio, OnlyAnActiveEnabledSourcePlays) {
    auto music = Clip("bgm", 10.0);
    source->SetClip(music);
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying()) << "disabling stops it";
    source->Play();
    source->PlayOneShot(Clip("a", 1.0));
    EXPECT_FALSE(source->isPlaying());
    source->SetEnabled(true);  // playOnAwake: enabling starts the clip
    EXPECT_TRUE(source->isPlaying());
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    source->SetPlayOnAwake(false);
    source->gameObject()->SetActive(true);
    EXPECT_FALSE(source->isPlaying());

    source->Play();
    // Destruction waits for the end of a frame, so a second frame passes before the mix must be
    // empty.
    Object::Destroy(source->gameObject());
    Frames(2);  // the mixer lets go of a destroyed source
    EXPECT_TRUE(Output().lastMix().empty());
}

TEST_F(Audio, TheListenerScalesAndPausesTheMix) {
    source->SetClip(Clip("bgm", 10.0));
    source->Play();
    AudioListener::SetVolume(0.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(Output().lastMix().at(0).gain, 0.5f);
    AudioListener::SetPause(true);
    Frames(2);
    EXPECT_TRUE(Output().lastMix().empty());
    EXPECT_FLOAT_EQ(source->time(), 0.25f) << "paused voices keep their place";
    AudioListener::SetPause(false);
    // Unlike a pause, a missing listener keeps the voice in the mix at gain 0 and lets it advance,
    // here from 0.25 to 0.5 s.
    listener->SetEnabled(false);
    Frames(1);
    EXPECT_FLOAT_EQ(Output().lastMix().at(0).gain, 0.f) << "no listener, nothing heard";
    EXPECT_FLOAT_EQ(source->time(), 0.5f) << "but time goes on";
    // The volume was 0.5, so reading 0 shows that not-a-number is turned into silence, not
    // ignored.
    AudioListener::SetVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.f);
    source->SetVolume(7.f);
    EXPECT_FLOAT_EQ(source->volume(), 1.f);
}

TEST(AudioContent, TemplatesCarrySourcesThatPlayWhenEnabledAndScriptsDriveThem) {
    Player player;
    script::TypeRegistry reg;
    RegisterMathTypes(reg);
    RegisterCoreTypes(reg);
    RegisterAssetTypes(reg);
    RegisterAudioTypes(reg);
    reg.InstallComponentFactory();
    vtest::TempDir dir;
    dir.Write("Assets/Audio/bgm_main.wav", vtest::WaveBytes(2.0));
    dir.Write("Assets/Audio/click.wav", vtest::WaveBytes(0.1));
    dir.Write("bgm_main.prefab", R"({"name": "bgm_main", "components": [
        {"type": "AudioSource", "clip": "Assets/Audio/bgm_main.wav", "loop": true, "volume": 0.8}]})");
    AssetCatalogue catalogue(std::make_shared<FolderContentSource>(dir.Path()));
    // With no frames to wait, a load has its result as soon as the call returns, which the next
    // lines and the script rely on.
    catalogue.SetCompletionFrames(0);

    auto op = catalogue.LoadAssetAsync("bgm_main.prefab");
    auto tmpl = std::dynamic_pointer_cast<ObjectTemplate>(op->Result());
    ASSERT_TRUE(tmpl) << op->Error();
    GameObject* music = Instantiate(*tmpl);
    auto* src = music->GetComponent<AudioSource>();
    ASSERT_TRUE(src);
    // The prefab says nothing of playOnAwake, which is on by default, so the clip starts without a
    // Play call.
    EXPECT_TRUE(src->isPlaying());
    EXPECT_TRUE(src->loop());
    EXPECT_FLOAT_EQ(src->volume(), 0.8f);
    EXPECT_DOUBLE_EQ(src->clip()->length(), 2.0);

    script::ScriptState lua(reg);
    lua.DoString(R"(
        local go = GameObject("Sfx")
        sfx = go:AddComponent(AudioSource)
        local op = AssetCatalogue.LoadAssetAsync("Assets/Audio/click.wav")
        sfx:PlayOneShot(op.Result, 0.5)
        sfx.volume = 0.5
    )");
    // No clip is set on this source, so the running one-shot alone makes isPlaying true.
    EXPECT_EQ(lua.DoString("return tostring(sfx.isPlaying) .. ' ' .. sfx.volume").ToString(), "true 0.5");
    player.Step(0.2f);
    EXPECT_EQ(lua.DoString("return tostring(sfx.isPlaying)").ToString(), "false");
    catalogue.Release(op);
}

}  // namespace
