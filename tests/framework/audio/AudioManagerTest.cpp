/*
 * Takes the main audio service through start-up, its two switches, music and effects, and reads
 * the results from the sources, the catalogue's reference counts and the log or console. The
 * service's start-up runs in the first frame after it is built, reading appData.bin and asking for
 * BGM_main if music is on, so stored settings and the channel have to be in place before that
 * frame. On ordinary channels music changes the clip on the service's own source. On template
 * channels a piece is a loaded object that brings its own source and replaces the piece before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "AudioTestKit.h"
#include "framework/core/RoutineRunner.h"

using Vorlin::LogLevel;
using Vorlin::Audio::AudioManager;
using Vorlin::Package::PackageConfig;

namespace {

class MainAudio : public audiotest::AudioTest {};

// --- the stored switches ---------------------------------------------------------------------------------

struct AppDataCase {
    // Becomes the test's name suffix through the lambda at the end of the list, so it must be
    // unique and made of letters and digits.
    const char* name;
    // A C string, so what gets written ends at the first zero byte; of BinaryChunk that is the
    // escape byte and the characters LuaT, enough to be taken for a binary chunk.
    const char* file;  // null: no file
    bool music, sound;
    const char* error;  // a part of the console error line, or null for none
};

class AppData : public audiotest::AudioTest, public ::testing::WithParamInterface<AppDataCase> {};

TEST_P(AppData, SetsTheSwitchesAndStartsTheMainMusic) {
    const AppDataCase& c = GetParam();
    if (c.file) WriteAppData(c.file);
    AudioManager* service = Service();
    Frames(1);
    EXPECT_EQ(service->IsMusicOn(), c.music);
    EXPECT_EQ(service->IsSoundOn(), c.sound);
    // With music off, start-up does not even put a clip on the source, hence the empty text and
    // not BGM_main without the plus.
    EXPECT_EQ(Playing(service->musicAudioSource.Get()), c.music ? "BGM_main+" : "");
    const int errors = ConsoleCount("Vorlin.Audio.AudioManager: cannot read ");
    if (c.error) {
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(ConsoleCount(c.error), 1) << "the error names its cause";
    } else {
        EXPECT_EQ(errors, 0);
    }
}

// Music is read first, then sound, and the first error ends the reading: with music = 0 the sound
// = false behind it is not taken over, and both stay true. In GlobalsAreEmpty the expression is
// false only if all three names are nil, so music being off is the proof. EatsMemory doubles one
// byte 40 times, which would end at 2^40 bytes, so the memory limit has to end it.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppData,
    ::testing::Values(
        AppDataCase{"Missing", nullptr, true, true, nullptr},
        AppDataCase{"MusicOffSoundAbsent", "return {music = false}", false, true, nullptr},
        AppDataCase{"BothGiven", "local t = {music = true}\nt.sound = false\nreturn t", true, false, nullptr},
        AppDataCase{"OtherMembersIgnored", "return {music = false, sound = true, level = {1, 2}}", false,
                    true, nullptr},
        AppDataCase{"NilCountsAsAbsent", "return {music = nil, sound = nil}", true, true, nullptr},
        AppDataCase{"SyntaxError", "return {music = ", true, true, "chunk"},
        AppDataCase{"NotATable", "return 42", true, true, "returned number, not a table"},
        AppDataCase{"ReturnsNothing", "local x = 1", true, true, "returned nil, not a table"},
        AppDataCase{"EmptyFile", "", true, true, "returned nil, not a table"},
        AppDataCase{"MusicNotABoolean", "return {music = 0, sound = false}", true, true,
                    "\"music\" is not a boolean"},
        // The music switch was read before the bad sound switch, and keeps what it read.
        AppDataCase{"SoundNotABoolean", "return {music = false, sound = 'off'}", false, true,
                    "\"sound\" is not a boolean"},
        // The chunk sees an empty environment: no libraries, no client, no globals.
        AppDataCase{"CallsALibrary", "os.remove('x') return {music = false}", true, true, "os"},
        AppDataCase{"ReachesTheClient", "return {music = Vorlin.Audio.AudioManager.Instance.IsMusicOn}", true,
                    true, "Vorlin"},
        AppDataCase{"GlobalsAreEmpty", "return {music = _G ~= nil or print ~= nil or require ~= nil}", false,
                    true, nullptr},
        AppDataCase{"StringsHaveNoMethods", "return {music = ('x'):rep(3) == 'xxx'}", true, true, "string"},
        AppDataCase{"LoopsForever", "while true do end", true, true, "instruction limit reached"},
        // Few instructions, each copying the whole string: only the clock stops it.
        AppDataCase{"CopiesForever", "local s = '' for i = 1, 1e9 do s = s .. 'x' end return {}", true, true,
                    "time limit reached"},
        AppDataCase{"EatsMemory", "local s = 'x' for i = 1, 40 do s = s .. s end return {music = false}",
                    true, true, "not enough memory"},
        AppDataCase{"BinaryChunk", "\x1bLuaT\x00\x19\x93\r\n\x1a\n", true, true, "binary chunk"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainAudio, ScriptsRunTheStartUpAgainAndAFailureKeepsTheSwitches) {
    AudioManager* service = Service();
    Frames(1);
    service->SetIsSoundOn(false);
    service->SetIsMusicOn(false);
    WriteAppData("return {");
    service->Start();
    EXPECT_FALSE(service->IsMusicOn());
    EXPECT_FALSE(service->IsSoundOn());
    WriteAppData("return {sound = true}");
    service->Start();
    // Music was off before this run and the file does not mention it: an absent switch becomes
    // true and does not keep its old value. The broken file above, in contrast, left both switches
    // alone.
    EXPECT_TRUE(service->IsMusicOn());
    EXPECT_TRUE(service->IsSoundOn());
    EXPECT_EQ(Playing(service->musicAudioSource.Get()), "BGM_main+");
}

// --- music on ordinary channels --------------------------------------------------------------------------

TEST_F(MainAudio, MusicSwitchesByClipNameAndNeverRestartsThePlayingPiece) {
    PackageConfig::AppStore = "TapTap";
    AudioManager* service = Service();
    Frames(1);
    engine::AudioSource* music = service->musicAudioSource.Get();
    ASSERT_EQ(Playing(music), "BGM_main+");
    // Moves the piece past its beginning, so that a restart would show as a time back near zero
    // and as one more started voice.
    Frames(4);
    const float before = music->time();
    const int64_t starts = Output().voicesStarted();
    service->PlayMusic("BGM_main");
    Frames(1);
    EXPECT_FLOAT_EQ(music->time(), before + 0.25f) << "the piece that plays goes on";
    EXPECT_EQ(Output().voicesStarted(), starts);

    const size_t lines = ConsoleLines(), logLines = log.Lines().size();
    service->PlayMusic("BGM_unknown");
    service->PlayMusic("bgm_battle");  // names match exactly
    EXPECT_EQ(Playing(music), "BGM_main+");
    EXPECT_EQ(ConsoleLines(), lines);
    EXPECT_EQ(log.Lines().size(), logLines);

    service->PlayMusic("BGM_battle");
    EXPECT_EQ(Playing(music), "BGM_battle+");
    EXPECT_FLOAT_EQ(music->time(), 0.f);

    service->SetIsMusicOn(false);
    EXPECT_FALSE(music->enabled());
    EXPECT_EQ(Playing(music), "BGM_battle");
    service->SetIsMusicOn(true);
    EXPECT_EQ(Playing(music), "BGM_battle+") << "the source plays its piece again when enabled";

    // StopMusic takes the clip off the source, whereas switching music off leaves it there, which
    // is what lets enabling play it again.
    service->StopMusic();
    EXPECT_EQ(ConsoleCount("StopMusic"), 1);
    EXPECT_EQ(Playing(music), "");
}

TEST_F(MainAudio, AServiceWithoutSourcesIsQuiet) {
    // This service comes from Instance and not from a scene template, so it has no sources
    // assigned and the calls below must cope with null ones.
    AudioManager* service = AudioManager::Instance();
    ASSERT_TRUE(service);
    Frames(1);  // start-up plays BGM_main on no source
    service->SetIsMusicOn(false);
    service->SetIsMusicOn(true);
    service->PlayMusic("BGM_battle");
    service->StopMusic();
    service->PlayOneShot(Clip("Assets/Audio/click.wav"));
    EXPECT_TRUE(service->IsMusicOn());
}

// --- effects ---------------------------------------------------------------------------------------------

TEST_F(MainAudio, EffectsPlayOnceOnTheSoundSourceWhileSoundIsOn) {
    AudioManager* service = Service();
    Frames(1);
    engine::AudioSource* sound = service->soundAudioSource.Get();
    service->PlayOneShot(Clip("Assets/Audio/click.wav"));
    service->PlayOneShot(nullptr);
    EXPECT_EQ(sound->oneShotCount(), 1);
    EXPECT_FALSE(sound->clip()) << "a one-shot leaves the source's clip alone";

    service->PlayOneShotName("Assets/Audio/click.wav");
    EXPECT_EQ(sound->oneShotCount(), 1) << "the clip loads first";
    service->PlayOneShotName("Assets/Audio/missing.wav");
    service->PlayOneShotName("Assets/Audio/notes.txt");
    service->PlayOneShotName("");
    const size_t logLines = log.Lines().size();
    // The direct click lasts 0.5 s and is still sounding after this 0.25 s frame; with the loaded
    // one that makes 2, so none of the three bad names added anything.
    Frames(1);
    EXPECT_EQ(sound->oneShotCount(), 2);
    Frames(2);
    EXPECT_EQ(log.Lines().size(), logLines) << "failed effect loads are silent";
    EXPECT_EQ(catalogue->RefCount("Assets/Audio/notes.txt"), 0) << "a load that gave no clip is released";

    sound->Stop();
    service->SetIsSoundOn(false);
    service->PlayOneShot(Clip("Assets/Audio/click.wav"));
    service->PlayOneShotName("Assets/Audio/click.wav");
    // Two frames, so that a click loaded in spite of the switch would have arrived and started by
    // now.
    Frames(2);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_EQ(Playing(service->musicAudioSource.Get()), "BGM_main+")
        << "music does not hear the effects switch";
}

// --- music on template channels --------------------------------------------------------------------------

class TemplateChannel : public audiotest::AudioTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Runs after the base constructor, which resets PackageConfig, and before the test body builds
    // a service; set any earlier, the channel would be wiped by that reset.
    TemplateChannel() { PackageConfig::AppStore = GetParam(); }
};

TEST_P(TemplateChannel, MusicComesFromTheLowerCasedTemplateAndRequestsWaitForIt) {
    AudioManager* service = Service(audiotest::kTemplateChannelService);
    service->SetIsMusicOn(false);  // no music source yet: nothing to switch
    service->SetIsMusicOn(true);
    Frames(1);  // start-up: BGM_main requested
    EXPECT_TRUE(service->isLoading);
    service->PlayMusic("BGM_battle");  // dropped: a template is on its way
    Frames(1);
    EXPECT_FALSE(service->isLoading);
    engine::Ref<engine::GameObject> first = service->MusicBG;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->transform()->parent(), service->transform());
    EXPECT_EQ(service->musicAudioSource.Get(), first->GetComponent<engine::AudioSource>());
    EXPECT_EQ(Playing(service->musicAudioSource.Get()), "BGM_main+");

    service->PlayMusic("BGM_battle");
    Frames(1);
    EXPECT_TRUE(first.IsNull()) << "the previous piece is destroyed";
    EXPECT_EQ(Playing(service->musicAudioSource.Get()), "BGM_battle+");
    Frames(1);
    EXPECT_EQ(catalogue->RefCount("bgm_main.prefab"), 0) << "the replaced piece's template is given back";
    EXPECT_EQ(catalogue->RefCount("bgm_battle.prefab"), 1);

    service->SetIsMusicOn(false);
    service->PlayMusic("BGM_main");
    Frames(1);
    EXPECT_EQ(Playing(service->musicAudioSource.Get()), "BGM_main") << "arrives switched off";
    EXPECT_FALSE(service->musicAudioSource->enabled());
}

TEST_P(TemplateChannel, AFailedOrStoppedLoadLetsLaterMusicThrough) {
    AudioManager* service = Service(audiotest::kTemplateChannelService);
    // Still in time although the service exists, since start-up reads the file in the next frame.
    // With music off it requests nothing, which leaves the loader idle for the failures below.
    WriteAppData("return {music = false}");
    Frames(1);
    EXPECT_FALSE(service->isLoading);

    service->PlayMusic("Missing");
    Frames(2);  // the load fails in the first frame; its routine ends in the next
    EXPECT_EQ(log.Count(LogLevel::Error, "Load missing.prefab failed: no asset for key 'missing.prefab'"), 1);
    EXPECT_FALSE(service->isLoading);

    service->PlayMusic("BGM_silent");  // a template without a source
    Frames(2);
    EXPECT_EQ(log.Count(LogLevel::Warn,
                        "Vorlin.Audio.AudioManager: music template bgm_silent.prefab has no audio source"),
              1);
    EXPECT_FALSE(service->isLoading);
    EXPECT_TRUE(service->MusicBG.Get());
    // The silent template left an object in MusicBG but no source, so both calls have to work
    // without one. The switch must also be on for the last piece to play.
    service->SetIsMusicOn(true);
    service->StopMusic();

    service->PlayMusic("BGM_main");
    // Cuts the request off before a frame has run. The loading flag has to clear at once, or the
    // next PlayMusic would be dropped as one made during a load.
    Vorlin::RoutineRunner::Instance()->Reset();  // a restart stops the runner's routines
    EXPECT_FALSE(service->isLoading);
    service->PlayMusic("BGM_battle");
    Frames(2);
    EXPECT_EQ(Playing(service->musicAudioSource.Get()), "BGM_battle+");
}

// Both tests run once for each of the three channel names, six runs in all.
INSTANTIATE_TEST_SUITE_P(Channels, TemplateChannel, ::testing::Values("TarvoH5", "QorHW", "Douyin"));

}  // namespace
