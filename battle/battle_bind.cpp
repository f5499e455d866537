/*
 * Fills one script type registry by running a registration function for each battle area in a
 * fixed sequence, so a later call can build on types that are already entered. A new group whose
 * types derive from others belongs below the calls that register its bases.
 */
#include "battle/BattleTypes.h"

namespace Battle {

void RegisterBattleTypes(engine::script::TypeRegistry& reg) {
    RegisterUnitTypes(reg);
    RegisterAttributeTypes(reg);
    RegisterWeaponTypes(reg);
    RegisterRangedWeaponTypes(reg);
    RegisterProjectileTypes(reg);
    RegisterWeaponKindTypes(reg);
    RegisterAgentTypes(reg);
    RegisterUnitViewTypes(reg);
    RegisterShieldTypes(reg);
    RegisterBuffTypes(reg);
    RegisterWaveTypes(reg);
    RegisterTimerTypes(reg);
    RegisterPoolTypes(reg);
    RegisterBehaviourTypes(reg);
    RegisterRegistryTypes(reg);
    RegisterDeathTypes(reg);
    RegisterMonsterInfoTypes(reg);
    RegisterShipTypes(reg);
    RegisterHazardTypes(reg);
    RegisterBarrackTypes(reg);
    RegisterDefenderTypes(reg);
    // The hero and commander weapons derive from every earlier kind.
    RegisterHeroWeaponTypes(reg);
    RegisterCommanderWeaponTypes(reg);
}

}  // namespace Battle
