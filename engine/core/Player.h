#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/FrameSystem.h"

namespace engine {

class FrameSystem;
class Object;

/// Owns the world (objects, scenes, routines) and steps it one frame at a time. Exactly one exists at a
/// time; the static facades (Time, SceneManager, GameObject::Find) answer for it. Frame order:
///   clocks -> OnFrameBegin (input, UI events, polling) -> Start of new behaviours -> fixed steps
///   (FixedUpdate, physics, trigger and contact callbacks) -> Update -> routines -> animation step ->
///   main-thread actions -> LateUpdate -> render -> end-of-frame routines -> OnFrameEnd -> deferred destroys.
class Player {
public:
    Player();
    ~Player();  ///< Destroys every object, running their OnDisable / OnDestroy hooks.
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    /// The live player, or null.
    static Player* Current();

    /// Runs one frame of `realDeltaSeconds` (clamped to >= 0). Scaled time advances by it times the
    /// time scale (at most Time::maximumDeltaTime); the real clock by it unless a real clock is set.
    void Step(float realDeltaSeconds);
    /// Reads real time from this clock (seconds) instead of summing the steps; for the real-time runner.
    void SetRealClock(std::function<double()> clock);

    void AddSystem(FrameSystem* system);
    void RemoveSystem(FrameSystem* system);
    /// Adds a system that the player owns: it is deleted when the player dies, after every object (so
    /// components may still reach it from their OnDisable / OnDestroy). Engine modules keep their
    /// per-player state in such a system, found again with FindSystem.
    FrameSystem* AdoptSystem(std::unique_ptr<FrameSystem> system);
    /// The first added system of type T, or null.
    template <class T>
    T* FindSystem() const {
        for (FrameSystem* s : Systems())
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }
    const std::vector<FrameSystem*>& Systems() const;
    /// The current player's system of type T: made and adopted on first use when `make`, else only found.
    /// Null without a player.
    template <class T>
    static T* CurrentSystem(bool make) {
        Player* p = Current();
        if (!p) return nullptr;
        if (T* s = p->FindSystem<T>()) return s;
        return make ? static_cast<T*>(p->AdoptSystem(std::make_unique<T>())) : nullptr;
    }

    /// Asks the application to end: OnApplicationQuit runs on every behaviour at the end of this frame
    /// (at once when called outside a frame) and `applicationQuitting` is raised; IsQuitRequested turns true.
    void RequestQuit();
    bool IsQuitRequested() const;
    /// Focus loss and return; runs OnApplicationPause on every behaviour.
    void SetPaused(bool paused);
    Event<>& applicationQuitting();

    /// Destroys every queued object now (normally the last step of a frame).
    void FlushDestroys();
    int FrameNumber() const;
    bool InFrame() const;

    struct Impl;
    Impl& impl() { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
