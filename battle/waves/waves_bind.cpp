// Script and template view of the spawner (battle state, wave start and enemy set-up), formations, the
// layout markers, the ship slots and the enemy records.
#include "battle/BattleTypes.h"
#include "battle/units/Unit.h"
#include "battle/waves/DropItem.h"
#include "battle/waves/EliteMonsterData.h"
#include "battle/waves/Formation.h"
#include "battle/waves/GridPoint.h"
#include "battle/waves/ShipSpawnerPoint.h"
#include "battle/waves/Spawner.h"
#include "battle/waves/SpawnerPoint.h"
#include "battle/waves/TurretDefaultRotate.h"
#include "config/tables/TableScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/script/Bind.h"

namespace Battle {

// Binds each type under its own kTypeName; the second template argument is the engine base it is
// registered over. The flags decide who sees a member: kScript the scripts, kDebug the debugger,
// kTemplate the templates. A member marked kScript | kDebug is therefore battle state that a
// template cannot set, while a member without flags gets the binding's default visibility. When
// adding a member, choose the flags on purpose, because leaving them out is also a choice.
void RegisterWaveTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    using Sp = Spawner;
    // A string argument fixes the bound name, as with "BattleMode" for battleMode; the lambda
    // getters need one because they have no member name to take. Those getters return by value, so
    // a reader gets a copy of enemyHp or portals, and regionDef goes out wrapped in a
    // table::ScriptRow. spawnPoint is kDebug alone, so neither scripts nor templates reach it.
    Class<Sp, engine::Behaviour>(reg, Sp::kTypeName)
        .StaticProperty<&Sp::Instance>()
        .Field<&Sp::useEnemyId>()
        .Field<&Sp::battleMode>("BattleMode", kScript | kDebug)
        .Field<&Sp::wave>(kScript | kDebug)
        .Field<&Sp::level>(kScript | kDebug)
        .Field<&Sp::isPause>(kScript | kDebug)
        .Field<&Sp::startSpawnTime>(kScript | kDebug)
        .Field<&Sp::gridsGo>(kScript | kDebug)
        .Field<&Sp::egridsGo>(kScript | kDebug)
        .Field<&Sp::spawnPoint>(kDebug)
        .Property<&Sp::IsPvP>(kScript | kDebug)
        .Property<[](const Sp& s) { return s.enemyHp; }>("EnemyHp", kScript | kDebug)
        .Property<[](const Sp& s) { return s.portals; }>("Portals", kScript | kDebug)
        .Property<[](const Sp& s) { return table::ScriptRow{s.regionDef}; }>("RegionDefine", kScript)
        .Method<&Sp::StartSpawn>()
        .Method<&Sp::StopSpawn>()
        .Method<&Sp::ClearData>()
        .Method<&Sp::SetEnemyReduceValue>()
        .Method<[](Sp& s, int enemyId, engine::Vector3 at, bool isDropItem, Sp::SpawnedCallback spawned) {
            // The lambda returns nothing, so a script learns of the new enemy through the callback
            // and not from the call. The callback arrives by value and is moved on to spare a
            // second copy.
            s.SpawnEnemy(enemyId, at, isDropItem, std::move(spawned));
        }>("SpawnEnemy")
        .Method<[](Sp& s, int enemyId, engine::Vector3 at, bool isDropItem, engine::Vector3 forward,
                   Sp::SpawnedCallback spawned) {
            // Here forward stands before the callback: the fourth script argument is a direction,
            // whereas in SpawnEnemy it is the callback.
            s.SpawnFormationEnemy(enemyId, at, isDropItem, forward, std::move(spawned));
        }>("SpawnFormationEnemy")
        .Method<&Sp::SpawnShipEnemy>();

    // No name strings are passed, so the names follow the C++ spelling, and renaming a member here
    // changes what scripts must write.
    Class<Formation, engine::Behaviour>(reg, Formation::kTypeName)
        .Field<&Formation::m_members>(kScript | kDebug)
        .Field<&Formation::m_moveSpeed>(kScript | kDebug)
        .Field<&Formation::m_serachRange>(kScript | kDebug)
        .Field<&Formation::m_targetDis>()
        .Field<&Formation::m_FireDuration>()
        .Field<&Formation::m_MoveDuration>()
        .Method<&Formation::Init>()
        .Method<&Formation::IsInFire>()
        .Method<&Formation::GetFormationState>()
        .Method<&Formation::CaculatePos>()
        .Method<&Formation::RemoveMember>();

    Class<waves::SpawnerPoint, engine::Behaviour>(reg, waves::SpawnerPoint::kTypeName)
        .Field<&waves::SpawnerPoint::range>()
        .Field<&waves::SpawnerPoint::range_obj>();

    using S = ShipSpawnerPoint;
    // m_haveCreateTroop and m_createShip leave out kTemplate, unlike m_target, which takes the
    // default visibility.
    Class<S, engine::Behaviour>(reg, S::kTypeName)
        .Field<&S::m_target>()
        .Field<&S::m_haveCreateTroop>(kScript | kDebug)
        .Field<&S::m_createShip>(kScript | kDebug)
        .Method<&S::IsFree>()
        .Method<&S::SetUnitShip>()
        .Method<&S::GetStartPoint>()
        .Method<&S::GetTargetPoint>()
        .Method<&S::Reset>();

    Class<waves::GridPoint, engine::Behaviour>(reg, waves::GridPoint::kTypeName)
        .Field<&waves::GridPoint::radius>()
        .Field<&waves::GridPoint::objPoint>()
        .Field<&waves::GridPoint::objText>()
        .Field<&waves::GridPoint::nullstring>();

    // This type and the two below it are registered over engine::Component instead of
    // engine::Behaviour and expose a single field each, with no methods.
    Class<TurretDefaultRotate, engine::Component>(reg, TurretDefaultRotate::kTypeName)
        .Field<&TurretDefaultRotate::defaultRotate>();

    Class<DropItem, engine::Component>(reg, DropItem::kTypeName).Field<&DropItem::gold>();

    // bulletSize is internal to the battle: templates and the debugger see it, the scripts do not.
    Class<EliteMonsterData, engine::Component>(reg, EliteMonsterData::kTypeName)
        .Field<&EliteMonsterData::bulletSize>(kTemplate | kDebug);
}

}  // namespace Battle
