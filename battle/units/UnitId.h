// The handle by which all battle code names a unit. The registry gives a unit a fresh handle each time it
// registers it, so a handle kept from an earlier life of a pooled object reads as dead.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"

namespace Battle {

class Unit;

/// A plain object with reference identity, shared as std::shared_ptr<UnitId>; never copied by value, and
/// lists of handles compare by identity.
class UnitId {
public:
    explicit UnitId(Unit* unit, int64_t uid = 0);
    UnitId(const UnitId&) = delete;
    UnitId& operator=(const UnitId&) = delete;

    /// Set by the registry when it removes or kills the unit.
    bool isDead = false;
    /// The unit it names. Reads null once the unit's object is destroyed, which also makes the handle dead.
    const engine::Ref<Unit> unit;
    /// The registry's running number given at registration (1 for a battle root's first unit); 0 for a handle
    /// made before any registration.
    int64_t uid = 0;

    /// unit.Get(), remembered while no object is destroyed (engine::Object::ChangeCount): a hit reads it
    /// without going to the handle table.
    Unit* GetUnit() const { return m_seen == engine::Object::ChangeCount() ? m_unit : ResolveUnit(); }
    /// True when `isDead` is set, when the unit is gone, or when the unit's current handle is another one.
    bool IsDead() const;
    void SetIsDead(bool value) { isDead = value; }

private:
    Unit* ResolveUnit() const;

    mutable Unit* m_unit = nullptr;
    mutable uint64_t m_seen = 0;
};

}  // namespace Battle
