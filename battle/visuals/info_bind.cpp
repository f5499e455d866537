// Script types of the floating monster info, turn clips and camera shake.
#include "battle/BattleTypes.h"
#include "engine/script/TypeRegistry.h"

namespace Battle {

void RegisterMonsterInfoTypes(engine::script::TypeRegistry&) {}

}  // namespace Battle
