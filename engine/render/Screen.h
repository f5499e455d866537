// The headless screen: its size in pixels, which cameras and screen-space UI read.
#pragma once

#include "engine/core/Event.h"

namespace engine {

class Screen {
public:
    /// Pixels; default 1920 x 1080 (a phone held sideways).
    static int width();
    static int height();
    /// Sizes below 1 are taken as 1. Raises `resized` when the size changes.
    static void SetResolution(int width, int height);
    /// Dots per inch the client reports; default 326.
    static float dpi();
    static void SetDpi(float dpi);
    static Event<int, int>& resized();
};

}  // namespace engine
