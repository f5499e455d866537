/*
 * Counts a wait in frames: a count of 2 first stepped at frame 10 ends at 12, then disarms.
 */
#include "framework/core/WaitForFrame.h"

#include "engine/core/Time.h"

namespace Vorlin {

bool WaitForFrame::MoveNext() {
    if (stopFrameCount < 0) stopFrameCount = engine::Time::frameCount() + waitFrameCount;
    const int frame = engine::Time::frameCount();
    const bool waiting = frame < stopFrameCount;
    if (!waiting) stopFrameCount = -1;
    return waiting;
}

}  // namespace Vorlin
