// The battle's object pool service: units, bullets, effects, floating numbers and sounds are instances of
// object templates handed out by name from lazily loaded pools, throttled by kind, and taken back instead of
// destroyed. One service lives on the battle root.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "battle/pool/PoolType.h"
#include "battle/pool/SpawnCallback.h"
#include "battle/units/BattleService.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {
class Camera;
class Canvas;
class GameObject;
class ObjectTemplate;
class RectTransform;
class Transform;
}  // namespace engine

namespace Battle {

class BattleAgent;
class Pool;
class PoolInfo;
class PoolObject;

class EzPool : public BattleService<EzPool> {
public:
    static constexpr const char* kTypeName = "Battle.EzPool";
    using Template = std::shared_ptr<engine::ObjectTemplate>;
    using SpawnCallback = Battle::SpawnCallback;
    using PreloadCallback = std::function<void(bool)>;

    /// Counted live spawns per kind.
    std::map<PoolType, int32_t> spawnedCounts;
    /// Per-kind limits of counted live spawns; 10 each.
    std::map<PoolType, int32_t> spawnedCountLimts;
    /// While true every decorative child of a spawned effect is hidden; while false they show together with
    /// the chance of the fourth number of Common.EffectLimit (percent). Default true.
    bool enableHideNode = true;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Camera> camera;
    /// Common.EffectList: names never throttled and never counted.
    std::set<std::string> _mustSpawnEffectSet;
    /// The stored setting "effect", or -1 without it.
    int _cachedEffectQuality = -1;
    std::vector<std::shared_ptr<PoolInfo>> poolInfos;
    std::map<std::string, std::shared_ptr<Pool>> poolDictionary;
    /// The most live counted Effect spawns. Default 20.
    static int EffectMarkLimit;
    /// Instance ids of this service's live counted Effect spawns (each once). A list, not a tree: it holds at
    /// most EffectMarkLimit ids, and a spawn then adds no node to the heap.
    std::vector<int32_t> effectMark;
    /// Name fragments registered by AppendClearType (key and value equal).
    std::map<std::string, std::string> m_shouldClear;

    // ---- static operations (they use Instance) ----

    /// The throttled asynchronous spawn. Unless mustSpawn (or the name is in Common.EffectList) the spawn
    /// counts toward its kind's limit, and an Effect also toward EffectMarkLimit; a refused spawn calls back
    /// with none. With the pool present the callback runs inside the call; otherwise after the template has
    /// loaded (with none, and the count given back, when it fails to load).
    static void TrySpawn(const std::string& poolName, engine::Vector3 position, engine::Quaternion rotation,
                         engine::Transform* parent, SpawnCallback spawnedCallback, bool mustSpawn,
                         PoolType poolType, bool canReleaseAll);
    static void TrySpawn(const std::string& poolName, SpawnCallback spawnedCallback, bool mustSpawn);
    static void TrySpawn(const std::string& poolName, engine::Vector3 position, SpawnCallback spawnedCallback,
                         bool mustSpawn);
    static void TrySpawn(const std::string& poolName, engine::Vector3 position, engine::Quaternion rotation,
                         SpawnCallback spawnedCallback, bool mustSpawn);
    /// A UI spawn under `parent` (the service's object when none) placed over the world position as seen by
    /// `camera`; the callback only runs for an object that arrived and was placed.
    static void TrySpawnUI(const std::string& poolName, engine::Camera* camera, engine::Vector3 worldPosition,
                           engine::Transform* parent, SpawnCallback callback);
    static void TrySpawnUI(const std::string& poolName, engine::Vector3 worldPosition,
                           engine::Transform* parent, SpawnCallback callback);
    /// A throttled Sound spawn; nothing while the audio service is missing or its sound switch is off.
    static void TryPlaySound(const std::string& sound, engine::Vector3 position = {});
    /// The synchronous spawn: loads the template blocking when the pool is missing; none (logged) when the
    /// name has no pool.
    static engine::GameObject* Spawn(const std::string& poolName, engine::Vector3 position,
                                     engine::Quaternion rotation, engine::Transform* parent,
                                     bool canReleaseAll);
    static engine::GameObject* Spawn(const std::string& poolName, bool canReleaseAll);
    static engine::GameObject* Spawn(const std::string& poolName, engine::Vector3 position,
                                     bool canReleaseAll);
    static engine::GameObject* Spawn(const std::string& poolName, engine::Vector3 position,
                                     engine::Quaternion rotation, bool canReleaseAll);
    /// Loads the pool when missing; reports whether its template exists (true at once when the pool exists).
    static void PreLoadPool(const std::string& poolName, PreloadCallback action, bool canReleaseAll);
    /// Loads every missing pool and reports once when all have arrived or failed: true when every one
    /// arrived.
    static void PreLoadPool(const std::vector<std::string>& pools, PreloadCallback action,
                            bool canReleaseAll);
    /// Returns the object (put under `parent` first when given) and every pooled object in its subtree that
    /// is in use; each gives back the count it took.
    static void Despawn(engine::GameObject* go, engine::Transform* parent = nullptr);
    /// Through the object's ParticleDespawn when it has one (the parent is then not used), else Despawn.
    static void TryDespawn(engine::GameObject* go, engine::Transform* parent = nullptr);
    /// Run when a pooled instance is destroyed: returned first when in use, then taken out of the idle list.
    static void RemovePoolObject(PoolObject* po);
    static void AddPool(std::shared_ptr<PoolInfo> poolInfo);
    /// Limits of Effect, UI and Sound from items 0, 1 and 2.
    static void SetSpawnLimit(const std::vector<int>& limits);
    /// The screen point of the position under Camera, in the rectangle's local space.
    static engine::Vector2 WorldPosToUIPos(engine::Vector3 worldPosition, engine::RectTransform* rect);

