// The AI of a healing tower: on every reload period of its first weapon it heals one wounded unit of its own
// side, chosen at random, optionally lays a heal-over-time buff on it and, with the commander upgrade, a
// wall shield. The scripts set the three tuning fields.
#pragma once

#include "battle/behaviours/BaseBehaviour.h"
#include "engine/core/Object.h"

namespace engine {
class ClipPlayer;
}

namespace Battle {

class Unit;
class WeaponAttr;

class TowerInHealBehaviour : public BaseBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.TowerInHealBehaviour";

    /// The first named-clip player among the tower's children, found at creation; plays "attack" at a heal.
    engine::Ref<engine::ClipPlayer> anim;
    /// Seconds of the heal-over-time buff. Default 4.
    float healBuffDuration = 4;
    /// Strength of the heal-over-time buff; 0 lays none.
    float healBuffRate = 0;
    /// Share of each heal given as a wall shield with the commander upgrade.
    float wallShieldRate = 0;
    /// The numbers of the tower's first weapon, found at creation: its reloadTime is the heal period.
    engine::Ref<WeaponAttr> weaponAttr;
    /// The heal timer, seconds scaled by Attr.speed; kept when the tower is enabled again.
    float time = 0;

    /// One step of the heal timer: a heal once it passes the period, then the combo roll (a combo heals
    /// again on the next frame). Always true.
    bool UpdateTowerHeal();

protected:
    void Awake_Behaviour() override;
    /// Pull, then (unless stunned or frozen) the heal timer.
    void Update_Behaviour() override;

private:
    /// Heals one unit of the tower's side at random (none: nothing at all happens).
    void HealOne();
    void HealUnit(Unit& u, float amount);

    enum : uint32_t { kWarnNoNumbers = 1u << 0 };
};

}  // namespace Battle
