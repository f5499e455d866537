// Script view of the unit behaviour base and the landing ship's behaviour.
#include <any>
#include <string>

#include "battle/BattleTypes.h"
#include "battle/behaviours/BaseBehaviour.h"
#include "battle/behaviours/TroopShipBehaviour.h"
#include "engine/math/Vector.h"
#include "engine/script/Bind.h"

namespace Battle {

void RegisterBehaviourTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    using B = BaseBehaviour;
    Class<B, ResetBehaviour>(reg, B::kTypeName)
        .Field<&B::hitSpeed>("hitSpeed")
        .Field<&B::m_pause>("m_pause", kDebug)
        // A home point from the scripts is kept as a point, so the defender behaviours read it as the
        // barrack's own; any other value is kept as the script value it is.
        .Method<[](B& b, const std::string& key, engine::Vector3 v) { b.SetVariable(key, v); }>("SetVariable")
        .Method<[](B& b, const std::string& key, LuaRef v) { b.SetVariable(key, std::move(v)); }>(
            "SetVariable")
        .Method<&B::DisableBehavior>("DisableBehavior")
        .Method<&B::EnableBehavior>("EnableBehavior")
        .Method<&B::UpdateStun>("UpdateStun")
        .Method<&B::Init>("Init");

    Class<TroopShipBehaviour, BaseBehaviour>(reg, TroopShipBehaviour::kTypeName);
}

}  // namespace Battle
