// Script view of the world map's small fleets.
#include "engine/core/GameObject.h"
#include "engine/script/Bind.h"
#include "world/map/WorldMapTypes.h"
#include "world/ship/MinieShipCtrl.h"

namespace world {

void RegisterShipTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using M = MinieShipCtrl;
    Class<M, engine::Behaviour>(reg, M::kTypeName)
        .Method<&M::SetShipModel>("SetShipModel")
        .Method<&M::SetShipModelVisible>("SetShipModelVisible")
        .Method<&M::ResetAllModel>("ResetAllModel")
        .Method<&M::DespawnAll>("DespawnAll");
}

}  // namespace world
