// The ears of the scene: the mix is heard only while an active and enabled listener exists.
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

/// Without a live listener every voice still advances but is mixed at gain 0. With several, the first
/// enabled one counts (sound is not positional here, so which one makes no difference).
class AudioListener : public Behaviour {
public:
    /// Master volume of the player's mix, in [0, 1] (clamped, NaN reads as 0). Default 1.
    static float volume();
    static void SetVolume(float volume);
    /// While paused, voices keep their place and nothing is mixed. Default off.
    static bool pause();
    static void SetPause(bool paused);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
