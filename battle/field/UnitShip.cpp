/*
 * Destroys a ship's passengers through the pool. The list is moved out and cleared first, so it is
 * already empty when destruction starts.
 */
#include "battle/field/UnitShip.h"

#include "battle/pool/EzPool.h"
#include "engine/core/GameObject.h"

namespace Battle {

void UnitShip::DespawnAllMember() {
    const std::vector<engine::Ref<engine::GameObject>> members = std::move(m_ownUnits);
    m_ownUnits.clear();
    EzPool* pool = EzPool::Instance();
    for (const auto& ref : members)
        if (engine::GameObject* go = ref.Get(); go && pool) pool->DestroyObject(go);
}

}  // namespace Battle
