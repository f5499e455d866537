// The close-combat weapon of soldiers, melee enemies and several heroes (Util::IsMeleeWeapon tests for it):
// the shared melee steps (MeleeBase), each blow on the target, and an optional blast around it.
#pragma once

#include <memory>

#include "battle/weapons/MeleeBase.h"
#include "engine/physics/LayerMask.h"

namespace Battle {

class MeleeWeapon : public MeleeBase {
public:
    static constexpr const char* kTypeName = "Battle.MeleeWeapon";

    /// A length derived hero weapons read.
    float fireLength = 0;
    /// Each blow also explodes around the target, on m_bombMask.
    bool m_canBomb = false;
    engine::LayerMask m_bombMask;

    /// The blast of weaponAttr.exploseRange at the target's ground point: DamageTarget on each unit of a
    /// target tag.
    void Bomb(const std::shared_ptr<UnitId>& target);

protected:
    /// The blast (m_canBomb), then the blow on the target.
    void Strike(const std::shared_ptr<UnitId>& blow) override;
};

}  // namespace Battle
