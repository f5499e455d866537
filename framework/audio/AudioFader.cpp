#include "framework/audio/AudioFader.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "framework/core/EngineExtension.h"
#include "framework/log/Log.h"

namespace Vorlin::Audio {

void AudioFader::Awake() {
    if (AudioSource.IsNull()) AudioSource = GetComponent<engine::AudioSource>();
}

void AudioFader::Update() {
    engine::AudioSource* source = AudioSource.Get();
    if (!source) {
        // Once, not every frame: the fader has nothing to drive until a script gives it a source.
        Log::Warn(EngineExtension::GetFullPath(this) + ": AudioFader has no audio source");
        SetEnabled(false);
        return;
    }
    if (!source->isPlaying()) source->Play();
    elapsedTime_ += engine::Time::deltaTime();
    // A zero or negative duration is a jump, not a division by zero.
    float t = Duration > 0 ? elapsedTime_ / Duration : 1.f;
    if (std::isnan(t)) t = 1.f;
    source->SetVolume(InitialVolume + std::clamp(t, 0.f, 1.f) * (TargetVolume - InitialVolume));
    if (elapsedTime_ > Duration) {
        source->Stop();
        SetEnabled(false);
    }
}

}  // namespace Vorlin::Audio
