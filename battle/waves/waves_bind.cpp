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

void RegisterWaveTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    using Sp = Spawner;
    Class<Sp, engine::Behaviour>(reg, Sp::kTypeName)
        .StaticProperty<[] { return Sp::Instance(); }>("Instance")
        .Field<&Sp::useEnemyId>("useEnemyId")
        .Field<&Sp::battleMode>("BattleMode", kScript | kDebug)
        .Field<&Sp::wave>("wave", kScript | kDebug)
        .Field<&Sp::level>("level", kScript | kDebug)
        .Field<&Sp::isPause>("isPause", kScript | kDebug)
        .Field<&Sp::startSpawnTime>("startSpawnTime", kScript | kDebug)
        .Field<&Sp::gridsGo>("gridsGo", kScript | kDebug)
        .Field<&Sp::egridsGo>("egridsGo", kScript | kDebug)
        .Field<&Sp::spawnPoint>("spawnPoint", kDebug)
        .Property<&Sp::IsPvP>("IsPvP", kScript | kDebug)
        .Property<[](const Sp& s) { return s.enemyHp; }>("EnemyHp", kScript | kDebug)
        .Property<[](const Sp& s) { return s.portals; }>("Portals", kScript | kDebug)
        .Property<[](const Sp& s) { return table::ScriptRow{s.regionDef}; }>("RegionDefine", kScript)
        .Method<&Sp::StartSpawn>("StartSpawn")
        .Method<&Sp::StopSpawn>("StopSpawn")
        .Method<&Sp::ClearData>("ClearData")
        .Method<&Sp::SetEnemyReduceValue>("SetEnemyReduceValue")
        .Method<[](Sp& s, int enemyId, engine::Vector3 at, bool isDropItem, Sp::SpawnedCallback spawned) {
            s.SpawnEnemy(enemyId, at, isDropItem, std::move(spawned));
        }>("SpawnEnemy")
        .Method<[](Sp& s, int enemyId, engine::Vector3 at, bool isDropItem, engine::Vector3 forward,
                   Sp::SpawnedCallback spawned) {
            s.SpawnFormationEnemy(enemyId, at, isDropItem, forward, std::move(spawned));
        }>("SpawnFormationEnemy")
        .Method<&Sp::SpawnShipEnemy>("SpawnShipEnemy");

    Class<Formation, engine::Behaviour>(reg, Formation::kTypeName)
        .Field<&Formation::m_members>("m_members", kScript | kDebug)
        .Field<&Formation::m_moveSpeed>("m_moveSpeed", kScript | kDebug)
        .Field<&Formation::m_serachRange>("m_serachRange", kScript | kDebug)
        .Field<&Formation::m_targetDis>("m_targetDis")
        .Field<&Formation::m_FireDuration>("m_FireDuration")
        .Field<&Formation::m_MoveDuration>("m_MoveDuration")
        .Method<&Formation::Init>("Init")
        .Method<&Formation::IsInFire>("IsInFire")
        .Method<&Formation::GetFormationState>("GetFormationState")
        .Method<&Formation::CaculatePos>("CaculatePos")
        .Method<&Formation::RemoveMember>("RemoveMember");

    Class<waves::SpawnerPoint, engine::Behaviour>(reg, waves::SpawnerPoint::kTypeName)
        .Field<&waves::SpawnerPoint::range>("range")
        .Field<&waves::SpawnerPoint::range_obj>("range_obj");

    using S = ShipSpawnerPoint;
    Class<S, engine::Behaviour>(reg, S::kTypeName)
        .Field<&S::m_target>("m_target")
        .Field<&S::m_haveCreateTroop>("m_haveCreateTroop", kScript | kDebug)
        .Field<&S::m_createShip>("m_createShip", kScript | kDebug)
        .Method<&S::IsFree>("IsFree")
        .Method<&S::SetUnitShip>("SetUnitShip")
        .Method<&S::GetStartPoint>("GetStartPoint")
        .Method<&S::GetTargetPoint>("GetTargetPoint")
        .Method<&S::Reset>("Reset");

    Class<waves::GridPoint, engine::Behaviour>(reg, waves::GridPoint::kTypeName)
        .Field<&waves::GridPoint::radius>("radius")
        .Field<&waves::GridPoint::objPoint>("objPoint")
        .Field<&waves::GridPoint::objText>("objText")
        .Field<&waves::GridPoint::nullstring>("nullstring");

    Class<TurretDefaultRotate, engine::Component>(reg, TurretDefaultRotate::kTypeName)
        .Field<&TurretDefaultRotate::defaultRotate>("defaultRotate");

    Class<DropItem, engine::Component>(reg, DropItem::kTypeName).Field<&DropItem::gold>("gold");

    // bulletSize is internal to the battle: templates and the debugger see it, the scripts do not.
    Class<EliteMonsterData, engine::Component>(reg, EliteMonsterData::kTypeName)
        .Field<&EliteMonsterData::bulletSize>("bulletSize", kTemplate | kDebug);
}

}  // namespace Battle
