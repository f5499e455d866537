/*
 * Steps a game world frame by frame: Step advances the clocks, walks behaviours, systems and
 * routines in a fixed order, then carries out queued destroys. The state sits in the Impl, which
 * code without a player at hand reaches through g_current. Routines first run inside Launch, are
 * resumed by RunRoutinePhase once their wait is over, and are swept by CompactRoutines. Removing a
 * behaviour or ending a routine only marks its slot, so loops going by index stay valid until a
 * compaction.
 */
#include "engine/core/Player.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Debug.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/PlayerImpl.h"
#include "engine/core/Scene.h"
#include "engine/core/TimeState.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
Player* g_current = nullptr;
}

Player::Impl* CurrentImpl() {
    return g_current ? &g_current->impl() : nullptr;
}

Player* Player::Current() {
    return g_current;
}

// g_current and the fresh time state are set before CreateScene, a static call that is given no
// player. The persistent scene takes handle 1, where nextSceneHandle starts.
Player::Player() : m_impl(std::make_unique<Impl>()) {
    if (g_current) Debug::LogError("A second engine::Player was created; the first one is replaced");
    g_current = this;
    Time::S() = Time::State{};
    auto persistent = std::make_unique<Scene>();
    persistent->m_name = "DontDestroyOnLoad";
    persistent->m_loaded = true;
    persistent->m_persistent = true;
    persistent->m_handle = m_impl->nextSceneHandle++;
    m_impl->persistentScene = persistent.get();
    m_impl->scenes.push_back(std::move(persistent));
    // Like any engine, there is always an active scene to put new objects in.
    SceneManager::CreateScene("Untitled", {}, LoadSceneMode::Single);
    m_impl->sceneLoaded.Add([impl = m_impl.get()](Scene* scene, LoadSceneMode) {
        if (!scene) return;
        // Walks a copy, so a handler that adds or removes systems cannot invalidate the loop.
        for (FrameSystem* s : std::vector<FrameSystem*>(impl->systems))
            s->OnSceneLoaded(*scene);
    });
}

// Objects go first, while g_current, the routines and the systems are still there for their
// destroy hooks. The coroutine frames still suspended follow; a finished record has a null handle.
Player::~Player() {
    m_impl->DestroyAll();
    for (auto& r : m_impl->routines)
        if (r->h) r->h.destroy();
    m_impl->routines.clear();
    m_impl->routineById.clear();
    // Owned systems go last, newest first, once no component can call into them any more.
    m_impl->systems.clear();
    m_impl->RebuildSystemHooks();
    while (!m_impl->ownedSystems.empty())
        m_impl->ownedSystems.pop_back();
    // A later player may have taken over g_current, and then it must stay.
    if (g_current == this) g_current = nullptr;
}

void Player::SetRealClock(std::function<double()> clock) {
    m_impl->realClock = std::move(clock);
}

namespace {
// Whether a system's class overrides a hook: g++ reads the final overrider out of the vtable, compared with
// what a plain FrameSystem answers. Elsewhere every system serves every hook.
template <class... A>
bool Serves(FrameSystem* s, void (FrameSystem::*hook)(A...)) {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    using Fn = void (*)(FrameSystem*, A...);
    static FrameSystem plain;
    return (Fn)(s->*hook) != (Fn)(plain.*hook);
#pragma GCC diagnostic pop
#else
    (void)s;
    (void)hook;
    return true;
#endif
}
}  // namespace

void Player::Impl::RebuildSystemHooks() {
    // Indexed by SystemHook, so the order must match that enum. The null entries are kFixedStep
    // and kAnimationStep, whose hooks take an argument and are tested by name below.
    void (FrameSystem::*const noArgs[])() = {&FrameSystem::OnFrameBegin,        nullptr,
                                             &FrameSystem::OnAfterFixedStep,    nullptr,
                                             &FrameSystem::OnMainThreadActions, &FrameSystem::OnRender,
                                             &FrameSystem::OnFrameEnd};
    for (int h = 0; h < kSystemHookCount; ++h) {
        systemHooks[h].clear();
        for (FrameSystem* s : systems) {
            const bool serves = h == kFixedStep       ? Serves(s, &FrameSystem::OnFixedStep)
                                : h == kAnimationStep ? Serves(s, &FrameSystem::OnAnimationStep)
                                                      : Serves(s, noArgs[h]);
            if (serves) systemHooks[h].push_back(s);
        }
    }
}

