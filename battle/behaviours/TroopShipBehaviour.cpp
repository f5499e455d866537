/*
 * The ship component found at creation supplies both the sailing state and the velocity; each
 * frame this code reads them afresh and shifts its own transform, so it keeps no motion state
 * itself.
 */
#include "battle/behaviours/TroopShipBehaviour.h"

#include "battle/buffs/BuffMgr.h"
#include "battle/ships/UnitShip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

void TroopShipBehaviour::Awake_Behaviour() {
    m_ship = GetComponent<UnitShip>();
}

void TroopShipBehaviour::Update_Behaviour() {
    if (const BuffMgr* buffs = m_buffMgr.Get(); buffs && buffs->CheckIsInDiff()) return;
    const UnitShip* ship = m_ship.Get();
    if (!ship || ship->m_state != 1) return;
    transform()->SetPosition(transform()->position() + ship->m_speed * engine::Time::deltaTime());
}

}  // namespace Battle
