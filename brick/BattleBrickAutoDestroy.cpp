#include "brick/BattleBrickAutoDestroy.h"

#include "brick/BattleBrickCache.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace BattleBrick {

void BattleBrickAutoDestroy::Update() {
    m_timeTmep += engine::Time::deltaTime();
    if (m_timeTmep < m_duration) return;
    // Counted again from 0: an object the pool refuses tries once per period rather than every frame.
    m_timeTmep = 0;
    if (BattleBrickCache* cache = BattleBrickCache::Instance())
        cache->Cache(gameObject());
    else
        engine::Debug::LogError("BattleBrickAutoDestroy: no brick pool to give " + GetName() + " back to");
}

}  // namespace BattleBrick
