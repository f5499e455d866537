/*
 * Holds the music and effect switches and plays background music and one-shot effects on two audio
 * sources. Start reads the switches from the local data file, then asks PlayMusic for the main
 * piece. PlayMusic picks a clip from the list or, on template channels, starts a coroutine whose
 * result OnMusicTemplate installs. Both coroutines run on the routine runner and reach the service
 * through a Ref that they resolve again after waiting, since it may be gone by then. isLoading
 * turns music requests away during a template load, and m_loadSerial tells which load the mark
 * belongs to.
 */
#include "framework/audio/AudioManager.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetOperation.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/assets/AssetLoader.h"
#include "framework/audio/AppDataChunk.h"
#include "framework/core/RoutineRunner.h"
#include "framework/io/VFS.h"
#include "framework/log/Log.h"
#include "framework/package/PackageConfig.h"

namespace Vorlin::Audio {

namespace {

bool OneOf(std::string_view value, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

void StartOnRunner(engine::Routine routine) {
    if (RoutineRunner* runner = RoutineRunner::Instance())
        runner->StartRoutine(std::move(routine));
    else
        Log::Error("Vorlin.Audio.AudioManager: no routine runner to load on");
}

}  // namespace

// The third channel here is absent from the effects list below: on it music comes from templates
// while effects still play as clips.
bool AudioManager::MusicFromTemplates(std::string_view appStore) {
    return OneOf(appStore, {"TarvoH5", "QorHW", "Douyin"});
}

bool AudioManager::EffectsFromTemplates(std::string_view appStore) {
    return OneOf(appStore, {"TarvoH5", "QorHW"});
}

// "BGM_main" becomes "bgm_main.prefab". Only A to Z are folded, so the key does not depend on the
// locale and the bytes of other UTF-8 letters pass unchanged.
std::string AudioManager::TemplateKey(std::string_view name) {
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return key + kTemplateExtension;
}

std::string AudioManager::AppDataPath() {
    return (std::filesystem::path(Package::PackageConfig::PersistentDataPath()) / "LocalData" / "appData.bin")
        .string();
}

void AudioManager::SetIsMusicOn(bool on) {
    // The switch is stored before the source is looked up, so a template that arrives later still
    // finds it in OnMusicTemplate.
    isMusicOn = on;
    // Template channels have no source until the first piece arrives; other channels may lack one in
    // their content. Either way there is nothing to switch.
    if (engine::AudioSource* source = musicAudioSource.Get()) source->SetEnabled(on);
}

void AudioManager::Start() {
    const std::string path = AppDataPath();
    // With an error_code a failed check returns false instead of throwing, so a path that cannot
    // be examined counts as an absent file.
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        std::string error;
        bool ok = false;
        // An exception while reading ends in the same error line as an ordinary failure, and
        // start-up goes on to the music step.
        try {
            ok = ReadSwitches(path, error);
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!ok) engine::Debug::LogError("Vorlin.Audio.AudioManager: cannot read " + path + ": " + error);
    } else {
        SetIsMusicOn(true);
        isSoundOn = true;
    }
    // Also reached after a failed read; the switch then holds its earlier value, true by default,
    // so the main piece still plays.
    if (isMusicOn) PlayMusic(kMainMusic);
}

bool AudioManager::ReadSwitches(const std::string& path, std::string& error) {
    const AppDataChunk::Limits limits;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // Checked before reading, so an oversized file is never loaded into memory. With the default
    // limit 4,194,304 bytes pass and one more is refused.
    if (ec || size > limits.maxBytes) {
        error = ec ? ec.message() : "file too large (" + std::to_string(size) + " bytes)";
        return false;
    }
    const std::vector<std::uint8_t> bytes = VFS::ReadAllBytes(path);
    AppDataFlags flags;
    if (!AppDataChunk::Read(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                            flags, error, limits))
        return false;
    // Music first: a bad "sound" still leaves the music switch read.
    if (flags.music.present && !flags.music.isBoolean) {
        error = "\"music\" is not a boolean";
        return false;
    }
    // An absent key means on: a table holding just music = false gives music off and sound on.
    SetIsMusicOn(flags.music.present ? flags.music.value : true);
    if (flags.sound.present && !flags.sound.isBoolean) {
        error = "\"sound\" is not a boolean";
        return false;
    }
    isSoundOn = flags.sound.present ? flags.sound.value : true;
    return true;
}

void AudioManager::PlayMusic(const std::string& music) {
    if (MusicFromTemplates(Package::PackageConfig::AppStore)) {
        if (isLoading) return;
        isLoading = true;
        const uint64_t serial = ++m_loadSerial;
        StartOnRunner(LoadMusicTemplate(engine::Ref<AudioManager>(this), TemplateKey(music), serial));
        return;
    }
    engine::AudioSource* source = musicAudioSource.Get();
    if (!source) return;
    for (const auto& clip : musicClips) {
        if (!clip || clip->name() != music) continue;
        if (source->clip() == clip) return;  // already the piece on the source: no restart
        source->SetClip(clip);
        source->Play();
        return;
    }
}

// Static, with its arguments by value: the coroutine frame keeps its own copies, so neither the
// caller's string nor the service has to outlive the load.
engine::Routine AudioManager::LoadMusicTemplate(engine::Ref<AudioManager> self, std::string key,
                                                uint64_t serial) {
    // However the load ends (arrived, failed, or stopped with the runner at a restart), the mark goes, so
    // later music requests are heard. A newer load owns the mark once it has started.
    struct LoadingMark {
        engine::Ref<AudioManager> self;
        uint64_t serial;
        ~LoadingMark() {
            // Example: load 1 arrives and OnMusicTemplate clears the mark, then a script starts
            // load 2 before this frame is destroyed. The serial is now 2, not 1, so load 1 leaves
            // the mark of load 2 alone.
            if (AudioManager* m = self.Get(); m && m->m_loadSerial == serial) m->isLoading = false;
        }
    } mark{self, serial};
    auto arrived = [self, key](const AssetLoader::Template& t) {
        if (AudioManager* m = self.Get()) m->OnMusicTemplate(t, key);
    };
    engine::Routine load = AssetLoader::LoadTemplateHW(key, arrived);
    co_await load;
}

void AudioManager::OnMusicTemplate(const std::shared_ptr<engine::ObjectTemplate>& musicTemplate,
                                   const std::string& key) {
    // musicTemplate must not be null. The old instance goes to Destroy before its template is
    // released, because the template is held for the sake of that instance.
    engine::GameObject* instance = engine::Instantiate(*musicTemplate, transform());
    if (engine::GameObject* old = MusicBG.Get()) engine::Object::Destroy(old);
    if (m_musicTemplate) AssetLoader::ReleaseTemplate(m_musicTemplate);
    m_musicTemplate = musicTemplate;
    MusicBG = instance;
    musicAudioSource = instance ? instance->GetComponentInChildren<engine::AudioSource>(true) : nullptr;
    // There is no Play call: the switch decides, so music turned off during the load arrives
    // silent.
    if (engine::AudioSource* source = musicAudioSource.Get())
        source->SetEnabled(isMusicOn);
    else
        Log::Warn("Vorlin.Audio.AudioManager: music template " + key + " has no audio source");
    // Cleared here without waiting for the coroutine to end, so a request made right after the
    // arrival is accepted.
    isLoading = false;
}

void AudioManager::StopMusic() {
    engine::Debug::Log("StopMusic");
    // Clearing the clip also matters to PlayMusic: the same name no longer matches the source's
    // clip, so asking for it again starts the piece afresh.
    if (engine::AudioSource* source = musicAudioSource.Get()) source->SetClip(nullptr);
}

void AudioManager::PlayOneShot(const std::shared_ptr<engine::AudioClipInfo>& clip) {
    if (!clip || !isSoundOn) return;
    if (engine::AudioSource* source = soundAudioSource.Get()) source->PlayOneShot(clip);
}

void AudioManager::PlayOneShotName(const std::string& clipName) {
    if (clipName.empty() || !isSoundOn) return;
    StartOnRunner(LoadOneShot(engine::Ref<AudioManager>(this), clipName));
}

engine::Routine AudioManager::LoadOneShot(engine::Ref<AudioManager> self, std::string key) {
    engine::AssetCatalogue* catalogue = engine::AssetCatalogue::Current();
    if (!catalogue) co_return;
    std::shared_ptr<engine::AssetOperation> op = catalogue->LoadAssetAsync(key);
    // Polled once a frame. An operation that loses its validity also leaves the loop, which might
    // otherwise never end.
    while (op->IsValid() && !op->IsDone())
        co_await engine::NextFrame{};
    // Success is not enough: the key may name an asset of another type. The cast then gives null
    // and the handle is released as after a failed load.
    auto clip = op->Status() == engine::AsyncOperationStatus::Succeeded
                    ? std::dynamic_pointer_cast<engine::AudioClipInfo>(op->Result())
                    : nullptr;
    if (!clip) {
        // Nothing to play and nobody else holds the handle.
        if (engine::AssetCatalogue* c = engine::AssetCatalogue::Current(); c && op->IsValid()) c->Release(op);
        co_return;
    }
    // The clip stays loaded: the same effect is asked for again and again.
    if (AudioManager* m = self.Get())
        if (engine::AudioSource* source = m->soundAudioSource.Get()) source->PlayOneShot(clip);
}

void AudioManager::OnTeardown() {
    SingletonBehaviour<AudioManager>::OnTeardown();
    if (m_musicTemplate) AssetLoader::ReleaseTemplate(m_musicTemplate);
    // Forgetting the template keeps a second teardown from releasing it twice.
    m_musicTemplate.reset();
}

}  // namespace Vorlin::Audio
