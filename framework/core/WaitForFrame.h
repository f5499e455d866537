// A routine wait of a number of frames.
#pragma once

#include "engine/core/Routine.h"

namespace Vorlin {

/// `co_await wait;` resumes `waitFrameCount` frames after the frame of its first step (0: at once). The
/// same object may be awaited again: it re-arms on its next step.
class WaitForFrame final : public engine::CustomWait {
public:
    explicit WaitForFrame(int frameCount) : waitFrameCount(frameCount) {}

    /// The enumerator step: true while the wait goes on.
    bool MoveNext();
    /// Disarms the wait.
    void Reset() { stopFrameCount = -1; }
    /// The enumerator's current value, always empty.
    std::nullptr_t Current() const { return nullptr; }

    bool KeepWaiting() override { return MoveNext(); }

    int waitFrameCount;
    int stopFrameCount = -1;  // frame at which the wait ends; negative when not armed
};

}  // namespace Vorlin