// Null and already listed systems are ignored. The stable sort keeps equal orders as added: with
// orders 0 and 10 present, another 0 lands between them.
void Player::AddSystem(FrameSystem* s) {
    auto& v = m_impl->systems;
    if (!s || std::find(v.begin(), v.end(), s) != v.end()) return;
    v.push_back(s);
    std::stable_sort(v.begin(), v.end(),
                     [](FrameSystem* a, FrameSystem* b) { return a->Order() < b->Order(); });
    m_impl->RebuildSystemHooks();
}

// An adopted system only leaves the lists here; ownedSystems keeps it alive until the player dies.
void Player::RemoveSystem(FrameSystem* s) {
    auto& v = m_impl->systems;
    v.erase(std::remove(v.begin(), v.end(), s), v.end());
    m_impl->RebuildSystemHooks();
}

FrameSystem* Player::AdoptSystem(std::unique_ptr<FrameSystem> s) {
    FrameSystem* raw = s.get();
    if (!raw) return nullptr;
    m_impl->ownedSystems.push_back(std::move(s));
    AddSystem(raw);
    return raw;
}

const std::vector<FrameSystem*>& Player::Systems() const {
    return m_impl->systems;
}

Event<>& Player::applicationQuitting() {
    return m_impl->applicationQuitting;
}
bool Player::IsQuitRequested() const {
    return m_impl->quitRequested;
}
int Player::FrameNumber() const {
    return Time::S().frameCount;
}
bool Player::InFrame() const {
    return m_impl->inFrame;
}

void Player::RequestQuit() {
    m_impl->quitRequested = true;
    if (!m_impl->inFrame) m_impl->RunQuitHooks();
}

void Player::SetPaused(bool paused) {
    m_impl->WalkBehaviours([&](Behaviour* b) {
        if (b->m_awoken) b->OnApplicationPause(paused);
    });
}

void Player::Impl::RunQuitHooks() {
    if (quitHooksRun) return;
    // Set before the walk, so that neither a RequestQuit from one of the hooks nor a later Step
    // runs them twice.
    quitHooksRun = true;
    WalkBehaviours([](Behaviour* b) {
        if (b->m_awoken) b->OnApplicationQuit();
    });
    applicationQuitting.Raise();
}

void Player::Impl::AddBehaviour(Behaviour* b) {
    if (b->m_listIndex[kAll] >= 0) return;
    // Most behaviours override one frame hook or none; the walks of the others never visit them.
    const unsigned hooks = b->OverriddenFrameHooks() << 1 | 1u;
    // Bit l selects lists[l], and bit 0 is set for kAll. An override mask of 2 gives 2 << 1 | 1 =
    // 5, so the behaviour enters kAll and kUpdate.
    for (int l = 0; l < kListCount; ++l) {
        if (!(hooks & (1u << l))) continue;
        b->m_listIndex[l] = static_cast<int>(lists[l].size());
        lists[l].push_back(b);
    }
}

void Player::Impl::RemoveBehaviour(Behaviour* b) {
    for (int l = 0; l < kListCount; ++l) {
        const int i = b->m_listIndex[l];
        if (i < 0 || i >= static_cast<int>(lists[l].size()) || lists[l][i] != b) continue;
        // Emptied, not erased: an erase would shift later entries under a running walk and make
        // their m_listIndex wrong.
        lists[l][i] = nullptr;
        b->m_listIndex[l] = -1;
        behavioursDirty = true;  // compacted at the end of the next walk, keeping the update order
    }
}

// Closes the gaps in place: A, null, B becomes A, B, and B gets index 1. It must not run during a
// walk, which goes by index up to a size taken at its start.
void Player::Impl::CompactBehaviours() {
    for (int l = 0; l < kListCount; ++l) {
        std::vector<Behaviour*>& list = lists[l];
        size_t w = 0;
        for (Behaviour* b : list) {
            if (!b) continue;
            b->m_listIndex[l] = static_cast<int>(w);
            list[w++] = b;
        }
        list.resize(w);
    }
    behavioursDirty = false;
}

