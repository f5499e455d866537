// The combat numbers of a battle unit: base damage and the multipliers buffs change, critical hits, class
// bonuses, damage reduction, revive, lifesteal, poison, burning, rebound, combo and the commander flag.
#pragma once

#include <string>

#include "battle/attributes/ResetBehaviour.h"
#include "battle/units/BattleEnums.h"

namespace Battle {

class Attr : public ResetBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.Attr";

    // What every hit reads of its attacker and its target comes first, in one cache line
    // (bench/battle_damage).
    alignas(64) UnitType unitType = UnitType::None;
    /// Table id of the unit: tally key and buff caster id.
    int id = 0;
    /// Slot of a tower on the build grid; -1 for none.
    int pos = -1;
    /// Chance of a critical hit, 0 to 1.
    float critRate = 0;
    float critDamage = 0;
    float airDamage = 0;
    float machineDamage = 0;
    float corpsDamage = 0;
    float shieldDamage = 0;
    float vulnerable = 0;
    /// Share of damage removed (the damage resolution caps it at 0.7).
    float damageReduce = 0;
    float stealHpRate = 0;
    float poisonDamageRate = 0;
    float burnDamageRate = 0;
    float bounceDamageRate = 0;

    int towerLevel = 0;
    int towerStage = 0;
    /// Base damage of the unit's hits.
    float damage = 0;
    /// Weight with which enemies pick this friend as a target.
    int taunt = 0;
    /// Damage multiplier changed by attack buffs.
    float attack = 1;
    /// Attack-speed factor: weapons divide fire interval and reload time by it.
    float speed = 1;
    /// Pooled effect spawned when the unit dies or revives.
    std::string die;
    /// Sound played when an enemy dies.
    std::string dieSound;
    int bounceCount = 0;
    /// Resistance to black-hole pull.
    float weight = 0;
    int defendHitBack = 0;
    int stunBulletEffectCount = 0;
    float iceDefendTime = 0;
    /// Current movement speed; the navigation agent's speed follows it.
    float moveSpeed = 0;
    float recoverHpRate = 0;
    float recoverRate = 0;
    float hitStunRate = 0;
    float furyRate = 0;
    float ceateTrapRate = 0;
    float iceExtraDamage = 0;
    float comboRate = 0;
    /// Set while an extra attack is pending, so no two extra attacks follow each other.
    bool hitCombo = false;
    float doubleBulletRate = 0;
    bool activeCommander = false;
    float resistancePercent = 0;
    /// The base movement speed from which speed buffs are computed.
    float originSpeed = 0;

    /// damage × attack.
    float Damage() const { return damage * attack; }
    /// Restores the combat modifiers and keeps the unit's identity (type, levels, damage, slot, effects,
    /// id, weight, stun count, resistance, isPause). Leaves the navigation agent alone.
    void Reset() override;
    /// originSpeed = moveSpeed = speed; the agent, when there is one, moves at max(moveSpeed, 0).
    void SetOriginSpeed(float speed);
    /// moveSpeed += speed; the agent, when there is one, moves at max(moveSpeed, 0).
    void ChgSpeed(float speed);

private:
    void SyncAgentSpeed();
};

}  // namespace Battle
