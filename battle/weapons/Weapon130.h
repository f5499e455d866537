// A beam that exists only under the commander skill, whose damage follows the host's first weapon.
#pragma once

#include "battle/weapons/RayWeapon.h"

namespace engine {
class ClipPlayer;
}

namespace Battle {

class Weapon130 : public RayWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Weapon130";

    /// The skill's clip player (template).
    engine::Ref<engine::ClipPlayer> m_skillAnim;

    /// False without the commander skill, else the base's.
    bool CanFire() override;
    /// damageRate × the damage of the host's first weapon's numbers × attack; no beam bonus. Nothing when
    /// the first weapon has no numbers (written once).
    void DamageTarget(const std::shared_ptr<UnitId>& unit) override;

private:
    enum : uint32_t { kWarnNoFirstWeapon = 1u << 21 };
};

}  // namespace Battle
