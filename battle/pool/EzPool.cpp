/*
 * Hands out pooled instances by name and takes them back, creating a pool from its template the
 * first time a name is needed. Throttled spawns take a count before any load starts; the object
 * then carries that count in its PoolObject until a return gives it back. Synchronous spawns skip
 * the throttle but share the same placing step. Loads, enable steps and disable steps can run
 * other code that destroys objects or releases pools, so weak references and shared pointers are
 * held across them and checked again afterwards. After teardown, late loads only give their
 * template back.
 */
#include "battle/pool/EzPool.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "battle/pool/HideNode.h"
#include "battle/pool/ParticleDespawn.h"
#include "battle/pool/Pool.h"
#include "battle/pool/PoolInfo.h"
#include "battle/pool/PoolObject.h"
#include "battle/units/BattleLog.h"
#include "battle/units/BattleTrace.h"
#include "battle/units/TableLookup.h"
#include "battle/units/Unit.h"
#include "config/tables/TableRows.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/assets/AssetLoader.h"
#include "framework/audio/AudioManager.h"
#include "framework/core/RoutineRunner.h"

namespace Battle {

int EzPool::EffectMarkLimit = 20;

namespace {

// The order is a contract: SetSpawnLimit maps items 0, 1 and 2 of its list onto these kinds.
constexpr PoolType kKinds[] = {PoolType::Effect, PoolType::UI, PoolType::Sound};
constexpr std::string_view kTemplateExtension = ".prefab";

// The chance (percent) that the decorative children of an effect show; none when the table lacks it.
const int32_t* HideNodeShowPercent() {
    const table::CommonDefine* row = TableLookup::Common();
    if (!row) return nullptr;
    // The percentage is the item at index 3, so four entries are the least that can be read. This
    // runs during spawns, hence the message that is logged once.
    if (row->EffectLimit.size() < 4) {
        TableLookup::LogOnce("battle: Common.EffectLimit has fewer than four numbers");
        return nullptr;
    }
    return &row->EffectLimit[3];
}

// A screen point in a rectangle's local space. The engine's canvases are screen-space without a world
// camera, so the screen point lies on the rectangle's plane.
engine::Vector2 ScreenToRectLocal(const engine::RectTransform* rect, engine::Vector3 screen) {
    const engine::Transform* t = rect->transform();
    // The rectangle's own z is used for the point, which keeps it on the rectangle's plane before
    // it is turned into local space.
    const engine::Vector3 local = t->InverseTransformPoint({screen.x, screen.y, t->position().z});
    return {local.x, local.y};
}

void JournalSpawn(const std::string& name, engine::Vector3 position, bool forced, bool ui) {
    // Leaves before the record is built, so a spawn that has no listener pays for no string copy.
    if (BattleTrace::Spawn().Empty()) return;
    SpawnRecord r;
    r.name = name;
    r.position = position;
    r.forced = forced;
    r.ui = ui;
    BattleTrace::Spawn().Raise(r);
}

// Both parameters are taken by value because the coroutine frame outlives the caller's arguments.
// `got` starts out null and is shared with the loader's callback, so `done` receives null when
// that callback never ran.
engine::Routine LoadRoutine(std::string key, std::function<void(const EzPool::Template&)> done) {
    auto got = std::make_shared<EzPool::Template>();
    auto keep = [got](const EzPool::Template& t) { *got = t; };
    // The loader calls back on success only; a load that ends without a template has failed.
    engine::Routine load = Vorlin::AssetLoader::LoadTemplate(key, keep);
    co_await load;
    done(*got);
}

}  // namespace

std::string EzPool::TemplateKey(std::string_view poolName) {
    // The length is tested first because the subtraction on the next line would wrap for a shorter
    // name. "hit" becomes "hit.prefab", while "hit.prefab" is kept as it is.
    if (poolName.size() >= kTemplateExtension.size() &&
        poolName.substr(poolName.size() - kTemplateExtension.size()) == kTemplateExtension)
        return std::string(poolName);
    return std::string(poolName) + std::string(kTemplateExtension);
}

void EzPool::Awake() {
    BattleService::Awake();
    for (PoolType k : kKinds) {
        spawnedCounts[k] = 0;
        spawnedCountLimts[k] = 10;
    }
    if (const table::CommonDefine* row = TableLookup::Common())
        _mustSpawnEffectSet.insert(row->EffectList.begin(), row->EffectList.end());
    if (engine::Preferences::HasKey("effect"))
        _cachedEffectQuality = engine::Preferences::GetInt("effect", -1);
}

void EzPool::OnDestroy() {
    BattleService::OnDestroy();
    // Loads still under way and GiveBack test this flag: the former then release their template
    // instead of adding a pool, the latter leaves the counts alone.
    m_tornDown = true;
    // The templates belong to this battle root; a released pool gives its template back the same way.
    for (auto& [name, pool] : poolDictionary) {
        Vorlin::AssetLoader::ReleaseTemplate(pool->poolObjectTemplate);
        // Dropped here as well because a caller further up the stack may still hold the pool
        // through its own shared pointer.
        pool->poolObjectTemplate.reset();
    }
    poolDictionary.clear();
    poolInfos.clear();
    effectMark.clear();
}

// ---- throttled spawns ----

void EzPool::TrySpawn(const std::string& poolName, engine::Vector3 position, engine::Quaternion rotation,
                      engine::Transform* parent, SpawnCallback spawnedCallback, bool mustSpawn,
                      PoolType poolType, bool canReleaseAll) {
    if (!BattleTrace::Spawn().Empty()) {
        const EzPool* s = Instance();
        // The record says forced for a listed name too, matching the exemption that SpawnThrottled
        // applies. The lookup is made only when somebody listens.
        JournalSpawn(poolName, position, mustSpawn || (s && s->_mustSpawnEffectSet.contains(poolName)),
                     false);
    }
    SpawnThrottled(poolName, position, rotation, parent, std::move(spawnedCallback), mustSpawn, poolType,
                   canReleaseAll);
}

void EzPool::TrySpawn(const std::string& poolName, SpawnCallback spawnedCallback, bool mustSpawn) {
    TrySpawn(poolName, {}, engine::Quaternion::identity(), nullptr, std::move(spawnedCallback), mustSpawn,
             PoolType::Effect, true);
}

void EzPool::TrySpawn(const std::string& poolName, engine::Vector3 position, SpawnCallback spawnedCallback,
                      bool mustSpawn) {
    TrySpawn(poolName, position, engine::Quaternion::identity(), nullptr, std::move(spawnedCallback),
             mustSpawn, PoolType::Effect, true);
}

void EzPool::TrySpawn(const std::string& poolName, engine::Vector3 position, engine::Quaternion rotation,
                      SpawnCallback spawnedCallback, bool mustSpawn) {
    TrySpawn(poolName, position, rotation, nullptr, std::move(spawnedCallback), mustSpawn, PoolType::Effect,
             true);
}

// Decides whether a spawn may go ahead and takes its count at once, before the template is there.
// Loads in flight therefore use up the limit: with a limit of 10 and ten loads pending, the
// eleventh request is refused although no object exists yet. Each later path must either pass the
// count on to an object or subtract it again.
void EzPool::SpawnThrottled(const std::string& poolName, engine::Vector3 position,
                            engine::Quaternion rotation, engine::Transform* parent,
                            SpawnCallback spawnedCallback, bool mustSpawn, PoolType poolType,
                            bool canReleaseAll, const UIPlace* ui) {
    // A UI spawn's callback hears only of an object that arrived and was placed.
    auto refuse = [&spawnedCallback, ui] {
        if (spawnedCallback && !ui) spawnedCallback(nullptr);
    };
    EzPool* s = Instance();
    if (!s) {
        refuse();
        return;
    }
    bool counted = false;
    if (!mustSpawn && !s->_mustSpawnEffectSet.contains(poolName)) {
        int32_t& c = s->spawnedCounts[poolType];
        // Effects have to pass both tests. With an Effect limit of 30 and EffectMarkLimit at 20,
        // twenty live marked effects refuse the next one even though 20 is below 30.
        const bool refused =
            c >= s->spawnedCountLimts[poolType] ||
            (poolType == PoolType::Effect && static_cast<int64_t>(s->effectMark.size()) >= EffectMarkLimit);
        if (refused) {
            refuse();
            return;
        }
        c += 1;
        counted = true;
    }
    if (s->poolDictionary.contains(poolName)) {
        s->FinishSpawn(poolName, position, rotation, parent, spawnedCallback, counted, poolType, ui);
        return;
    }
    // The load can finish long after this call returns, so the callback holds weak references
    // instead of raw pointers. `ui` points at a local of SpawnUI and is copied for the same
    // reason. `hadParent` tells a parent that has gone from one that was never given.
    const engine::Ref<EzPool> self(s);
    const engine::Ref<engine::Transform> parentRef(parent);
    const bool hadParent = parent != nullptr;
    const std::optional<UIPlace> place = ui ? std::optional<UIPlace>(*ui) : std::nullopt;
    LoadAsync(poolName, [=](const Template& t) {
        // Points into the copy stored in the callback, hiding the outer pointer, which is no
        // longer valid once the caller has returned.
        const UIPlace* ui = place ? &*place : nullptr;
        EzPool* svc = self.Get();
        if (!svc || svc->m_tornDown) {
            Vorlin::AssetLoader::ReleaseTemplate(t);
            if (spawnedCallback && !ui) spawnedCallback(nullptr);
            return;
        }
        // Adopted before the parent is checked, so a spawn that is given up still leaves its pool
        // ready for the next request. When two loads of one name overlap, the second finds the
        // pool present and its template is released.
        if (t) svc->AdoptTemplate(t, canReleaseAll);
        // A failed load, or a parent that went while the template loaded (a local position under it would
        // land anywhere): the spawn is given up and its count given back.
        if (!t || (hadParent && parentRef.IsNull())) {
            if (counted) svc->spawnedCounts[poolType] -= 1;
            if (spawnedCallback && !ui) spawnedCallback(nullptr);
            return;
        }
        svc->FinishSpawn(poolName, position, rotation, parentRef.Get(), spawnedCallback, counted, poolType,
                         ui);
    });
}

// Takes the object out of the pool and moves the count onto it, then places a UI spawn and calls
// back. It is shared by the immediate path and the path after a load, and expects any count to
// have been taken already.
void EzPool::FinishSpawn(const std::string& poolName, engine::Vector3 position, engine::Quaternion rotation,
                         engine::Transform* parent, const SpawnCallback& callback, bool counted,
                         PoolType poolType, const UIPlace* ui) {
    const engine::Ref<EzPool> self(this);
    // The pool exists by now; the synchronous step is asked with releasing allowed.
    engine::GameObject* go = SpawnNow(poolName, position, rotation, parent, true);
    // Taking the object runs component code that may destroy this service, so its members are
    // touched only while the reference still resolves.
    if (counted && self.Get()) {
        PoolObject* po = go ? go->GetComponent<PoolObject>() : nullptr;
        if (po) {
            // A PoolObject has room for one count. One it already carries is given back before the
            // fields are overwritten, or that count would never come down.
            GiveBack(po);
            po->m_counted = true;
            po->m_countedBy = this;
            po->m_countedKind = poolType;
            if (poolType == PoolType::Effect) {
                // The instance id links the object to its entry in effectMark. UI and Sound spawns
                // keep the mark at 0, which GiveBack reads as no entry.
                po->m_mark = go->GetInstanceID();
                effectMark.push_back(po->m_mark);
            }
        } else {
            spawnedCounts[poolType] -= 1;  // nothing came out to carry the count
        }
    }
    if (ui && (!go || !PlaceUI(poolName, *go, *ui))) return;
    if (callback) callback(go);
}

// Moves the object from the service, where SpawnNow put it, to its UI parent and projects the
// world position into that parent's rectangle. A parent that has gone is replaced by the service's
// own transform. A false result keeps the callback from running.
bool EzPool::PlaceUI(const std::string& poolName, engine::GameObject& go, const UIPlace& ui) {
    EzPool* s = Instance();
    engine::Transform* p = ui.parent.Get();
    if (!p && s) p = s->transform();
    const bool isService = s && p == s->transform();
    if (p) go.transform()->SetParent(p, false);
    engine::Camera* cam = ui.camera.Get();
    if (!cam) return false;
    engine::Vector2 point;
    const engine::RectTransform* area = p ? p->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    // A parent without a RectTransform is logged but does not stop the placement: `point` stays as
    // declared and the callback still runs.
    if (!area)
        BattleLog::Error("parent == null? " + poolName + " " + (isService ? "True" : "False"));
    else
        point = ScreenToRectLocal(area, cam->WorldToScreenPoint(ui.worldPosition));
    if (auto* rt = go.GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition(point);
    go.transform()->SetLocalScale({1, 1, 1});
    return true;
}

void EzPool::TrySpawnUI(const std::string& poolName, engine::Camera* camera, engine::Vector3 worldPosition,
                        engine::Transform* parent, SpawnCallback callback) {
    // The record holds the world position asked for; SpawnUI passes an empty position to the spawn
    // itself, since PlaceUI works out the final one.
    JournalSpawn(poolName, worldPosition, false, true);
    SpawnUI(poolName, camera, worldPosition, parent, std::move(callback));
}

void EzPool::TrySpawnUI(const std::string& poolName, engine::Vector3 worldPosition, engine::Transform* parent,
                        SpawnCallback callback) {
    EzPool* s = Instance();
    TrySpawnUI(poolName, s ? s->Camera() : nullptr, worldPosition, parent, std::move(callback));
}

void EzPool::SpawnUI(const std::string& poolName, engine::Camera* camera, engine::Vector3 worldPosition,
                     engine::Transform* parent, SpawnCallback callback) {
    const UIPlace place{engine::Ref<engine::Camera>(camera), engine::Ref<engine::Transform>(parent),
                        worldPosition};
    SpawnThrottled(poolName, {}, engine::Quaternion::identity(), nullptr, std::move(callback), false,
                   PoolType::UI, true, &place);
}

void EzPool::TryPlaySound(const std::string& sound, engine::Vector3 position) {
    // Raised before the audio switch is looked at, so listeners also hear of sounds that PlaySound
    // then drops.
    if (!BattleTrace::Sound().Empty()) BattleTrace::Sound().Raise(SoundRecord{sound, position});
    PlaySound(sound, position);
}

void EzPool::PlaySound(const std::string& sound, engine::Vector3 position) {
    const auto* audio = Vorlin::Audio::AudioManager::Instance();
    if (!audio || !audio->IsSoundOn()) return;
    SpawnThrottled(sound, position, engine::Quaternion::identity(), nullptr, nullptr, false, PoolType::Sound,
                   true);
}

// ---- synchronous spawns ----

engine::GameObject* EzPool::Spawn(const std::string& poolName, engine::Vector3 position,
                                  engine::Quaternion rotation, engine::Transform* parent,
                                  bool canReleaseAll) {
    // Journalled as forced because this path never asks the throttle: the object carries no count
    // and is handed out even when its kind is full.
    JournalSpawn(poolName, position, true, false);
    EzPool* s = Instance();
    if (!s) {
        BattleLog::Error("Get " + poolName + " FromPool is Null");
        return nullptr;
    }
    return s->SpawnNow(poolName, position, rotation, parent, canReleaseAll);
}

engine::GameObject* EzPool::Spawn(const std::string& poolName, bool canReleaseAll) {
    return Spawn(poolName, {}, engine::Quaternion::identity(), nullptr, canReleaseAll);
}

engine::GameObject* EzPool::Spawn(const std::string& poolName, engine::Vector3 position, bool canReleaseAll) {
    return Spawn(poolName, position, engine::Quaternion::identity(), nullptr, canReleaseAll);
}

engine::GameObject* EzPool::Spawn(const std::string& poolName, engine::Vector3 position,
                                  engine::Quaternion rotation, bool canReleaseAll) {
    return Spawn(poolName, position, rotation, nullptr, canReleaseAll);
}

// The placing step common to both kinds of spawn: takes an instance, parents it, then applies the
// hidden children and the quality setting. Null means that nothing usable came out, and
// FinishSpawn then gives the count back.
engine::GameObject* EzPool::SpawnNow(const std::string& poolName, engine::Vector3 position,
                                     engine::Quaternion rotation, engine::Transform* parent,
                                     bool canReleaseAll) {
    engine::GameObject* go = GetObjectFromPool(poolName, canReleaseAll);
    if (!go) {
        BattleLog::Error("Get " + poolName + " FromPool is Null");
        return nullptr;
    }
    // The calls below reach into components that may destroy the object, so it is read again
    // through this reference before it is returned.
    const engine::Ref<engine::GameObject> ref(go);
    engine::Transform* p = parent ? parent : transform();
    go->transform()->SetParent(p, true);
    // Rotation and position are local values, so they are set after the new parent is in place and
    // count relative to it, or to the service when no parent was given.
    go->transform()->SetLocalRotation(rotation);
    go->transform()->SetLocalPosition(position);

    if (HideNode* hide = go->GetComponentInChildren<HideNode>(false)) {
        if (enableHideNode) {
            hide->SetShown(false);
        } else if (const int32_t* percent = HideNodeShowPercent()) {
            // A draw below the percentage shows the children: 30 lets the draws 0 to 29 through,
            // and 0 lets none through. Without a usable table row this is skipped and the children
            // keep the state they had.
            hide->SetShown(engine::Random::Range(0, 100) < *percent);
        }
    }
    if (_cachedEffectQuality != -1) {
        if (Unit* unit = go->GetComponentInChildren<Unit>(true)) {
            // A stored 2 or less selects the special material and a 3 or more the normal one; -1
            // never gets here and leaves the unit as it is.
            const bool low = _cachedEffectQuality <= 2;
            unit->SetLineStatus(low);
            if (low)
                unit->SetSpecialMeterial();
            else
                unit->SetNormalMeterial();
        }
    }
    go = ref.Get();
    if (!go) return nullptr;
    if (!go->activeSelf()) {
        // A component switched it off while it was being taken.
        Despawn(go, nullptr);
        return nullptr;
    }
    return go;
}

engine::GameObject* EzPool::GetObjectFromPool(const std::string& poolName, bool canReleaseAll) {
    auto it = poolDictionary.find(poolName);
    if (it == poolDictionary.end()) {
        if (Template t = Vorlin::AssetLoader::LoadTemplateSync(TemplateKey(poolName)))
            AdoptTemplate(t, canReleaseAll);
        // Looked up again because adopting may have added the pool; a failed load, or a template
        // whose root has a different name, still leaves nothing under `poolName`.
        it = poolDictionary.find(poolName);
    }
    if (it == poolDictionary.end()) {
        BattleLog::Error("Invalid pool name specified: " + poolName);
        return nullptr;
    }
    const std::shared_ptr<Pool> pool = it->second;  // the enable steps of the instance may release pools
    PoolObject* po = pool->NextAvailableObject();
    if (!po) {
        BattleLog::Warn("No object available in pool. Consider setting fixedSize to false.: " + poolName);
        return nullptr;
    }
    return po->gameObject();
}

// ---- preloading ----

void EzPool::PreLoadPool(const std::string& poolName, PreloadCallback action, bool canReleaseAll) {
    EzPool* s = Instance();
    if (!s) {
        if (action) action(false);
        return;
    }
    if (s->poolDictionary.contains(poolName)) {
        if (action) action(true);
        return;
    }
    const engine::Ref<EzPool> self(s);
    // The result tells whether the template arrived, not whether a pool was made: it is true even
    // when the service went in the meantime and the template was released.
    LoadAsync(poolName, [self, action, canReleaseAll](const Template& t) {
        EzPool* svc = self.Get();
        if (t) {
            if (svc && !svc->m_tornDown)
                svc->AdoptTemplate(t, canReleaseAll);
            else
                Vorlin::AssetLoader::ReleaseTemplate(t);
        }
        if (action) action(t != nullptr);
    });
}

void EzPool::PreLoadPool(const std::vector<std::string>& pools, PreloadCallback action, bool canReleaseAll) {
    EzPool* s = Instance();
    // Without a service every name counts as missing, and each one then reports false at once. A
    // name listed twice is entered twice and also reports twice, so the countdown still comes out
    // even.
    std::vector<std::string> missing;
    for (const std::string& name : pools)
        if (!s || !s->poolDictionary.contains(name)) missing.push_back(name);
    if (missing.empty()) {
        if (action) action(true);
        return;
    }
    struct Progress {
        size_t left;
        bool allArrived = true;
    };
    // The full number is set before the first request because a report can arrive inside the call.
    // Three missing names count 3, 2, 1, 0 and `action` runs once at 0; counting up inside the
    // loop could reach 0 too early.
    auto progress = std::make_shared<Progress>(Progress{missing.size()});
    for (const std::string& name : missing) {
        PreLoadPool(
            name,
            [progress, action](bool arrived) {
                progress->allArrived = progress->allArrived && arrived;
                if (--progress->left == 0 && action) action(progress->allArrived);
            },
            canReleaseAll);
    }
}

void EzPool::LoadAsync(const std::string& poolName, std::function<void(const Template&)> done) {
    Vorlin::RoutineRunner* runner = Vorlin::RoutineRunner::Instance();
    if (!runner) {
        BattleLog::Error("EzPool: no routine runner to load " + poolName + " on");
        // Reports failure inside the call, so the waiting spawn gives its count back and a preload
        // still gets its answer.
        done(nullptr);
        return;
    }
    runner->StartRoutine(LoadRoutine(TemplateKey(poolName), std::move(done)));
}

// Takes over a template that must not be null. The pool is filed under the name of the template's
// root, not under the name that was requested, so a spawn finds it only when the two agree.
void EzPool::AdoptTemplate(const Template& objectTemplate, bool canReleaseAll) {
    const std::string& name = objectTemplate->root().name;
    if (poolDictionary.contains(name) ||
        !AddPoolInfoChecked(std::make_shared<PoolInfo>(name, objectTemplate, 0, false, canReleaseAll)))
        Vorlin::AssetLoader::ReleaseTemplate(objectTemplate);
}

void EzPool::AddPool(std::shared_ptr<PoolInfo> poolInfo) {
    if (EzPool* s = Instance()) s->AddPoolInfo(std::move(poolInfo));
}

void EzPool::AddPoolInfo(std::shared_ptr<PoolInfo> poolInfo) {
    AddPoolInfoChecked(poolInfo);
}

// Registers the info and its pool together. Both lists must hold the same names: ReleaseWhere
// clears both, because an info left behind would make the name look duplicated when it is loaded
// again.
bool EzPool::AddPoolInfoChecked(const std::shared_ptr<PoolInfo>& poolInfo) {
    if (!poolInfo || poolInfo->poolName.empty()) {
        BattleLog::Error("Pool does not have a name!");
        return false;
    }
    const std::string& name = poolInfo->poolName;
    for (const auto& info : poolInfos) {
        if (info && info->poolName == name) {
            BattleLog::Error("duplicated name " + name);
            return false;
        }
    }
    poolInfos.push_back(poolInfo);
    auto pool = std::make_shared<Pool>(name, poolInfo->template_, poolInfo->poolSize, poolInfo->fixedSize,
                                       poolInfo->canReleaseAll, this);
    poolDictionary[name] = std::move(pool);
    return true;
}

// ---- returns ----

void EzPool::Despawn(engine::GameObject* go, engine::Transform* parent) {
    if (!go) {
        BattleLog::Warn("EzPool.Despawn: no object given");
        return;
    }
    if (parent) go->transform()->SetParent(parent, true);
    EzPool* s = Instance();
    if (!s) {
        BattleLog::Warn("EzPool: no pool service to take back " + go->GetName());
        // With no service the object stays where it is, but its count still goes back to the
        // service that took it, if that one is alive.
        if (PoolObject* po = go->GetComponent<PoolObject>()) GiveBack(po);
        return;
    }
    s->ReturnTree(go, nullptr);
}

void EzPool::ReturnTree(engine::GameObject* go, PoolObject* rootPo) {
    const engine::Ref<engine::GameObject> root(go);
    if (rootPo)
        ReturnPooled(rootPo);
    else
        ReturnObjectToPool(go);
    // The return may have destroyed the object, and its children can then no longer be searched.
    if (root.IsNull()) return;
    // Pooled effects attached under the object go back with it (the root itself is idle by now). The
    // buffers are borrowed; a return made from inside a return finds them taken and uses fresh ones.
    std::vector<PoolObject*> found = std::move(m_treeFound);
    std::vector<engine::Ref<PoolObject>> nested = std::move(m_treeNested);
    go->GetComponentsInChildren<PoolObject>(found, true);
    // Held as weak references because returning one nested object can destroy others later in the
    // list.
    nested.assign(found.begin(), found.end());
    for (const auto& ref : nested) {
        PoolObject* po = ref.Get();
        // Idle objects are skipped so that none is returned twice. This is tested at each step
        // since an earlier return may already have taken this one back.
        if (!po || po->gameObject() == root.Get() || po->isPooled) continue;
        ReturnPooled(po);
    }
    // Clearing keeps the capacity, which is what lets the next search run without a new
    // allocation.
    found.clear();
    nested.clear();
    m_treeFound = std::move(found);
    m_treeNested = std::move(nested);
}

void EzPool::TryDespawn(engine::GameObject* go, engine::Transform* parent) {
    // A null object falls through to Despawn, which logs it.
    if (go) {
        if (ParticleDespawn* pd = go->GetComponent<ParticleDespawn>()) {
            pd->Despawn();
            return;
        }
    }
    Despawn(go, parent);
}

void EzPool::ReturnObjectToPool(engine::GameObject* go) {
    if (!go) return;
    PoolObject* po = go->GetComponent<PoolObject>();
    if (!po) {
        BattleLog::Warn("Specified object is not a pooled instance: " + go->GetName());
        return;
    }
    ReturnPooled(po);
}

void EzPool::ReturnPooled(PoolObject* po) {
    // The count goes back first: a disable step that spawns again must not find the kind still full.
    GiveBack(po);
    auto it = poolDictionary.find(po->poolName);
    if (it == poolDictionary.end()) {
        BattleLog::Warn("No pool available with name: " + po->poolName);
        return;
    }
    // Holds the pool through the return, in case a disable step releases it from the dictionary
    // meanwhile.
    const std::shared_ptr<Pool> pool = it->second;
    pool->ReturnObjectToPool(po);
}

// Gives a spawn's count back exactly once: the flag is cleared first, so later calls for the same
// spawn do nothing. The count goes to the service stored in the object, which need not be the
// current Instance.
void EzPool::GiveBack(PoolObject* po) {
    if (!po->m_counted) return;
    po->m_counted = false;
    const int32_t mark = po->m_mark;
    po->m_mark = 0;
    EzPool* owner = po->m_countedBy.Get();
    po->m_countedBy.Reset();
    if (!owner || owner->m_tornDown) return;
    owner->spawnedCounts[po->m_countedKind] -= 1;
    if (mark != 0) std::erase(owner->effectMark, mark);
}

void EzPool::RemovePoolObject(PoolObject* po) {
    EzPool* s = Instance();
    if (!s || !po) return;
    // Returning runs other code that may destroy the PoolObject, so it is checked again before it
    // is taken out of the list.
    const engine::Ref<PoolObject> ref(po);
    if (!po->isPooled) s->ReturnTree(po->gameObject(), po);
    if (ref.IsNull()) return;
    s->RemoveObjectToPool(po);
}

void EzPool::Forget(PoolObject* po) {
    // The object is being destroyed: its PoolObject no longer answers GetComponent, so it is returned by
    // itself.
    if (!po->isPooled) ReturnTree(po->gameObject(), po);
    auto it = poolDictionary.find(po->poolName);
    if (it == poolDictionary.end()) {
        BattleLog::Warn("No pool available with name: " + po->poolName);
        return;
    }
    // Must follow the return above, which can put the object on the idle list that this call
    // removes it from.
    it->second->RemoveObjectToPool(po);
    it->second->Forget(po);
}

void EzPool::RemoveObjectToPool(PoolObject* po) {
    if (!po) return;
    auto it = poolDictionary.find(po->poolName);
    if (it == poolDictionary.end()) {
        BattleLog::Warn("No pool available with name: " + po->poolName);
        return;
    }
    it->second->RemoveObjectToPool(po);
}

void EzPool::DestroyObject(engine::GameObject* go) {
    if (!go) return;
    PoolObject* po = go->GetComponent<PoolObject>();
    if (!po) {
        BattleLog::Warn("Specified object is not a pooled instance: " + go->GetName());
        return;
    }
    // Refused when the named pool is gone, so only instances of pools this service still holds are
    // destroyed here.
    if (!poolDictionary.contains(po->poolName)) {
        BattleLog::Warn("No pool available with name: " + po->poolName);
        return;
    }
    engine::Object::DestroyImmediate(go);
}

// ---- releasing ----

void EzPool::ReleaseAll() {
    ReleaseWhere([](const std::string&) { return true; });
}

void EzPool::AppendClearType(const std::string& typeName) {
    m_shouldClear.emplace(typeName, typeName);
}

void EzPool::ReleaseSpecRes() {
    ReleaseWhere([this](const std::string& name) {
        for (const auto& [fragment, same] : m_shouldClear)
            if (name.find(fragment) != std::string::npos) return true;
        return false;
    });
}

void EzPool::ReleaseWhere(const std::function<bool(const std::string&)>& which) {
    // Names are collected first because releasing a pool destroys objects, and their code may
    // change the dictionary during the walk. Each name is therefore looked up again below.
    std::vector<std::string> names;
    for (const auto& [name, pool] : poolDictionary)
        if (which(name)) names.push_back(name);
    for (const std::string& name : names) {
        auto it = poolDictionary.find(name);
        if (it == poolDictionary.end()) continue;
        const std::shared_ptr<Pool> pool = it->second;
        // A pool that declines to be released stays registered, with both its info and its
        // dictionary entry.
        if (!pool->ReleaseAll()) continue;
        std::erase_if(poolInfos,
                      [&name](const std::shared_ptr<PoolInfo>& i) { return i && i->poolName == name; });
        poolDictionary.erase(name);
    }
}

void EzPool::ClearCacheObj() {
    // The copied pointers keep each pool alive and the loop valid even if destroying idle objects
    // changes the dictionary.
    std::vector<std::shared_ptr<Pool>> pools;
    for (const auto& [name, pool] : poolDictionary)
        pools.push_back(pool);
    for (const auto& pool : pools)
        pool->ClearIdle();
}

// ---- limits and UI placement ----

void EzPool::SetSpawnLimit(const std::vector<int>& limits) {
    EzPool* s = Instance();
    if (!s) return;
    if (limits.size() < 3)
        BattleLog::Warn("EzPool.SetSpawnLimit: " + std::to_string(limits.size()) +
                        " limits given, three expected; the others are kept");
    // {20, 5} sets Effect to 20 and UI to 5, leaves Sound alone and logs the warning; items past
    // the third are ignored. A limit below the current count recalls nothing: new spawns are
    // refused until enough objects have returned.
    for (size_t i = 0; i < limits.size() && i < 3; ++i)
        s->spawnedCountLimts[kKinds[i]] = limits[i];
}

engine::Vector2 EzPool::WorldPosToUIPos(engine::Vector3 worldPosition, engine::RectTransform* rect) {
    EzPool* s = Instance();
    engine::Camera* cam = s ? s->Camera() : nullptr;
    if (!cam || !rect) {
        // The message names one cause only: when both are missing, it reports the camera.
        BattleLog::Error(std::string("EzPool.WorldPosToUIPos: no ") + (cam ? "rectangle" : "camera"));
        return {};
    }
    return ScreenToRectLocal(rect, cam->WorldToScreenPoint(worldPosition));
}

engine::Canvas* EzPool::Canvas() {
    if (canvas.IsNull())
        if (engine::GameObject* go = engine::GameObject::Find("Canvas"))
            canvas = go->GetComponent<engine::Canvas>();
    return canvas.Get();
}

engine::Camera* EzPool::Camera() {
    if (camera.IsNull())
        if (engine::GameObject* go = engine::GameObject::Find("Main Camera"))
            camera = go->GetComponent<engine::Camera>();
    return camera.Get();
}

}  // namespace Battle
