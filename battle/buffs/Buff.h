// A live status effect on a unit, owned by the unit's buff manager.
#pragma once

#include <memory>

#include "battle/buffs/BuffArgs.h"
#include "engine/core/Object.h"

namespace Battle {

class BuffMgr;
class Unit;

class Buff {
public:
    /// The request that made the buff.
    std::shared_ptr<BuffArgs> args;
    /// Not owned: it may die or go back to its pool while the buff lives.
    engine::Ref<Unit> caster;
    engine::Ref<BuffMgr> mgr;
    bool isAura = false;
    /// Set once the buff has ended.
    bool isDead = false;

    BuffType type() const { return args ? args->type : BuffType{}; }
};

}  // namespace Battle
