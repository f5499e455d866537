// The engine's simple clip player: play, cross-fade, stop and the play queue. Units that carry it next to
// a ClipPlayer switch it off while frozen.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "engine/anim/ClipPlayerBase.h"

namespace engine {

enum class QueueMode : int32_t {
    CompleteOthers = 0,  ///< starts once no other clip of this player plays
    PlayNow = 2,         ///< starts at once, like Play
};

/// A clip that does not loop stops when it ends (unlike the mixer, which holds it). Queued clips start,
/// in order, in the update step in which nothing else plays any more; a looping clip never completes, so
/// a clip queued behind it waits until it is stopped or replaced.
class Animation : public ClipPlayerBase {
public:
    /// Plays the clip at once, stopping the others and dropping the queue. False for an unknown name.
    bool Play(std::string_view name);
    /// Fades the clip in over fadeLength seconds (default 0.3) and the others out; drops the queue.
    ClipState* CrossFade(std::string_view name, float fadeLength = 0.3f);
    /// Queues the clip to follow the ones playing now ("hit" then "stand"). With nothing playing, or with
    /// PlayNow, it starts at once. Null for an unknown name.
    ClipState* PlayQueued(std::string_view name, QueueMode mode = QueueMode::CompleteOthers);
    void Stop() override;
    using ClipPlayerBase::Stop;
    int queuedCount() const { return static_cast<int>(m_queue.size()); }

protected:
    void OnFinished(ClipState& state) override;
    void AfterStep() override;

private:
    std::deque<std::string> m_queue;
};

}  // namespace engine
