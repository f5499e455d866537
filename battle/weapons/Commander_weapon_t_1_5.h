// A plain ranged weapon under a commander name of its own, so templates can name it.
#pragma once

#include "battle/weapons/RangeWeapon.h"

namespace Battle {

class Commander_weapon_t_1_5 : public RangeWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Commander_weapon_t_1_5";
};

}  // namespace Battle
