// The walking enemy that may march in a troop formation: as a member it keeps its slot and fights only
// while the formation attacks, choosing targets around the formation's centre; alone it is the common
// walking enemy with a longer stop distance. Melee units break off for the friendly shield unit.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/behaviours/BaseBehaviour.h"
#include "battle/units/UnitId.h"
#include "engine/core/Object.h"

namespace engine {
class ClipPlayer;
}

namespace Battle {

class Formation;
class MeleeWeapon;
class Weapon;

class LandFireMoveBehaviour : public BaseBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.LandFireMoveBehaviour";

    /// Ranged (true) or melee (false); template.
    bool m_isFar = false;
    /// Extra stop distance of the walk to the origin. Default 3.
    float m_StopDis = 3;
    /// The target chosen while in formation.
    std::shared_ptr<UnitId> m_target;
    /// The weapon at work (the first weapon while in formation).
    engine::Ref<Weapon> m_ownWeapon;
    engine::Ref<engine::ClipPlayer> m_anim;
    /// The first weapon when it is a melee weapon.
    engine::Ref<MeleeWeapon> m_meleeWeapon;
    /// Extra stop distance of the walk to the formation slot. Default 0.2.
    float dist = 0.2f;

    /// In formation: fights while the formation attacks. Answers whether the unit fights this frame.
    bool FormationFire();
    /// The walk to the unit's slot.
    void FormationMove();
    /// Alone: the weapon scan, the melee chase, the walk to the origin.
    bool EnemyFire();
    bool EnemyMeleeFire();
    void EnemyMove();
    /// The shield assault (melee units only).
    bool ForceAttackShield();

protected:
    void Awake_Behaviour() override;
    /// In place of the base's hook: a ranged unit forgets its weapon, a melee unit takes its first weapon.
    void OnEnable() override;
    void Disable_Behaviour() override;
    void Update_Behaviour() override;

private:
    /// A melee unit's weapons as at creation: the first weapon, and as the melee weapon when it is one.
    void TakeMeleeWeapons();
    /// The formation the unit marches in, or null.
    Formation* MyFormation() const;
    Weapon* FirstWeapon() const;
    enum : uint32_t { kWarnNoWeapon = 1u << 0, kWarnNoMelee = 1u << 1 };
};

}  // namespace Battle
