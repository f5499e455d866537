// The status-effect types. A 32-bit enumeration with no member 0.
#pragma once

#include <cstdint>

namespace Battle {

// Names the kind a buff request carries. BuffMgr packs the kinds it holds into a 32-bit mask as 1
// << value, so a member of 32 or more would set no bit there.
enum class BuffType : int32_t {
    AddDamagePercent = 1,
    Stun = 2,
    Blackhole = 3,
    AttackSpeed = 4,
    Vulnerable = 5,
    Shield = 6,
    Heal = 7,
    Hide = 8,
    AttackGrow = 9,
    Hero7Hide = 10,
    Invincible = 11,
    CritRate = 12,
    HitBack1 = 13,
    HitBack2 = 14,
    DownMoveSpeed = 15,
    Poison = 16,
    ChgBig = 17,
    AddMoveSpeed = 18,
    Frozen = 19,
    Burning = 20,
    Anger = 21,
    Hero8Shield = 22,
    GuangMingBiHu = 23,
    XinLingQiShi = 24,
};

}  // namespace Battle
