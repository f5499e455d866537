#include "battle/units/UnitId.h"

#include "battle/units/Unit.h"

namespace Battle {

UnitId::UnitId(Unit* u, int64_t id) : uid(id), unit(u) {}

bool UnitId::IsDead() const {
    if (isDead) return true;
    const Unit* u = unit.Get();
    return u == nullptr || u->unitId.get() != this;
}

}  // namespace Battle
