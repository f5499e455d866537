// Fixture of the audio service suites: a player, the script types, a content folder with music and effect
// clips and templates behind an asset catalogue, a persistent folder for appData.bin, and the log lines.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../../engine/audio/AudioTestWave.h"
#include "../core/CoreTestSupport.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/ContentSource.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioOutput.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/platform/Application.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/TypeRegistry.h"
#include "framework/FrameworkTypes.h"
#include "framework/assets/AssetLoader.h"
#include "framework/audio/AudioManager.h"
#include "framework/audio/AudioTypes.h"
#include "framework/package/PackageConfig.h"
#include "support/ConsoleCapture.h"
#include "support/TempDir.h"

namespace audiotest {

/// The main service as a scene would carry it: music clips by key, a music and a sound source on children.
inline const char* kServiceTemplate = R"({"name": "Audio", "components": [
    {"type": "Vorlin.Audio.AudioManager",
     "musicClips": ["Assets/Audio/BGM_main.wav", "Assets/Audio/BGM_battle.wav"],
     "musicAudioSource": {"ref": "Music", "component": "AudioSource"},
     "soundAudioSource": {"ref": "Sound", "component": "AudioSource"}}],
  "children": [{"name": "Music", "components": [{"type": "AudioSource", "loop": true}]},
               {"name": "Sound", "components": [{"type": "AudioSource", "playOnAwake": false}]}]})";

/// The same service on a template channel: no music source of its own.
inline const char* kTemplateChannelService = R"({"name": "Audio", "components": [
    {"type": "Vorlin.Audio.AudioManager", "soundAudioSource": {"ref": "Sound", "component": "AudioSource"}}],
  "children": [{"name": "Sound", "components": [{"type": "AudioSource", "playOnAwake": false}]}]})";

class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        engine::RegisterMathTypes(reg);
        engine::RegisterCoreTypes(reg);
        engine::RegisterAssetTypes(reg);
        engine::RegisterAudioTypes(reg);
        Vorlin::RegisterFrameworkCoreTypes(reg);
        Vorlin::Audio::RegisterAudioTypes(reg);
        reg.InstallComponentFactory();

        Write("Assets/Audio/BGM_main.wav", vtest::WaveBytes(60));
        Write("Assets/Audio/BGM_battle.wav", vtest::WaveBytes(60));
        Write("Assets/Audio/click.wav", vtest::WaveBytes(0.5));
        Write("Assets/Audio/notes.txt", "not a sound");
        auto music = [](const std::string& name, const std::string& clip) {
            return R"({"name": ")" + name +
                   R"(", "components": [{"type": "AudioSource", "clip": "Assets/Audio/)" + clip +
                   R"(.wav", "loop": true}]})";
        };
        Write("bgm_main.prefab", music("bgm_main", "BGM_main"));
        Write("bgm_battle.prefab", music("bgm_battle", "BGM_battle"));
        Write("bgm_silent.prefab", R"({"name": "bgm_silent"})");
        Write("click.prefab", R"({"name": "click", "components": [
            {"type": "AudioSource", "clip": "Assets/Audio/click.wav"}]})");
        catalogue = std::make_unique<engine::AssetCatalogue>(
            std::make_shared<engine::FolderContentSource>(content.Path()));

        engine::Application::SetPersistentDataPath(persistent.Path());
        Vorlin::Package::PackageConfig::ResetForTests();
        Vorlin::AssetLoader::ResetForTests();
        m_console.Clear();  // only what the test causes
    }
    ~AudioTest() override {
        Vorlin::AssetLoader::ResetForTests();
        Vorlin::Package::PackageConfig::ResetForTests();
    }

    void Write(const std::string& key, const std::string& bytes) { content.Write(key, bytes); }
    void WriteAppData(const std::string& text) { persistent.Write("LocalData/appData.bin", text); }
    /// The service built from a template; its start-up runs in the next frame.
    Vorlin::Audio::AudioManager* Service(const char* json = kServiceTemplate) {
        std::string error;
        auto t = engine::ObjectTemplate::Parse("Audio.prefab", json, reg, error);
        EXPECT_TRUE(t) << error;
        if (!t) return nullptr;
        return engine::Instantiate(*t)->GetComponent<Vorlin::Audio::AudioManager>();
    }
    std::shared_ptr<engine::AudioClipInfo> Clip(const std::string& key) {
        std::string error;
        return std::dynamic_pointer_cast<engine::AudioClipInfo>(catalogue->LoadNow(key, error));
    }
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i)
            player.Step(dt);
    }
    /// The name of the clip on the source, "" when none, with "+" appended while it plays.
    static std::string Playing(const engine::AudioSource* s) {
        if (!s || !s->clip()) return "";
        return s->clip()->name() + (s->isPlaying() ? "+" : "");
    }
    engine::NullAudioOutput& Output() {
        return dynamic_cast<engine::NullAudioOutput&>(engine::AudioSystem::Get()->output());
    }
    int ConsoleCount(const std::string& text) { return m_console.Count(text); }
    size_t ConsoleLines() { return m_console.lines().size(); }

    engine::Player player;
    engine::script::TypeRegistry reg;
    vtest::TempDir content, persistent;
    std::unique_ptr<engine::AssetCatalogue> catalogue;
    coretest::LogRecorder log;

private:
    vtest::ConsoleCapture m_console;
};

}  // namespace audiotest
