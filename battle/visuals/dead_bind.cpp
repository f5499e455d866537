// Script types of the death components.
#include "battle/BattleTypes.h"
#include "engine/script/TypeRegistry.h"

namespace Battle {

void RegisterDeathTypes(engine::script::TypeRegistry&) {}

}  // namespace Battle
