#include "engine/core/Routine.h"

#include <array>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/PlayerImpl.h"
#include "engine/core/Time.h"
#include "engine/core/TimeState.h"

#if defined(__SANITIZE_ADDRESS__)
#define VORLIN_FRAME_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORLIN_FRAME_POOL 0
#endif
#endif
#ifndef VORLIN_FRAME_POOL
#define VORLIN_FRAME_POOL 1
#endif

namespace engine {

namespace {
// Size classes of 64 bytes up to 1 KiB; larger frames come from the heap.
constexpr std::size_t kFrameClass = 64;
constexpr std::size_t kFrameClasses = 16;

// Never destroyed: routines may still end while statics are torn down at exit.
std::vector<void*>& IdleFrames(std::size_t sizeClass) {
    static auto* idle = new std::array<std::vector<void*>, kFrameClasses>;
    return (*idle)[sizeClass];
}
std::size_t FrameClass(std::size_t bytes) {
    return bytes == 0 ? 0 : (bytes - 1) / kFrameClass;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t bytes) {
    const std::size_t c = FrameClass(bytes);
    if (!VORLIN_FRAME_POOL || c >= kFrameClasses) return ::operator new(bytes);
    std::vector<void*>& idle = IdleFrames(c);
    if (idle.empty()) return ::operator new((c + 1) * kFrameClass);
    void* frame = idle.back();
    idle.pop_back();
    return frame;
}

void Routine::promise_type::operator delete(void* frame, std::size_t bytes) noexcept {
    const std::size_t c = FrameClass(bytes);
    if (!VORLIN_FRAME_POOL || c >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    try {
        IdleFrames(c).push_back(frame);
    } catch (...) {
        ::operator delete(frame);
    }
}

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
    w.until = Time::S().time + seconds;
}
void FillReal(WaitState& w, double seconds) {
    w = {};
    w.kind = WaitKind::RealUntil;
    w.until = Time::realtimeSinceStartup() + seconds;
}
}  // namespace detail

}  // namespace engine
