// Script types of the barrack registries and the tap-to-aim.
#include "battle/BattleTypes.h"
#include "engine/script/TypeRegistry.h"

namespace Battle {

void RegisterBarrackTypes(engine::script::TypeRegistry&) {}

}  // namespace Battle
