/*
 * Connects coroutines to the player's routine records: a wait is written into the promise, and the
 * player reads it to decide when to resume. Awaiting a routine hands its frame over to Launch,
 * which runs it at once on the parent's host.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/PlayerImpl.h"
#include "engine/core/SizedBlocks.h"
#include "engine/core/Time.h"
#include "engine/core/TimeState.h"

namespace engine {

void* Routine::promise_type::operator new(std::size_t bytes) {
    return TakeSizedBlock(bytes);
}

void Routine::promise_type::operator delete(void* frame, std::size_t bytes) noexcept {
    GiveSizedBlock(frame, bytes);
}

// The exception ends here: after logging, the coroutine reaches its final suspend and counts as
// done, so an awaiting parent goes on as after a normal end.
void Routine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Debug::LogException(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        Debug::LogException("Routine ended by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (m_h) m_h.destroy();
        m_h = o.m_h;
        o.m_h = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (m_h) m_h.destroy();  // never started
}

bool Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    // From here the Routine no longer owns the frame, so the early exit must destroy it. Returning
    // false lets the parent continue immediately.
    Handle child = Release();
    Player::Impl* p = CurrentImpl();
    if (!child || !p) {
        if (child) child.destroy();
        return false;
    }
    auto it = p->routineById.find(parent.promise().id);
    Behaviour* host = it != p->routineById.end() ? it->second->host.Get() : nullptr;
    uint64_t id = p->Launch(child, host, parent.promise().id);
    if (id == 0) return false;  // finished at once: the parent goes on without suspending
    parent.promise().wait = {};
    parent.promise().wait.kind = detail::WaitKind::Child;
    parent.promise().wait.child = id;
    if (it != p->routineById.end()) it->second->child = id;
    return true;
}

bool RoutineHandle::IsRunning() const {
    Player::Impl* p = CurrentImpl();
    if (!p || m_id == 0) return false;
    auto it = p->routineById.find(m_id);
    return it != p->routineById.end() && !it->second->finished;
}

namespace detail {
void FillNextFrame(WaitState& w) {
    w = {};
    w.kind = WaitKind::NextFrame;
    w.frame = Time::frameCount();
}
void FillScaled(WaitState& w, float seconds) {
    w = {};
    w.kind = WaitKind::ScaledUntil;
    // Game time is fixed within a frame, so equal waits begun in the same frame share one end
    // time.
    w.until = Time::S().time + seconds;
}
void FillReal(WaitState& w, double seconds) {
    w = {};
    w.kind = WaitKind::RealUntil;
    w.until = Time::realtimeSinceStartup() + seconds;
}
}  // namespace detail

}  // namespace engine
