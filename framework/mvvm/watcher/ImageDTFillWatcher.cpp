#include "framework/mvvm/watcher/ImageDTFillWatcher.h"

#include "engine/anim/Tween.h"

namespace Vorlin::MVVM::Watcher {

void ImageDTFillWatcher::OnValueChanged(float fill) {
    engine::Image& image = RequireTarget("ImageDTFillWatcher");
    const float from = image.fillAmount();
    if (fill <= from) duration = kFallDuration;
    engine::Ref<engine::Image> target(&image);
    engine::Ref<ImageDTFillWatcher> self(this);
    // The start is the fill at the push, not where an earlier tween has moved it by the first step.
    engine::Tween* tween = engine::Tween::To([from] { return from; },
                                             [target](float v) {
                                                 if (engine::Image* i = target.Get()) i->SetFillAmount(v);
                                             },
                                             fill, duration);
    if (!tween) return;
    tween->SetTarget(&image)->OnComplete([self] {
        if (ImageDTFillWatcher* w = self.Get()) w->duration = kSettledDuration;
    });
}

}  // namespace Vorlin::MVVM::Watcher
