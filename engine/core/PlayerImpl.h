// Internal state of the player; included by engine/core sources only.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace engine {

struct RoutineRecord {
    uint64_t id = 0;
    uint64_t parent = 0;  // awaiting routine, 0 for a top-level one
    uint64_t child = 0;   // routine this one awaits
    Ref<Behaviour> host;
    Routine::Handle h;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
};

struct Player::Impl {
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Behaviour*> behaviours;  // null slots are compacted after each walk
    int walkDepth = 0;
    bool behavioursDirty = false;
    std::vector<ObjectId> pendingStart;
    std::vector<ObjectId> destroyQueue;

    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* activeScene = nullptr;
    Scene* persistentScene = nullptr;
    int nextSceneHandle = 1;

    std::vector<std::unique_ptr<RoutineRecord>> routines;
    std::unordered_map<uint64_t, RoutineRecord*> routineById;
    uint64_t nextRoutineId = 1;
    int eofPhase = 0;

    std::vector<FrameSystem*> systems;
    std::vector<FrameSystem*> systemWalk;  // the list as a walk found it; kept, so a frame allocates nothing
    bool walkingSystems = false;
    std::vector<std::unique_ptr<FrameSystem>> ownedSystems;
    std::function<double()> realClock;
    double realTime = 0;
    double fixedAccumulator = 0;
    bool inFrame = false;
    bool quitRequested = false;
    bool quitHooksRun = false;
    Event<> applicationQuitting;
    // Scene notices belong to the player, so handlers die with the world they watch.
    Event<Scene*, LoadSceneMode> sceneLoaded;
    Event<Scene*> sceneUnloaded;
    Event<Scene*, Scene*> activeSceneChanged;

    // Behaviour list
    void AddBehaviour(Behaviour* b);
    void RemoveBehaviour(Behaviour* b);
    template <class F>
    void WalkBehaviours(F&& f);
    /// Calls f on each system of the list as it stands when the walk starts (systems added meanwhile wait
    /// for the next walk).
    template <class F>
    void WalkSystems(F&& f);

    // Routines
    uint64_t Launch(Routine::Handle h, Behaviour* host, uint64_t parent);
    void ResumeRecord(RoutineRecord& r);
    void Stop(uint64_t id);
    void StopHost(const Behaviour* host);
    void RunRoutinePhase(bool endOfFrame);
    void CompactRoutines();

    void RunQuitHooks();
    void DestroyAll();
};

Player::Impl* CurrentImpl();  // null when no player exists

template <class F>
void Player::Impl::WalkBehaviours(F&& f) {
    ++walkDepth;
    const size_t n = behaviours.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours[i];
        if (b) f(b);
    }
    if (--walkDepth == 0 && behavioursDirty) {
        size_t w = 0;
        for (size_t i = 0; i < behaviours.size(); ++i) {
            if (Behaviour* b = behaviours[i]) {
                b->m_listIndex = static_cast<int>(w);
                behaviours[w++] = b;
            }
        }
        behaviours.resize(w);
        behavioursDirty = false;
    }
}

template <class F>
void Player::Impl::WalkSystems(F&& f) {
    if (walkingSystems) {  // a walk inside a walk takes a copy of its own
        for (FrameSystem* s : std::vector<FrameSystem*>(systems))
            f(s);
        return;
    }
    walkingSystems = true;
    systemWalk.assign(systems.begin(), systems.end());
    try {
        for (FrameSystem* s : systemWalk)
            f(s);
    } catch (...) {
        walkingSystems = false;
        throw;
    }
    walkingSystems = false;
}

}  // namespace engine