void Player::FlushDestroys() {
    // Destroy hooks may queue more; bounded so a hook that re-creates and destroys forever cannot hang.
    for (int round = 0; round < 64 && !m_impl->destroyQueue.empty(); ++round) {
        // Swapped out first, since DestroyNow may queue new ids while the loop runs. Ids left
        // after the last round wait for the next flush.
        std::vector<ObjectId> queue;
        queue.swap(m_impl->destroyQueue);
        for (ObjectId id : queue)
            if (Object* o = Object::Resolve(id)) o->DestroyNow();
    }
}

void Player::Impl::DestroyAll() {
    // Destroy hooks may create objects, so the scenes are gone through again until a round finds
    // nothing, eight times at most.
    for (int round = 0; round < 8; ++round) {
        bool any = false;
        for (auto& s : scenes) {
            std::vector<GameObject*> roots = s->m_roots;
            for (GameObject* r : roots) {
                if (Object::Resolve(r->Id())) {
                    Object::DestroyImmediate(r);
                    any = true;
                }
            }
        }
        destroyQueue.clear();
        if (!any) break;
    }
    objects.clear();
}

void Player::Step(float realDelta) {
    Impl& p = *m_impl;
    if (p.inFrame) {
        Debug::LogError("Player::Step called inside a frame; ignored");
        return;
    }
    if (!(realDelta >= 0.f)) realDelta = 0.f;  // also catches NaN
    p.inFrame = true;
    Time::State& t = Time::S();

    // 1. Clocks.
    if (p.realClock)
        t.realtime = p.realClock();
    else
        t.realtime += realDelta;
    // Time moves by the delta of the frame before. With steps of 0.02 and 0.03 at scale 1, the
    // first frame adds nothing, the second 0.02 and the third 0.03.
    if (t.frameCount > 0) {
        t.unscaledTime += t.unscaledDelta;
        t.time += t.delta;
    }
    t.unscaledDelta = realDelta;
    // The cap comes before the scale: a step of 1 with a maxDelta of 0.25 and a scale of 2 gives
    // 0.5. unscaledDelta stays uncapped.
    t.delta = std::min(realDelta, t.maxDelta) * t.timeScale;
    t.frameCount += 1;

    // 2. Input, UI events and polling.
    p.WalkSystems(Impl::kFrameBegin, [&](FrameSystem* s) { s->OnFrameBegin(); });

    // 3. Start of behaviours that have not started.
    {
        // The swap lets a Start create behaviours: ids queued meanwhile go into pendingStart and
        // wait for the next frame.
        std::vector<ObjectId>& pending = p.starting;
        pending.clear();
        pending.swap(p.pendingStart);
        for (ObjectId id : pending) {
            auto* b = static_cast<Behaviour*>(Object::Resolve(id));
            if (b && b->m_activeAndEnabled && !b->m_started) {
                b->m_started = true;
                b->Start();
            }
        }
        pending.clear();
    }

    // 4. Fixed steps over the scaled time of this frame.
    p.fixedAccumulator += t.delta;
    // The rest carries over: with fixedDelta 0.02, a delta of 0.05 makes two steps and keeps 0.01,
    // and the next 0.05 makes three. The tolerance accepts a step that rounding left just short;
    // the tiny negative rest this can leave is reset after the loop.
    while (p.fixedAccumulator + 1e-7 >= t.fixedDelta) {
        p.fixedAccumulator -= t.fixedDelta;
        t.fixedTime += t.fixedDelta;
        t.inFixed = true;
        p.WalkBehaviours(
            [](Behaviour* b) {
                if (b->m_activeAndEnabled && b->m_started) b->FixedUpdate();
            },
            Impl::kFixedUpdate);
        p.WalkSystems(Impl::kFixedStep, [&](FrameSystem* s) { s->OnFixedStep(t.fixedDelta); });
        p.WalkSystems(Impl::kAfterFixedStep, [&](FrameSystem* s) { s->OnAfterFixedStep(); });
        t.inFixed = false;
    }
    if (p.fixedAccumulator < 0) p.fixedAccumulator = 0;

    // 5. Update.
    p.WalkBehaviours(
        [](Behaviour* b) {
            if (b->m_activeAndEnabled && b->m_started) b->Update();
        },
        Impl::kUpdate);

    // 6. Routines.
    p.RunRoutinePhase(false);

    // 7. Animation step, then 8. the main-thread action queue.
    p.WalkSystems(Impl::kAnimationStep, [&](FrameSystem* s) { s->OnAnimationStep(t.delta); });
    p.WalkSystems(Impl::kMainThreadActions, [&](FrameSystem* s) { s->OnMainThreadActions(); });

    // 9. LateUpdate, 10. render.
    p.WalkBehaviours(
        [](Behaviour* b) {
            if (b->m_activeAndEnabled && b->m_started) b->LateUpdate();
        },
        Impl::kLateUpdate);
    p.WalkSystems(Impl::kRender, [&](FrameSystem* s) { s->OnRender(); });

    // 11. End-of-frame routines.
    p.RunRoutinePhase(true);
    p.WalkSystems(Impl::kFrameEnd, [&](FrameSystem* s) { s->OnFrameEnd(); });

    // 12. Deferred destroys, last.
    FlushDestroys();
    p.CompactRoutines();
    p.inFrame = false;
    if (p.quitRequested) p.RunQuitHooks();
}

