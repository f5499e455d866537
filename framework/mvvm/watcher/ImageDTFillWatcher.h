// Model to view: moves an image's fill amount to the pushed value with a tween, quickly when it falls and
// slowly when it rises.
#pragma once

#include "engine/ui/Image.h"
#include "framework/mvvm/ComponentWatcher.h"

namespace Vorlin::MVVM::Watcher {

/// Each push tweens the fill amount from where it is to the pushed value over `duration` seconds (the tween
/// engine's default ease, game time). A fall first sets `duration` to 0.05 s; every tween that completes
/// sets it to 1 s. A tween still running from an earlier push is not stopped: both write until each ends.
/// So a rise takes the template's duration until a first tween completes, 1 s after that, and 0.05 s
/// while a fall's tween is still running.
class ImageDTFillWatcher : public ComponentWatcher<engine::Image>, public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.ImageDTFillWatcher";
    static constexpr float kFallDuration = 0.05f;
    static constexpr float kSettledDuration = 1.f;

    /// Seconds of the next tween; 0 unless the template gives one, rewritten as above.
    float duration = 0;

    void OnValueChanged(float fill);
};

}  // namespace Vorlin::MVVM::Watcher
