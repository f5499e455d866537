/*
 * Plays a clip by one of two routes, chosen by channel: through the audio service, or by
 * instantiating a template found under the clip's name.
 */
#include "framework/audio/AudioPlay.h"

#include "engine/assets/Asset.h"
#include "engine/assets/ObjectTemplate.h"
#include "framework/assets/AssetLoader.h"
#include "framework/audio/AudioManager.h"
#include "framework/package/PackageConfig.h"

namespace Vorlin::Audio {

void AudioPlay::PlayOneShot() {
    AudioManager* service = AudioManager::Instance();
    if (!AudioManager::EffectsFromTemplates(Package::PackageConfig::AppStore)) {
        if (service) service->PlayOneShot(clip);
        return;
    }
    // The service's own switch test is bypassed on this route, so it is made here before loading.
    if (!service || !service->IsSoundOn() || !clip) return;
    AssetLoader::LoadTemplateAsync(AudioManager::TemplateKey(clip->name()),
                                   [](const AssetLoader::Template& t) { engine::Instantiate(*t); });
}

}  // namespace Vorlin::Audio
