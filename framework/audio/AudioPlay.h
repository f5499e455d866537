// A component that plays its clip once through the main audio service (a button's click sound).
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"

namespace engine {
class AudioClipInfo;
}

namespace Vorlin::Audio {

/// On most channels the clip goes to AudioManager::PlayOneShot. On "TarvoH5" and "QorHW" the effect is an
/// object template keyed by the lower-cased clip name (AudioManager::TemplateKey), loaded and instantiated
/// at the root; the instance plays its sound and removes itself. Nothing happens there with effects off,
/// without a clip or once the service is gone.
class AudioPlay : public engine::Behaviour {
public:
    /// Set on the template.
    std::shared_ptr<engine::AudioClipInfo> clip;

    void PlayOneShot();
    /// PlayOneShot when v is true (suits a toggle's change).
    void PlayOneShot(bool v) {
        if (v) PlayOneShot();
    }
};

}  // namespace Vorlin::Audio
