// The explicit list of the battle's script-visible types. Each module declares its types in its *_bind.cpp;
// start-up (and each test) calls the functions it needs after the engine's, in this order.
#pragma once

namespace engine::script {
class TypeRegistry;
}

namespace Battle {

void RegisterUnitTypes(engine::script::TypeRegistry& reg);          ///< battle/units/units_bind.cpp
void RegisterAttributeTypes(engine::script::TypeRegistry& reg);     ///< battle/attributes/attributes_bind.cpp
void RegisterWeaponTypes(engine::script::TypeRegistry& reg);        ///< battle/weapons/weapons_bind.cpp
void RegisterRangedWeaponTypes(engine::script::TypeRegistry& reg);  ///< battle/weapons/ranged_bind.cpp
void RegisterHeroWeaponTypes(engine::script::TypeRegistry& reg);    ///< battle/weapons/hero_bind.cpp
void RegisterCommanderWeaponTypes(engine::script::TypeRegistry& reg);  ///< battle/weapons/commander_bind.cpp
void RegisterProjectileTypes(engine::script::TypeRegistry& reg);  ///< battle/projectiles/projectiles_bind.cpp
void RegisterWeaponKindTypes(engine::script::TypeRegistry& reg);  ///< battle/weapons/weaponkinds_bind.cpp
void RegisterAgentTypes(engine::script::TypeRegistry& reg);       ///< battle/agent/agent_bind.cpp
void RegisterUnitViewTypes(engine::script::TypeRegistry& reg);    ///< battle/visuals/unitview_bind.cpp
void RegisterShieldTypes(engine::script::TypeRegistry& reg);      ///< battle/shields/shields_bind.cpp
void RegisterBuffTypes(engine::script::TypeRegistry& reg);        ///< battle/buffs/buffs_bind.cpp
void RegisterWaveTypes(engine::script::TypeRegistry& reg);        ///< battle/waves/waves_bind.cpp
void RegisterTimerTypes(engine::script::TypeRegistry& reg);       ///< battle/timer/timer_bind.cpp
void RegisterPoolTypes(engine::script::TypeRegistry& reg);        ///< battle/pool/pool_bind.cpp
void RegisterBehaviourTypes(engine::script::TypeRegistry& reg);   ///< battle/behaviours/behaviours_bind.cpp
void RegisterRegistryTypes(engine::script::TypeRegistry& reg);    ///< battle/units/UnitMgr_bind.cpp
void RegisterDeathTypes(engine::script::TypeRegistry& reg);       ///< battle/visuals/dead_bind.cpp
void RegisterMonsterInfoTypes(engine::script::TypeRegistry& reg);  ///< battle/visuals/info_bind.cpp
void RegisterShipTypes(engine::script::TypeRegistry& reg);         ///< battle/ships/ship_bind.cpp
void RegisterHazardTypes(engine::script::TypeRegistry& reg);       ///< battle/hazards/hazards_bind.cpp
void RegisterBarrackTypes(engine::script::TypeRegistry& reg);      ///< battle/barrack/barrack_bind.cpp
void RegisterDefenderTypes(engine::script::TypeRegistry& reg);     ///< battle/behaviours/defenders_bind.cpp

/// Every battle type, in dependency order. The engine's types must be registered first.
void RegisterBattleTypes(engine::script::TypeRegistry& reg);

}  // namespace Battle