    // ---- operations on the service ----

    /// An instance of the pool (its template loaded blocking when the pool is missing), or none (logged).
    engine::GameObject* GetObjectFromPool(const std::string& poolName, bool canReleaseAll);
    void ReturnObjectToPool(engine::GameObject* go);
    void RemoveObjectToPool(PoolObject* po);
    /// Destroys a pooled instance at once; it leaves its pool.
    void DestroyObject(engine::GameObject* go);
    void AddPoolInfo(std::shared_ptr<PoolInfo> poolInfo);
    /// Destroys every pool whose canReleaseAll is set, its instances and its template.
    void ReleaseAll();
    void AppendClearType(const std::string& typeName);
    /// ReleaseAll limited to the pools whose name contains a fragment of AppendClearType.
    void ReleaseSpecRes();
    /// Destroys the idle instances of every pool.
    void ClearCacheObj();
    /// The canvas of the object named "Canvas", found on first use (looked up again while not found).
    engine::Canvas* Canvas();
    /// The camera of the object named "Main Camera", found on first use (looked up again while not found).
    engine::Camera* Camera();

    /// The catalogue key of a pool's template: the name with ".prefab" appended unless it ends so already.
    static std::string TemplateKey(std::string_view poolName);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend class BattleAgent;
    friend class PoolObject;

    // Where a UI spawn goes: under `parent` (the service's object when none), over `worldPosition` as
    // `camera` sees it.
    struct UIPlace {
        engine::Ref<engine::Camera> camera;
        engine::Ref<engine::Transform> parent;
        engine::Vector3 worldPosition;
    };

    // The unjournalled forms: the agent journals floating numbers and sounds with what it knows of them.
    static void SpawnThrottled(const std::string& poolName, engine::Vector3 position,
                               engine::Quaternion rotation, engine::Transform* parent,
                               SpawnCallback spawnedCallback, bool mustSpawn, PoolType poolType,
                               bool canReleaseAll, const UIPlace* ui = nullptr);
    static void SpawnUI(const std::string& poolName, engine::Camera* camera, engine::Vector3 worldPosition,
                        engine::Transform* parent, SpawnCallback callback);
    static void PlaySound(const std::string& sound, engine::Vector3 position);
    engine::GameObject* SpawnNow(const std::string& poolName, engine::Vector3 position,
                                 engine::Quaternion rotation, engine::Transform* parent, bool canReleaseAll);
    void FinishSpawn(const std::string& poolName, engine::Vector3 position, engine::Quaternion rotation,
                     engine::Transform* parent, const SpawnCallback& callback, bool counted,
                     PoolType poolType, const UIPlace* ui);
    /// Puts a UI spawn in its place; false (the callback is not told) without a camera.
    static bool PlaceUI(const std::string& poolName, engine::GameObject& go, const UIPlace& ui);
    /// Registers a pool for a template that arrived, or gives the template back when its pool exists.
    void AdoptTemplate(const Template& objectTemplate, bool canReleaseAll);
    bool AddPoolInfoChecked(const std::shared_ptr<PoolInfo>& poolInfo);
    void ReleaseWhere(const std::function<bool(const std::string&)>& which);
    /// Returns an object and the pooled objects in use below it; `rootPo` when the object's own PoolObject is
    /// being destroyed (GetComponent no longer answers it).
    void ReturnTree(engine::GameObject* go, PoolObject* rootPo);
    void ReturnPooled(PoolObject* po);
    /// A destroyed instance of one of this service's pools.
    void Forget(PoolObject* po);
    static void GiveBack(PoolObject* po);
    static void LoadAsync(const std::string& poolName, std::function<void(const Template&)> done);

    bool m_tornDown = false;
    // ReturnTree's search buffers, kept so a bullet's return does not allocate.
    std::vector<PoolObject*> m_treeFound;
    std::vector<engine::Ref<PoolObject>> m_treeNested;
};

}  // namespace Battle