// ---- Routines ----

uint64_t Player::Impl::Launch(Routine::Handle h, Behaviour* host, uint64_t parent) {
    std::unique_ptr<RoutineRecord> rec;
    if (spareRecords.empty()) {
        // Run dry: every record made so far is listed. Half as many again are made ahead (records and map
        // nodes; ids start at 1, so key 0 only makes a node), so a peak a little above the last one finds
        // them waiting, and each list and the map have room for all of them, so neither a launch nor the
        // compaction at the end of the frame grows one.
        const size_t made = routines.size() + 1, ahead = made / 2, all = made + ahead;
        // With 9 routines listed, made is 10, ahead 5 and all 15; the very first launch gets 1, 0
        // and 1.
        routines.reserve(all);
        spareRecords.reserve(all);
        spareNodes.reserve(all);
        routineById.reserve(all);
        for (size_t i = 0; i < ahead; ++i) {
            spareRecords.push_back(std::make_unique<RoutineRecord>());
            routineById.emplace(0, nullptr);
            spareNodes.push_back(routineById.extract(0));
        }
        rec = std::make_unique<RoutineRecord>();
    } else {
        rec = std::move(spareRecords.back());
        spareRecords.pop_back();
        *rec = RoutineRecord{};
    }
    RoutineRecord* r = rec.get();
    r->id = nextRoutineId++;
    r->parent = parent;
    r->host = host;
    r->h = h;
    // await_suspend finds the awaiting routine's record through this id, so it must be set before
    // the first resume.
    h.promise().id = r->id;
    // Listed before it runs, since its first stretch may stop it or launch others. r stays valid
    // when the list grows, as the record itself is on the heap.
    routines.push_back(std::move(rec));
    // A batch makes one record more than nodes, so its last launch can find no spare node and lets
    // the map make one.
    if (spareNodes.empty()) {
        routineById[r->id] = r;
    } else {
        auto node = std::move(spareNodes.back());
        spareNodes.pop_back();
        node.key() = r->id;
        node.mapped() = r;
        routineById.insert(std::move(node));
    }
    ResumeRecord(*r);
    return r->finished ? 0 : r->id;
}

void Player::Impl::ResumeRecord(RoutineRecord& r) {
    const uint64_t id = r.id;
    // While this is set, Stop only leaves a request, because a coroutine frame must not be
    // destroyed while its code runs.
    r.running = true;
    // Cleared first, as EndOfFrame, WaitUntil and AwaitCustom fill in just their own fields.
    r.h.promise().wait = {};
    r.h.resume();
    // The record may not move (records are heap-allocated), but the routine may have stopped itself.
    r.running = false;
    // A stop request takes effect at this suspension. If a child stopped its parent while being
    // launched, the parent ends here and takes the child with it.
    if (r.h.done() || r.stopRequested) {
        r.finished = true;
        r.h.destroy();
        r.h = nullptr;
        if (r.child) Stop(r.child);
        (void)id;
        return;
    }
    // A wait begun during phase 4, or between 4 and 5, is stamped 4 and released in phase 5, where
    // 4 < 5.
    if (r.h.promise().wait.kind == detail::WaitKind::EndOfFrame) r.h.promise().wait.frame = eofPhase;
}

