// The per-unit buff manager: every status effect of the battle is requested through AddBuff.
//
// What lives here now is what the unit and formation code needs: the live list, requests from the BuffEffect
// table, removal and the end of every buff when the unit leaves. Admission, stacking and the effects of each
// type build on these members.
#pragma once

#include <memory>
#include <vector>

#include "battle/buffs/Buff.h"
#include "battle/buffs/BuffArgs.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace Battle {

class Unit;

class BuffMgr : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.BuffMgr";

    /// The live buffs, oldest first.
    std::vector<std::shared_ptr<Buff>> buffs;
    /// Live Stun buffs whose start action ran.
    int stun = 0;
    /// Live Frozen buffs whose start action ran.
    int frozen = 0;
    /// The caster of the live Blackhole buff; the unit's behaviour pulls the host toward it while set.
    engine::Ref<Unit> blackholeSource;
    /// The unit component of the same object, taken at creation.
    engine::Ref<Unit> host;
    /// 0 none, 1 light knock-back live, 2 heavy knock-back live.
    int hitBackState = 0;
    /// The push vector of the live knock-back.
    engine::Vector3 hitBackForward;

    /// Stunned or frozen: stun or frozen above 0.
    bool CheckIsInDiff() const { return stun > 0 || frozen > 0; }

    /// Adds the request to the unit; answers the live buff, or none when refused.
    std::shared_ptr<Buff> AddBuff(std::shared_ptr<BuffArgs> buffArgs, Unit* caster, bool isAura);
    /// The request of a BuffEffect row for `target`, or none (logged once) when the row is missing or its
    /// EffectPara holds fewer than two numbers.
    static std::shared_ptr<BuffArgs> CreateBuffArgsByBuffEffect(int effectID, Unit* target);
    /// The row's request for this unit, added with `caster`, not as aura.
    std::shared_ptr<Buff> AddBuffByBuffEffect(int buffEffectID, Unit* caster);
    /// Ends the buff now; nothing when it is already dead or not this manager's.
    void RemoveBuff(const std::shared_ptr<Buff>& buff);
    bool HasBuff(BuffType buffType) const;
    /// The oldest live buff of the type, or none.
    std::shared_ptr<Buff> GetBuff(BuffType buffType) const;

protected:
    void Awake() override;
    /// Every buff ends when the unit is disabled (despawned).
    void OnDisable() override;
};

}  // namespace Battle
