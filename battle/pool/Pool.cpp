/*
 * Recycles the instances of one template through two lists: availableObjStack is a stack of idle
 * ones, while curUseStack records what was handed out and keeps its entries after a return.
 * NextAvailableObject pops or builds an instance, and ReturnObjectToPool pushes it back. Both
 * update isPooled and the lists before SetActive, because enable and disable steps may call back
 * into the pool.
 */
#include "battle/pool/Pool.h"

#include <algorithm>

#include "battle/pool/EzPool.h"
#include "battle/pool/PoolObject.h"
#include "battle/units/BattleLog.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/assets/AssetLoader.h"

namespace Battle {

Pool::Pool(std::string name, Template tpl, int initialCount, bool fixed, bool releaseAll, EzPool* service)
    : fixedSize(fixed),
      poolObjectTemplate(std::move(tpl)),
      poolName(std::move(name)),
      canReleaseAll(releaseAll),
      m_service(service) {
    availableObjStack.reserve(10);
    curUseStack.reserve(10);
    for (int i = 0; i < initialCount; ++i) {
        PoolObject* po = NewObjectInstance();
        // One failure ends the prefill, so poolSize counts what was really made: asked for 5
        // without a template, it logs once and stays 0.
        if (!po) break;
        ++poolSize;
        if (po->GetComponent<Unit>()) UnitMgr::PrepareToJoin(*po->gameObject());
        po->isPooled = true;
        availableObjStack.emplace_back(po);
        po->gameObject()->SetActive(false);
    }
}

PoolObject* Pool::NewObjectInstance() {
    if (!poolObjectTemplate) {
        BattleLog::Error("Pool " + poolName + " has no template");
        return nullptr;
    }
    EzPool* service = m_service.Get();
    engine::GameObject* go =
        engine::Instantiate(*poolObjectTemplate, service ? service->transform() : nullptr);
    if (!go) return nullptr;
    PoolObject* po = go->GetOrAddComponent<PoolObject>();
    po->poolName = poolName;
    // Lets the instance report its own destruction to the service, which knows its pool.
    po->m_owner = service;
    return po;
}

PoolObject* Pool::NextAvailableObject() {
    PoolObject* po = nullptr;
    // Dead entries are dropped on the way: from [A, dead, dead] three pops leave the list empty
    // and yield A.
    while (!po && !availableObjStack.empty()) {
        po = availableObjStack.back().Get();  // an instance destroyed behind the pool's back reads null
        availableObjStack.pop_back();
    }
    if (!po) {
        if (fixedSize) {
            BattleLog::Warn("No object available & cannot grow pool: " + poolName);
            return nullptr;
        }
        ++poolSize;
        po = NewObjectInstance();
        if (!po) return nullptr;
    }
    po->isPooled = false;
    // The flag survives a return, so an instance spawned three times still has one entry in
    // curUseStack.
    if (!po->m_listed) {
        po->m_listed = true;
        curUseStack.emplace_back(po);
    }
    const engine::Ref<PoolObject> ref(po);
    po->gameObject()->SetActive(true);
    return ref.Get();  // an enable step may have destroyed it
}

void Pool::ReturnObjectToPool(PoolObject* po) {
    if (po->poolName != poolName) {
        BattleLog::Error("Trying to add object to incorrect pool " + po->poolName + " " + poolName);
        return;
    }
    if (po->isPooled) {
        BattleLog::Error(po->GetName() +
                         " is already in pool. Why are you trying to return it again? Check usage.");
        return;
    }
    // Marked idle before it is switched off, so a disable step that returns it again finds it home already.
    po->isPooled = true;
    availableObjStack.emplace_back(po);
    po->gameObject()->SetActive(false);
}

void Pool::RemoveObjectToPool(PoolObject* po) {
    if (po->poolName != poolName) {
        BattleLog::Error("Trying to remove object to incorrect pool " + po->poolName + " " + poolName);
        return;
    }
    const engine::Ref<PoolObject> ref(po);
    // The search covers idle instances, so one that is in use ends in the error below.
    auto it = std::find(availableObjStack.begin(), availableObjStack.end(), ref);
    if (it == availableObjStack.end()) {
        BattleLog::Error(po->GetName() + " not in pool. ");
        return;
    }
    availableObjStack.erase(it);
}

void Pool::Forget(PoolObject* po) {
    if (!po->m_listed) return;
    po->m_listed = false;
    std::erase(curUseStack, engine::Ref<PoolObject>(po));
}

namespace {
// Destroys the instances of a list, newest first. The list is walked over a copy: each destruction takes
// its instance out of the pool's lists.
void DestroyAll(const std::vector<engine::Ref<PoolObject>>& list) {
    const std::vector<engine::Ref<PoolObject>> copy = list;
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
        PoolObject* po = it->Get();
        if (!po) continue;
        // Fetched first, since the component cannot be asked for its object once it is destroyed.
        engine::GameObject* go = po->gameObject();
        engine::Object::DestroyImmediate(po);
        engine::Object::Destroy(go);
    }
}
}  // namespace

bool Pool::ReleaseAll() {
    if (!canReleaseAll) return false;
    DestroyAll(availableObjStack);
    // An instance that was handed out and returned stands in both lists; the pass above destroyed
    // it, so its reference reads null here and is skipped.
    DestroyAll(curUseStack);
    availableObjStack.clear();
    curUseStack.clear();
    Vorlin::AssetLoader::ReleaseTemplate(poolObjectTemplate);
    // From here on the pool can make nothing: NextAvailableObject finds no idle instance and no
    // template, and returns null.
    poolObjectTemplate.reset();
    return true;
}

void Pool::ClearIdle() {
    // Instances in use and the template stay, so a pool that may grow can still build new ones.
    DestroyAll(availableObjStack);
    availableObjStack.clear();
}

}  // namespace Battle
