// The aura carrier: a walking enemy that, every fireRate seconds, gives the ground enemies around it (those
// without an aura of their own, itself included) one aura buff that is refreshed rather than stacked. Only
// a ranged aura carrier fights and walks; one that is not ranged keeps its place and pulses.
#pragma once

#include <memory>

#include "battle/behaviours/LandSingleFireMoveBehaviour.h"
#include "battle/buffs/BuffType.h"

namespace Battle {

class BuffArgs;

class LandAuraBehaviour : public LandSingleFireMoveBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.LandAuraBehaviour";

    /// Seconds between two pulses. Default 1.
    float fireRate = 1;
    /// Seconds each aura buff lasts. Default 1.2.
    float duration = 1.2f;
    BuffType buffType = BuffType::AddDamagePercent;
    /// Radius of the aura (horizontal). Default 5.
    float range = 5;
    /// Tick interval of the aura buff, seconds. Default 2.
    float auraFrequence = 2;
    /// The buff's value; a Shield or Heal aura is scaled by the level's enemy hit-point factor. Default 2.
    float value = 2;
    /// Seconds since the last pulse.
    float time = 0;
    /// The one request every pulse hands out, built at creation.
    std::shared_ptr<BuffArgs> buffArgs;

    /// One frame of the aura clock; a pulse when it reaches fireRate.
    void CheckAura();

protected:
    void Awake_Behaviour() override;
    void Update_Behaviour() override;
    void Disable_Behaviour() override { time = 0; }
    /// The melee weapon its enable step prepares is never used.
    bool FightsInMelee() const override { return false; }
};

}  // namespace Battle
