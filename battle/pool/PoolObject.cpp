#include "battle/pool/PoolObject.h"

#include "battle/pool/EzPool.h"

namespace Battle {

void PoolObject::OnRemoved() {
    // Only the service that made the instance knows its pool; one that is gone (the battle root is being
    // torn down) has nothing left to update.
    if (EzPool* owner = m_owner.Get(); owner && !owner->m_tornDown) owner->Forget(this);
    EzPool::GiveBack(this);
}

}  // namespace Battle
