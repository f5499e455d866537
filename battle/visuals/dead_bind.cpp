// Script types of the death components.
#include "battle/BattleTypes.h"
#include "battle/visuals/Dead.h"
#include "battle/visuals/TowerDead.h"
#include "engine/core/GameObject.h"
#include "engine/script/Bind.h"

namespace Battle {

void RegisterDeathTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    // Registered before the other kinds: they (and the sinking ship) name it as their base.
    Class<Dead, engine::Behaviour>(reg, Dead::kTypeName);

    Class<TowerDead, Dead>(reg, TowerDead::kTypeName).Field<&TowerDead::root>("root");
}

}  // namespace Battle
