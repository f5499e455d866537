#include "battle/shields/TowerForceField.h"

#include <string>

#include "battle/agent/BattleAgent.h"
#include "battle/rules/BattleModes.h"
#include "battle/units/TableLookup.h"
#include "battle/units/Unit.h"
#include "config/tables/TableRows.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Battle {

namespace {
/// Common.ShieldRate, or 0 (logged once) when the tables or the row are missing or the rate is not positive.
float ShieldRate() {
    const table::CommonDefine* common = TableLookup::Common();
    if (!common) return 0;
    const float rate = common->ShieldRate;
    if (!(rate > 0)) {
        TableLookup::LogOnce("battle: Common.ShieldRate " + std::to_string(rate) +
                             " is not a positive number of seconds; the force field does not regenerate");
        return 0;
    }
    return rate;
}

}  // namespace

void TowerForceField::Awake() {
    unit = GetComponent<Unit>();
}

void TowerForceField::Reset() {
    forceFieldSkill = 0;
    forceFieldRegenSpeed = 0;
    forceFieldMax = 0;
}

void TowerForceField::Update() {
    // Without a battle (no spawner) the idle rule holds.
    if (BattleModes::kIdleOrEditing.Has(BattleModes::Current()) || !(forceFieldRegenSpeed > 0)) return;
    const float rate = ShieldRate();
    if (rate <= 0) return;
    t += engine::Time::deltaTime();
    if (t < rate) return;
    if (BattleAgent* agent = BattleAgent::Instance()) {
        const Unit* u = unit.Get();
        agent->DispatchShieldChange(u ? u->unitTeam : UnitTeam::None, rate * forceFieldRegenSpeed / 10);
    }
    t = 0;
}

}  // namespace Battle
