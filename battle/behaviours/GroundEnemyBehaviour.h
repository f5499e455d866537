// What the walking ground enemies share (LandSingleFireMoveBehaviour and its aura subclass, the burning
// Enemy30 and the sector-slashing Enemy31 walkers): a ranged unit stops and fires, a melee unit chases a
// target into reach and strikes (breaking off for the friendly shield unit), and a unit with nothing to do
// walks to the main tower at the origin. Not a script type: each walker shows its own name to the scripts.
#pragma once

#include <cstdint>

#include "battle/behaviours/BaseBehaviour.h"
#include "engine/core/Object.h"

namespace engine {
class ClipPlayer;
}

namespace Battle {

class MeleeBase;
class Weapon;

class GroundEnemyBehaviour : public BaseBehaviour {
public:
    /// The first named-clip player on the unit's object or below it, found at creation.
    engine::Ref<engine::ClipPlayer> anim;
    /// The weapon at work: picked by the scan (ranged), or the first weapon (melee).
    engine::Ref<Weapon> curWeapon;
    /// The first weapon when it is a melee weapon of the walker's kind; empty otherwise.
    engine::Ref<MeleeBase> meleeWeapon;
    /// Ranged (true) or melee (false); template.
    bool m_isFar = false;
    /// Extra stop distance of the walk. Default 1.
    float m_stopDist = 1;

protected:
    void Awake_Behaviour() override;
    /// The walker's own enable step, in place of the base's hook: a ranged unit forgets its weapon, a melee
    /// unit takes its first weapon (and, of the walker's kind, as its melee weapon). A template that lacks
    /// what the steps read is written once per unit; the unit then walks.
    void OnEnable() override;
    /// Knock-back, pull, the hook between them and the stun test; then fight, or walk when idle.
    void Update_Behaviour() override;
    /// Runs between the pull and the stun test, so it works while the unit is stunned (burning auras).
    virtual void WhileHeldToo() {}
    /// Whether the weapon is a melee weapon of this walker's kind, and that kind's name for the log.
    virtual bool IsOwnMelee(const Weapon& w) const;
    virtual const char* MeleeKindName() const { return "Battle.MeleeWeapon"; }
    /// Whether a unit that is not ranged fights in melee (the enable step checks its melee weapon then).
    virtual bool FightsInMelee() const { return true; }

    /// The weapon scan, the melee chase, the walk to the origin and the shield assault of the walkers.
    bool CheckFarFire();
    bool CheckMeleeFire();
    void CheckMove();
    bool ForceAttackShield();

    enum : uint32_t { kWarnNoWeapon = 1u << 0, kWarnNoMelee = 1u << 1, kWarnNoNumbers = 1u << 2 };
};

}  // namespace Battle
