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
    /// The behaviour lists: every behaviour, then, per frame hook, the behaviours whose class overrides it.
    /// Each keeps creation order; null slots left by removals are compacted after the outermost walk.
    enum List { kAll, kFixedUpdate, kUpdate, kLateUpdate, kListCount };
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Behaviour*> lists[kListCount];
    std::vector<Behaviour*>& behaviours = lists[kAll];
    int walkDepth = 0;
    bool behavioursDirty = false;
    std::vector<ObjectId> pendingStart;
    std::vector<ObjectId>
        starting;  // the start step's walk; traded with pendingStart, so both keep their room
    std::vector<ObjectId> destroyQueue;

    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* activeScene = nullptr;
    Scene* persistentScene = nullptr;
    int nextSceneHandle = 1;

    std::vector<std::unique_ptr<RoutineRecord>> routines;
    std::unordered_map<uint64_t, RoutineRecord*> routineById;
    // Records and map nodes of finished routines, taken again by the next launches so that starting a
    // routine in a steady frame allocates nothing.
    std::vector<std::unique_ptr<RoutineRecord>> spareRecords;
    std::vector<std::unordered_map<uint64_t, RoutineRecord*>::node_type> spareNodes;
    uint64_t nextRoutineId = 1;
    int eofPhase = 0;

    std::vector<FrameSystem*> systems;
    /// Per frame point, the systems whose class overrides its hook, in the order of `systems`: most systems
    /// serve one or two points, and the others' walks never visit them.
    enum SystemHook {
        kFrameBegin,
        kFixedStep,
        kAfterFixedStep,
        kAnimationStep,
        kMainThreadActions,
        kRender,
        kFrameEnd,
        kSystemHookCount
    };
    std::vector<FrameSystem*> systemHooks[kSystemHookCount];
    void RebuildSystemHooks();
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
    /// Calls f on each behaviour of a list as it stands when the walk starts (behaviours added meanwhile
    /// wait for the next walk; removed ones are skipped).
    template <class F>
    void WalkBehaviours(F&& f, List list = kAll);
    void CompactBehaviours();
    /// Calls f on each system serving `hook` as the list stands when the walk starts (systems added
    /// meanwhile wait for the next walk).
    template <class F>
    void WalkSystems(SystemHook hook, F&& f);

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
void Player::Impl::WalkBehaviours(F&& f, List list) {
    ++walkDepth;
    // By index: behaviours added by a hook may grow the vector.
    std::vector<Behaviour*>& walked = lists[list];
    const size_t n = walked.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = walked[i];
        if (b) f(b);
    }
    if (--walkDepth == 0 && behavioursDirty) CompactBehaviours();
}

template <class F>
void Player::Impl::WalkSystems(SystemHook hook, F&& f) {
    const std::vector<FrameSystem*>& serving = systemHooks[hook];
    if (serving.empty()) return;
    if (walkingSystems) {  // a walk inside a walk takes a copy of its own
        for (FrameSystem* s : std::vector<FrameSystem*>(serving))
            f(s);
        return;
    }
    walkingSystems = true;
    systemWalk.assign(serving.begin(), serving.end());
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