// Stopping goes down to the awaited child, not up: a parent awaiting this id sees it finished and
// goes on.
void Player::Impl::Stop(uint64_t id) {
    auto it = routineById.find(id);
    if (it == routineById.end()) return;
    RoutineRecord* r = it->second;
    if (r->finished) return;
    if (r->running) {
        r->stopRequested = true;  // destroyed when it next suspends
        return;
    }
    // Marked before the frame is destroyed, so a destructor in it that calls Stop again returns
    // early.
    r->finished = true;
    uint64_t child = r->child;
    if (r->h) {
        r->h.destroy();
        r->h = nullptr;
    }
    if (child) Stop(child);
}

void Player::Impl::StopHost(const Behaviour* host) {
    if (!host) return;
    const ObjectId hid = host->Id();
    for (size_t i = 0; i < routines.size(); ++i) {
        RoutineRecord* r = routines[i].get();
        if (!r->finished && r->host.Id() == hid) Stop(r->id);
    }
}

void Player::Impl::RunRoutinePhase(bool endOfFrame) {
    Time::State& t = Time::S();
    if (endOfFrame) ++eofPhase;
    // Routines launched during this phase already ran to their first wait in Launch, and are not
    // checked until the next phase.
    const size_t n = routines.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineRecord* r = routines[i].get();
        if (r->finished || r->running || !r->h) continue;
        if (r->host.IsNull()) {
            Stop(r->id);
            continue;
        }
        detail::WaitState& w = r->h.promise().wait;
        bool ready = false;
        if (endOfFrame) {
            ready = w.kind == detail::WaitKind::EndOfFrame && w.frame < eofPhase;
        } else {
            switch (w.kind) {
                case detail::WaitKind::None:
                    ready = true;
                    break;
                case detail::WaitKind::NextFrame:
                    // A wait begun in frame 7, even in Update just before this phase, is ready in
                    // frame 8.
                    ready = t.frameCount > w.frame;
                    break;
                case detail::WaitKind::EndOfFrame:
                    ready = false;
                    break;
                case detail::WaitKind::ScaledUntil:
                    ready = t.time >= w.until;
                    break;
                case detail::WaitKind::RealUntil:
                    ready = t.realtime >= w.until;
                    break;
                case detail::WaitKind::Predicate:
                    ready = !w.done || w.done();
                    break;
                case detail::WaitKind::Custom:
                    ready = !w.custom || !w.custom->KeepWaiting();
                    break;
                case detail::WaitKind::Child: {
                    // A child is listed after its parent, so when it ends in this phase the parent
                    // notices a frame later. Its record has been swept by then, which is why a
                    // missing id counts as finished.
                    auto it = routineById.find(w.child);
                    ready = it == routineById.end() || it->second->finished;
                    break;
                }
            }
        }
        // The check above may have stopped this very routine and destroyed the frame that holds w,
        // so finished is tested before w is read again.
        if (ready && !r->finished) {
            if (w.kind == detail::WaitKind::Child) r->child = 0;
            ResumeRecord(*r);
        }
    }
}

void Player::Impl::CompactRoutines() {
    size_t w = 0;
    for (size_t i = 0; i < routines.size(); ++i) {
        if (routines[i]->finished) {
            // The node is taken out while the record is still in its slot, because its id is the
            // key.
            if (auto node = routineById.extract(routines[i]->id)) spareNodes.push_back(std::move(node));
            spareRecords.push_back(std::move(routines[i]));
            continue;
        }
        if (w != i) routines[w] = std::move(routines[i]);
        ++w;
    }
    routines.resize(w);
}

}  // namespace engine
