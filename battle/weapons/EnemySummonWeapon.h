// The summoner of an enemy: no target, no aim; once per firing, at the action moment, it calls up `count`
// enemies of one kind at a point ahead of the host.
#pragma once

#include "battle/weapons/TargetlessWeapon.h"

namespace Battle {

class EnemySummonWeapon : public TargetlessWeapon {
public:
    static constexpr const char* kTypeName = "Battle.EnemySummonWeapon";

    /// The Enemy table row of the summoned kind, how many come per firing, and how far ahead of the host
    /// they appear (template values).
    int enemyId = 0;
    int count = 0;
    float offsetForward = 0;
    /// The summons of the current firing have been called.
    bool summoned = false;

    /// `count` (at most Spawner::kMaxEntryCount, as for a wave's entry) full enemy spawns (no drop, no
    /// callback) at host + forward × offsetForward, once the kind's pool is loaded; the cooldown counts from
    /// here. Nothing comes when the template does not load or the weapon or its host is gone by then
    /// (logged); `summoned` is set either way.
    virtual void Summon();

    enum : uint32_t { kWarnSummonCount = 1u << 16 };

protected:
    bool& Acted() override { return summoned; }
    void Act() override { Summon(); }
};

}  // namespace Battle
