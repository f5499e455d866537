// Script view of the world map's small fleets.
#include "engine/core/GameObject.h"
#include "engine/script/Bind.h"
#include "world/map/WorldMapTypes.h"
#include "world/ship/MinieShipCtrl.h"

namespace world {

// Registers the carrier with its four public operations. Slot and PlaceModel are private, so
// scripts change a model through SetShipModel, which loads the pool first; m_modleDic is
// registered with kScript and kDebug.
void RegisterShipTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using M = MinieShipCtrl;
    Class<M, engine::Behaviour>(reg, M::kTypeName)
        .Method<&M::SetShipModel>()
        .Method<&M::SetShipModelVisible>()
        .Method<&M::ResetAllModel>()
        .Method<&M::DespawnAll>()
        .Field<&M::m_modleDic>(kScript | kDebug);
}

}  // namespace world
