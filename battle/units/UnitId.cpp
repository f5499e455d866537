/*
 * Resolves a unit handle, caching the raw pointer until the engine's change count moves, and
 * treats a handle the unit has since replaced as dead.
 */
#include "battle/units/UnitId.h"

#include "battle/units/Unit.h"

namespace Battle {

UnitId::UnitId(Unit* u, int64_t id)
    : unit(u), uid(id), m_unit(unit.Get()), m_seen(engine::Object::ChangeCount()) {}

Unit* UnitId::ResolveUnit() const {
    m_unit = unit.Get();
    m_seen = engine::Object::ChangeCount();
    return m_unit;
}

bool UnitId::IsDead() const {
    if (isDead) return true;
    const Unit* u = GetUnit();
    return u == nullptr || u->unitId.get() != this;
}

}  // namespace Battle
