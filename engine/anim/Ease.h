// Easing curves for tweens: progress t in [0, 1] to eased progress (the back and elastic curves overshoot).
#pragma once

#include <cstdint>

namespace engine {

enum class Ease : int32_t {
    Linear = 0,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// Eased progress; every curve maps 0 to 0 and 1 to 1. t outside [0, 1] is clamped; an unknown curve
/// reads as Linear.
float Evaluate(Ease ease, float t);

}  // namespace engine
