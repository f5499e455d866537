// Script types of the landing ships and their slots.
#include "battle/BattleTypes.h"
#include "engine/script/TypeRegistry.h"

namespace Battle {

void RegisterShipTypes(engine::script::TypeRegistry&) {}

}  // namespace Battle
