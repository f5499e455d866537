// Carries work from other threads (the phone SDK's) onto the main thread.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/Behaviour.h"
#include "sdk/Result.h"

namespace Sdk {

/// Sdk.MainThreadQueue: actions enqueued from any thread run on the main thread in the frame's main-thread
/// step (after Update, the routines and the animation step), in the order they took the lock. Each step
/// runs what was enqueued before it began; actions enqueued meanwhile wait for the next frame. An action
/// that throws is written to the console as an exception and the next one runs. Actions of a script state
/// closed since (a restart) are dropped, with one log line per step that dropped any. The queue runs while
/// its component is active and enabled.
///
/// The instance is made on the main thread at start (Instance(), which also keeps its object across scene
/// loads); other threads reach it through Instance() once it exists, or through Post.
class MainThreadQueue : public engine::Behaviour {
public:
    using Action = std::function<void()>;
    /// Both lists start with room for this many actions.
    static constexpr std::size_t kInitialCapacity = 64;

    MainThreadQueue();
    ~MainThreadQueue() override;

    /// The live instance. On the main thread with a running player and no instance, makes one on a new
    /// object "MainThreadQueue" that survives scene loads. From another thread it never makes one: without
    /// an instance it logs an Error line and answers null.
    static MainThreadQueue* Instance();

    /// Any thread. Ignores an empty action; `owner` makes it stale with its script state.
    void Enqueue(Action action, ScriptOwner owner = {});
    /// Enqueues on the live instance. Any thread; never makes an instance (it may run while objects are being
    /// torn down): false, with the action dropped and an Error line, when there is none.
    static bool Post(Action action, ScriptOwner owner = {});

    /// The frame's main-thread step (the player calls it through a frame system). Main thread only; a call
    /// from inside a running action does nothing.
    void RunPending();
    /// Actions waiting for the next step.
    std::size_t PendingCount() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct Item {
        Action action;
        ScriptOwner owner;
    };
    void Unregister();

    mutable std::mutex m_lock;
    std::vector<Item> _incomingQueue;
    std::vector<Item> _executionQueue;
    bool m_running = false;
};

/// Makes a handler that any thread may call: each call posts (code, message) to the main-thread queue and
/// `callback` runs there (dropped if its script state closed meanwhile). The handler's last copy may also go
/// on any thread: `callback` itself is always released on the main thread. The channel-SDK facades wrap
/// every script callback with it.
ResultCallback OnMainThread(ResultCallback callback);

}  // namespace Sdk
