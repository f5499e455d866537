// One pool: the idle instances of one template, handed out newest first, growing by one on demand.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class ObjectTemplate;
}

namespace Battle {

class EzPool;
class PoolObject;

class Pool {
public:
    using Template = std::shared_ptr<engine::ObjectTemplate>;

    /// Makes `initialCount` idle instances at once (instantiated under the service's object, deactivated).
    Pool(std::string poolName, Template poolObjectTemplate, int initialCount, bool fixedSize,
         bool canReleaseAll, EzPool* service);
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    /// The idle instances; the last one is handed out first.
    std::vector<engine::Ref<PoolObject>> availableObjStack;
    /// Every instance ever handed out; returning one does not remove it.
    std::vector<engine::Ref<PoolObject>> curUseStack;
    bool fixedSize = false;
    Template poolObjectTemplate;
    /// The instances made so far.
    int poolSize = 0;
    std::string poolName;
    bool canReleaseAll = true;

    /// An idle instance (or a new one unless fixed), marked in use and activated; none when a fixed pool has
    /// no idle instance (logged).
    PoolObject* NextAvailableObject();
    /// Takes an instance back: it is marked idle, appended to the idle list and deactivated. Errors for a
    /// wrong pool and for an instance already idle.
    void ReturnObjectToPool(PoolObject* po);
    /// Takes an instance out of the idle list.
    void RemoveObjectToPool(PoolObject* po);
    /// Destroys every instance and gives the template back; false (nothing done) when canReleaseAll is off.
    bool ReleaseAll();
    /// Destroys the idle instances.
    void ClearIdle();

private:
    friend class EzPool;
    PoolObject* NewObjectInstance();
    /// A destroyed instance is no longer one of the pool's.
    void Forget(PoolObject* po);

    engine::Ref<EzPool> m_service;
};

}  // namespace Battle
