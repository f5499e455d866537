// The mark of a pooled instance: the pool it belongs to and whether it is idle in it.
#pragma once

#include <cstdint>
#include <string>

#include "battle/pool/PoolType.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Battle {

class EzPool;

class PoolObject : public engine::Component {
public:
    static constexpr const char* kTypeName = "Battle.PoolObject";

    /// The pool it belongs to.
    std::string poolName;
    /// True while idle in its pool.
    bool isPooled = false;

protected:
    /// A destroyed instance leaves its pool (returned first when it was in use).
    void OnRemoved() override;

private:
    friend class EzPool;
    friend class Pool;

    // The service whose pool made this instance.
    engine::Ref<EzPool> m_owner;
    // The throttle count and effect mark taken when this instance was spawned, given back exactly once
    // when it comes back (or is destroyed), so the counts neither drift nor stay taken.
    engine::Ref<EzPool> m_countedBy;
    PoolType m_countedKind = PoolType::Effect;
    bool m_counted = false;
    int32_t m_mark = 0;  // the instance id held in the service's effect marks; 0 for none
    // Listed in its pool's curUseStack (saves a search of the list at every spawn).
    bool m_listed = false;
};

}  // namespace Battle
