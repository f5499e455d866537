// Script types of the burning trap and the area hazards.
#include "battle/BattleTypes.h"
#include "engine/script/TypeRegistry.h"

namespace Battle {

void RegisterHazardTypes(engine::script::TypeRegistry&) {}

}  // namespace Battle
