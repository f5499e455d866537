// The landing ship's behaviour: it pushes the ship across the sea while the ship sails.
#pragma once

#include "battle/behaviours/BaseBehaviour.h"
#include "engine/core/Object.h"

namespace Battle {

class UnitShip;

class TroopShipBehaviour : public BaseBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.TroopShipBehaviour";

    /// The ship on the same object, looked up at creation.
    engine::Ref<UnitShip> m_ship;

protected:
    void Awake_Behaviour() override;
    /// While sailing (state 1) and neither stunned nor frozen, the ship moves by its velocity × frame time.
    void Update_Behaviour() override;
};

}  // namespace Battle
