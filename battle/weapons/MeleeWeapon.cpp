/*
 * Turns one melee blow into damage on its target and, when bombing is enabled with a positive
 * radius, an earlier blast around it.
 */
#include "battle/weapons/MeleeWeapon.h"

#include <array>

#include "battle/attributes/WeaponAttr.h"
#include "battle/units/Unit.h"
#include "engine/core/Transform.h"
#include "engine/physics/CollisionWorld.h"

namespace Battle {

void MeleeWeapon::Strike(const std::shared_ptr<UnitId>& blow) {
    // The blast goes first because Bomb needs the target alive to find its centre; a killing blow
    // beforehand would cancel it.
    if (m_canBomb && weaponAttr && weaponAttr->exploseRange > 0) Bomb(blow);
    DamageTarget(blow);
}

void MeleeWeapon::Bomb(const std::shared_ptr<UnitId>& blowTarget) {
    const Unit* t = LiveUnit(blowTarget);
    if (!t || !weaponAttr) return;
    const engine::Vector3 p = t->transform()->position();
    std::array<std::shared_ptr<UnitId>, engine::kMaxQueryResults> found;
    const int n = OverlapUnits({p.x, 0, p.z}, weaponAttr->exploseRange, m_bombMask, targetTag, found);
    for (int i = 0; i < n; ++i)
        DamageTarget(found[static_cast<size_t>(i)]);
}

}  // namespace Battle
