/*
 * Plays clips by name over ClipPlayerBase and keeps a queue of names to follow. AfterStep starts
 * queued clips once nothing plays.
 */
#include "engine/anim/Animation.h"

namespace engine {

bool Animation::Play(std::string_view name) {
    // Looked up before anything changes, so an unknown name leaves the queue and current clips
    // alone.
    ClipState* s = GetState(name);
    if (!s) return false;
    m_queue.clear();
    PlayState(s, 0);
    return true;
}

ClipState* Animation::CrossFade(std::string_view name, float fadeLength) {
    ClipState* s = GetState(name);
    if (!s) return nullptr;
    m_queue.clear();
    return PlayState(s, fadeLength);
}

ClipState* Animation::PlayQueued(std::string_view name, QueueMode mode) {
    ClipState* s = GetState(name);
    if (!s) return nullptr;
    if (mode == QueueMode::PlayNow || !isPlaying()) {
        m_queue.clear();
        return PlayState(s, 0);
    }
    m_queue.emplace_back(name);
    return s;
}

void Animation::Stop() {
    m_queue.clear();
    ClipPlayerBase::Stop();
}

void Animation::OnFinished(ClipState& state) {
    state.Stop();
}

void Animation::AfterStep() {
    // Names that no longer resolve are dropped, and the loop tries the next until one plays.
    while (!m_queue.empty() && !isPlaying()) {
        std::string next = std::move(m_queue.front());
        m_queue.pop_front();
        if (ClipState* s = GetState(next)) PlayState(s, 0);
    }
}

}  // namespace engine
