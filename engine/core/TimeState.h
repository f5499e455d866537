// Internal: the clocks behind engine::Time.
#pragma once

#include "engine/core/Time.h"

namespace engine {

struct Time::State {
    double time = 0;          // scaled, at the start of the frame
    double unscaledTime = 0;  // unscaled, at the start of the frame
    double realtime = 0;
    double fixedTime = 0;
    float delta = 0;
    float unscaledDelta = 0;
    float fixedDelta = 0.02f;
    float timeScale = 1.f;
    float maxDelta = 1.f / 3.f;
    int frameCount = 0;
    int targetFrameRate = -1;
    bool inFixed = false;
};

}  // namespace engine
