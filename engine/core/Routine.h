// Stepwise routines on C++20 coroutines. A routine is a coroutine returning engine::Routine, run by a
// behaviour (Behaviour::StartRoutine) and resumed by the player once per frame after Update:
//
//   engine::Routine Blink(Ref<GameObject> go) {
//       for (int i = 0; i < 3; ++i) {
//           co_await engine::WaitSeconds{0.5f};
//           if (go.IsNull()) co_return;          // re-check handles after every wait
//           go->SetActive(!go->activeSelf());
//       }
//   }
//
// Awaitables: NextFrame, EndOfFrame, WaitSeconds (scaled), WaitRealSeconds, WaitUntil / WaitWhile, a
// CustomWait (stepped once per frame), and another Routine (run to its end first).
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Behaviour;

/// Identifies a started routine; stopping a finished or unknown one does nothing.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : m_id(id) {}
    uint64_t Id() const { return m_id; }
    bool IsNull() const { return m_id == 0; }
    /// True while the routine has not finished or been stopped.
    bool IsRunning() const;

private:
    uint64_t m_id = 0;
};

/// A wait with its own step: KeepWaiting is called when awaited and then once per frame until false.
class CustomWait {
public:
    virtual ~CustomWait() = default;
    virtual bool KeepWaiting() = 0;
};

namespace detail {
enum class WaitKind : uint8_t {
    None,
    NextFrame,
    EndOfFrame,
    ScaledUntil,
    RealUntil,
    Predicate,
    Custom,
    Child
};
struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;
    std::function<bool()> done;  // Predicate: true ends the wait
    CustomWait* custom = nullptr;
    uint64_t child = 0;
    int frame = 0;  // frame of the suspension (NextFrame)
};
}  // namespace detail

class Routine {
public:
    struct promise_type {
        detail::WaitState wait;
        uint64_t id = 0;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from free lists by size (main thread only): a routine started every few frames (a
        // buff's end, a timed effect) allocates nothing once the lists have grown. Sanitized builds use the
        // heap, so a frame used after its end is still caught.
        static void* operator new(std::size_t bytes);
        static void operator delete(void* frame, std::size_t bytes) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : m_h(o.m_h) { o.m_h = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    /// Awaiting a routine starts it on the awaiting routine's host and waits for its end.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}

    Handle Release() {
        Handle h = m_h;
        m_h = nullptr;
        return h;
    }

private:
    explicit Routine(Handle h) : m_h(h) {}
    Handle m_h;
};

namespace detail {
/// Base of the simple awaitables: records the wait in the suspended routine's promise.
template <class Derived>
struct WaitAwaitable {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        static_cast<const Derived*>(this)->Fill(h.promise().wait);
    }
    void await_resume() const noexcept {}
};
void FillNextFrame(WaitState& w);
void FillScaled(WaitState& w, float seconds);
void FillReal(WaitState& w, double seconds);
}  // namespace detail

struct NextFrame : detail::WaitAwaitable<NextFrame> {
    void Fill(detail::WaitState& w) const { detail::FillNextFrame(w); }
};
/// Resumes after the frame's rendering, before deferred destroys.
struct EndOfFrame : detail::WaitAwaitable<EndOfFrame> {
    void Fill(detail::WaitState& w) const { w.kind = detail::WaitKind::EndOfFrame; }
};
/// Scaled game seconds; does not advance while the time scale is 0.
struct WaitSeconds : detail::WaitAwaitable<WaitSeconds> {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    void Fill(detail::WaitState& w) const { detail::FillScaled(w, seconds); }
};
/// Real seconds, independent of the time scale.
struct WaitRealSeconds : detail::WaitAwaitable<WaitRealSeconds> {
    double seconds;
    explicit WaitRealSeconds(double s) : seconds(s) {}
    void Fill(detail::WaitState& w) const { detail::FillReal(w, seconds); }
};
/// Resumes in the first routine phase in which the predicate is true (checked once per frame).
struct WaitUntil {
    std::function<bool()> pred;
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const { return pred && pred(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        h.promise().wait.kind = detail::WaitKind::Predicate;
        h.promise().wait.done = pred;
    }
    void await_resume() const noexcept {}
};
struct WaitWhile : WaitUntil {
    explicit WaitWhile(std::function<bool()> p) : WaitUntil([q = std::move(p)] { return !q(); }) {}
};
/// co_await on a CustomWait steps it at once; it is then stepped once per frame.
struct AwaitCustom {
    CustomWait& wait;
    bool await_ready() const { return !wait.KeepWaiting(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        h.promise().wait.kind = detail::WaitKind::Custom;
        h.promise().wait.custom = &wait;
    }
    void await_resume() const noexcept {}
};
inline AwaitCustom operator co_await(CustomWait& w) {
    return AwaitCustom{w};
}
// A temporary wait lives in the awaiting routine's frame until the co_await expression ends.
inline AwaitCustom operator co_await(CustomWait&& w) {
    return AwaitCustom{w};
}

}  // namespace engine
