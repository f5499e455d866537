// The main music and sound-effect service: the player's switches, the background music and one-shot
// effects. Battle sounds ask it whether effects are on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/core/SingletonBehaviour.h"

namespace engine {
class AudioClipInfo;
class AudioSource;
class GameObject;
class ObjectTemplate;
}  // namespace engine

namespace Vorlin::Audio {

/// Created on first use of Instance (or found in the scene) and kept under the singleton root across
/// restarts. Its switches live in memory only: they start from the scripts' local data file and the
/// scripts change them through IsMusicOn and IsSoundOn.
///
/// Channels (`Package::PackageConfig::AppStore`): on "TarvoH5", "QorHW" and "Douyin" each piece of music is
/// an object template keyed by the lower-cased music name (kTemplateExtension appended, as the catalogue
/// keys templates by extension) whose audio source plays while enabled; elsewhere the pieces are the clips
/// of `musicClips`, played on `musicAudioSource`.
class AudioManager : public SingletonBehaviour<AudioManager> {
public:
    static constexpr const char* kTypeName = "Vorlin.Audio.AudioManager";
    /// The piece the start-up plays when music is on.
    static constexpr const char* kMainMusic = "BGM_main";
    /// Appended to a lower-cased music or clip name to make the key of its template.
    static constexpr const char* kTemplateExtension = ".prefab";

    /// Music by clip name, for ordinary channels (set on the service's template).
    std::vector<std::shared_ptr<engine::AudioClipInfo>> musicClips;
    /// Plays the music; on template channels the source of each loaded music template replaces it.
    engine::Ref<engine::AudioSource> musicAudioSource;
    /// Plays one-shot effects.
    engine::Ref<engine::AudioSource> soundAudioSource;
    /// A music template is being loaded; music requests are dropped meanwhile.
    bool isLoading = false;
    /// The instance of the current music template, or none.
    engine::Ref<engine::GameObject> MusicBG;
    /// Kept for the scripts; nothing here reads it. Default 3.
    int32_t MaxCountPerAudio = 3;
    /// Not used.
    std::string lastMusic;
    bool isMusicOn = true;
    bool isSoundOn = true;

    bool IsMusicOn() const { return isMusicOn; }
    /// Stores the switch and enables the music source exactly when music is on (nothing while there is no
    /// source yet).
    void SetIsMusicOn(bool on);
    bool IsSoundOn() const { return isSoundOn; }
    void SetIsSoundOn(bool on) { isSoundOn = on; }

    /// The start-up step, run when the component first starts; scripts may run it again. Reads "music" and
    /// "sound" of LocalData/appData.bin in the persistent data folder (both on when the file is absent;
    /// an unreadable file leaves the switches as they are, with one console error line), then plays
    /// kMainMusic when music is on.
    void Start() override;

    /// Switches the background music to the named piece. Ordinary channels: the first clip of that name in
    /// `musicClips`, unless it is already the music source's clip (a name without a clip does nothing).
    /// Template channels: ignored while a template loads; otherwise loads the piece's template, which
    /// replaces MusicBG and the music source when it arrives.
    void PlayMusic(const std::string& music);
    /// Writes "StopMusic" to the console log and takes the clip off the music source, which stops it.
    void StopMusic();
    /// Plays the clip once on `soundAudioSource` when effects are on.
    void PlayOneShot(const std::shared_ptr<engine::AudioClipInfo>& clip);
    /// Loads the audio clip of that key (on the routine runner) and, when it loads, plays it once on
    /// `soundAudioSource`. Nothing for an empty key or with effects off; a failed load is silent.
    void PlayOneShotName(const std::string& clipName);
    /// Kept for the scripts; they do nothing.
    void PlayAudio(const std::string&) {}
    void DestroyAllAudio() {}

    /// Music comes from object templates on this channel.
    static bool MusicFromTemplates(std::string_view appStore);
    /// One-shot components load object templates on this channel.
    static bool EffectsFromTemplates(std::string_view appStore);
    /// The template key of a music or clip name: lower-cased, with kTemplateExtension.
    static std::string TemplateKey(std::string_view name);
    /// persistent data folder/LocalData/appData.bin.
    static std::string AppDataPath();

protected:
    void OnTeardown() override;

private:
    /// Reads the switches from the file; false (error set) when it cannot be read.
    bool ReadSwitches(const std::string& path, std::string& error);
    static engine::Routine LoadMusicTemplate(engine::Ref<AudioManager> self, std::string key,
                                             uint64_t serial);
    static engine::Routine LoadOneShot(engine::Ref<AudioManager> self, std::string key);
    void OnMusicTemplate(const std::shared_ptr<engine::ObjectTemplate>& musicTemplate,
                         const std::string& key);

    std::shared_ptr<engine::ObjectTemplate> m_musicTemplate;  // kept while its instance plays
    uint64_t m_loadSerial = 0;                                // the music load that owns isLoading
};

}  // namespace Vorlin::Audio
