// The close-combat weapon of soldiers, melee enemies and several heroes (Util::IsMeleeWeapon tests for it).
#pragma once

#include "battle/weapons/Weapon.h"

namespace Battle {

class MeleeWeapon : public Weapon {
public:
    static constexpr const char* kTypeName = "Battle.MeleeWeapon";
};

}  // namespace Battle
