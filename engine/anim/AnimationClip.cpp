/*
 * Brings a clip's length and event times into range, then sorts the events by time.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace engine {

void AnimationClip::Normalize() {
    // The negated test also catches NaN.
    if (!(length >= 0)) length = 0;
    for (ClipEvent& e : events) {
        if (!(e.time >= 0)) e.time = 0;
        if (e.time > length) e.time = length;
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
}

}  // namespace engine
