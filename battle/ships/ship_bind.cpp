// Script and template view of the landing ships and their sinking. Runs after the death types: the sinking
// names Battle.Dead as its base.
#include "battle/BattleTypes.h"
#include "battle/ships/UnitShip.h"
#include "battle/ships/UnitShipDead.h"
#include "battle/visuals/Dead.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/script/Bind.h"

namespace Battle {

void RegisterShipTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    constexpr uint32_t kLive = kScript | kDebug;  // run-time state, not set by templates

    Class<UnitShip, engine::Behaviour>(reg, UnitShip::kTypeName)
        .Field<&UnitShip::m_speedValue>()
        .Field<&UnitShip::m_intervalDis>()
        .Field<&UnitShip::m_moveTarget>(kLive)
        .Field<&UnitShip::m_state>(kLive)
        .Field<&UnitShip::m_noBomb>()
        .Field<&UnitShip::m_speed>(kLive)
        .Field<&UnitShip::m_ownUnits>(kLive)
        .Field<&UnitShip::m_center>(kDebug)
        .Field<&UnitShip::m_start1>(kDebug)
        .Field<&UnitShip::m_start2>(kDebug)
        .Field<&UnitShip::m_memberParent>(kDebug)
        .Field<&UnitShip::m_loginPoint>(kDebug)
        .Method<&UnitShip::Init>()
        .Method<&UnitShip::DespawnAllMember>();

    Class<UnitShipDead, Dead>(reg, UnitShipDead::kTypeName)
        .Field<&UnitShipDead::DownTime>()
        .Field<&UnitShipDead::m_speed>()
        .Field<&UnitShipDead::m_RotateDegree>()
        .Field<&UnitShipDead::m_downAnim>(kLive)
        .Field<&UnitShipDead::m_timeTemp>(kLive)
        .Method<&UnitShipDead::DoDead>();
}

}  // namespace Battle
