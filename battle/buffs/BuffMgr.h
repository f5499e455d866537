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

namespace Battle {

class Unit;

class BuffMgr : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.BuffMgr";

    /// The live buffs, oldest first.
    std::vector<std::shared_ptr<Buff>> buffs;
    /// The unit component of the same object, taken at creation.
    engine::Ref<Unit> host;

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
