/*
 * Turns one wave's table rows into running routines and finished enemies. StartSpawn clears the
 * previous wave, picks the rows by battle mode, stores the multipliers and starts the routines. An
 * ordinary or formation enemy is requested in BeginEnemySpawn and set up in FinishEnemySpawn once
 * the pool delivers it; SpawnShipEnemy does a shorter set-up at once. Both paths read the shared
 * enemyHp, enemyAtk, enemyGold, battleMode and reductions at set-up time, so StartSpawn and
 * SetEnemyReduceValue have to run before the enemies they are meant to affect.
 */
#include "battle/waves/Spawner.h"

#include <cmath>
#include <limits>
#include <string>

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/behaviours/BaseBehaviour.h"
#include "battle/pool/EzPool.h"
#include "battle/rules/BattleModes.h"
#include "battle/shields/Shield.h"
#include "battle/units/BattleLog.h"
#include "battle/units/Health.h"
#include "battle/units/TableLookup.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/visuals/UIMonsterInfo.h"
#include "battle/waves/DropItem.h"
#include "battle/waves/EliteMonsterData.h"
#include "battle/waves/ShipSpawnerPoint.h"
#include "battle/waves/SpawnerPoint.h"
#include "battle/weapons/Weapon.h"
#include "config/tables/TableRows.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

namespace Battle {

namespace {

// Joins level and wave into one row id: level 12, wave 3 gives 1203. The ids stay distinct while
// the wave is below 100; level 12, wave 100 gives 1300, the same as level 13, wave 0.
int GroupId(int pveId, int curWave) {
    // Wraps like the level number rather than overflowing.
    return static_cast<int>(static_cast<unsigned>(pveId) * 100u + static_cast<unsigned>(curWave));
}

// The lists and multipliers a start takes from its rows.
struct WaveRows {
    // These point into the table rows and hold for the length of StartSpawn; a null pointer means
    // that the wave has no such list.
    const std::vector<float>* troops = nullptr;
    const std::vector<float>* armGroup = nullptr;
    const std::vector<float>* ships = nullptr;
    const std::vector<float>* elite = nullptr;
};

template <class Row>
void TakeExtras(const Row& row, WaveRows& w) {
    w.armGroup = &row.ArmGroup;
    w.ships = &row.Ships;
    // Stays null for an empty list, because StartSpawn starts the elite routine whenever the
    // pointer is set. The other two lists need no such test: an empty one yields zero records and
    // so no routine.
    if (!row.EliteMonster.empty()) w.elite = &row.EliteMonster;
}

}  // namespace

void Spawner::Awake() {
    BattleService::Awake();
    randomTmep.reserve(10);
}

void Spawner::Start() {
    Registry();
}

UnitMgr* Spawner::Registry() {
    // Looked up again whenever the reference reads null, so a call made before Start works as
    // well. The result can still be null, and callers have to test it.
    if (!unitMgr.Get())
        if (engine::GameObject* go = gameObject()) unitMgr = go->GetComponent<UnitMgr>();
    return unitMgr.Get();
}

bool Spawner::IsPvP() const {
    return BattleModes::kPvP.Has(battleMode);
}

// ---- the scripts' operations ----

void Spawner::ClearData() {
    if (BattleAgent* agent = BattleAgent::Instance()) {
        agent->friendDamages.clear();
        agent->enemyDamages.clear();
    }
}

void Spawner::SetEnemyReduceValue(float reduceHp, float reduceAttack, float killHp, float reload) {
    // Judges the values one by one: a refused value leaves its own field as it was and does not
    // hold back the others.
    auto take = [](float& field, float v, const char* name) {
        if (std::isfinite(v)) {
            field = v;
            return;
        }
        BattleLog::Warn(std::string("Spawner.SetEnemyReduceValue: ") + name + " " + std::to_string(v) +
                        " is not a number; the previous value stays");
    };
    take(reduceEnemyHp, reduceHp, "reduceHp");
    take(reduceEnemyAttack, reduceAttack, "reduceAttack");
    take(killEnemyHp, killHp, "killHp");
    // At -1 the divisor 1 + enemyReload would be 0, and below that negative. Values between -1 and
    // 0 are accepted and slow the weapons: -0.5 turns an interval of 2 into 4. Infinities and NaN
    // are left to take, which refuses them with its own message.
    if (std::isfinite(reload) && reload <= -1) {
        // Weapons divide their reload and fire intervals by 1 + enemyReload.
        BattleLog::Warn("Spawner.SetEnemyReduceValue: enemyReload " + std::to_string(reload) +
                        " would stop or reverse the enemies' weapons; the previous value stays");
        return;
    }
    take(enemyReload, reload, "enemyReload");
}

void Spawner::StopSpawn() {
    // Ends the routines, but not a pool request already made: its callback does not depend on
    // them, and the enemy is still set up when it arrives.
    StopAllRoutines();
}

void Spawner::FindSpawnPoints() {
    auto collect = [](const char* name, std::vector<engine::Ref<waves::SpawnerPoint>>& out) {
        // Emptied before the search, so a scene without the holder leaves no points from the scene
        // before.
        out.clear();
        engine::GameObject* holder = engine::GameObject::Find(name);
        if (!holder) return;
        std::vector<waves::SpawnerPoint*> found;
        holder->GetComponentsInChildren<waves::SpawnerPoint>(found, false);
        for (waves::SpawnerPoint* p : found) {
            engine::Transform* t = p->transform();
            const engine::Vector3 at = t->position();
            // Moves the point itself down to height 0, so whoever reads its position later gets a
            // ground position.
            t->SetPosition({at.x, 0, at.z});
            out.emplace_back(p);
        }
    };
    collect("Spawner", randomSpawnPositions);
    collect("Spawner2", fixedSpawnPositions);

    shipSpawnPositions.clear();
    if (engine::GameObject* holder = engine::GameObject::Find("ShipSpawer")) {
        std::vector<ShipSpawnerPoint*> found;
        holder->GetComponentsInChildren<ShipSpawnerPoint>(found, false);
        for (ShipSpawnerPoint* slot : found) {
            // A slot still held by a ship of the previous wave is made free for this one.
            slot->Reset();
            shipSpawnPositions.emplace_back(slot);
        }
    }
}

// Splits the flat list into records of one enemy id and six growth values, which SetEnemeyAttr
// reads in Boss mode. With 15 values, 14 are whole: two enemies are stored and the last value is
// dropped with a warning.
void Spawner::BuildBossParams(const std::vector<float>& params, int bossId) {
    bossParams.clear();
    const size_t whole = params.size() / BossParaCount * BossParaCount;
    if (whole != params.size())
        BattleLog::Warn("Spawner: Boss " + std::to_string(bossId) + " Params holds " +
                        std::to_string(params.size()) + " values, not a multiple of 7; the last " +
                        std::to_string(params.size() - whole) + " are ignored");
    for (size_t i = 0; i < whole; i += BossParaCount) {
        const int enemyId = Util::ToInt(params[i]);
        std::vector<float> growth(params.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                  params.begin() + static_cast<std::ptrdiff_t>(i) + BossParaCount);
        // emplace does not overwrite an existing key, which is what lets the first entry win.
        if (!bossParams.emplace(enemyId, std::move(growth)).second)
            BattleLog::Warn("Spawner: Boss " + std::to_string(bossId) + " Params names enemy " +
                            std::to_string(enemyId) + " twice; the first entry counts");
    }
}

void Spawner::StartSpawn(BattleMode bm, int pveId, int curWave) {
    // Numbers this start, so that the preload callback further down can tell whether it still
    // belongs to the current one.
    const unsigned start = ++m_startCount;
    isPause = false;
    startSpawnTime = engine::Time::time();
    // An endless battle runs wave after wave on one tally.
    if (battleMode != BattleMode::EndLessBattle) ClearData();

    FindSpawnPoints();
    // The old routines stop before the enemies are killed; the other way round, one of them could
    // still add an enemy to the cleared field.
    StopAllRoutines();
    if (UnitMgr* mgr = Registry()) mgr->KillAllEnemies();
    gridsGo = engine::GameObject::Find("grids");
    egridsGo = engine::GameObject::Find("egrids");

    // ClimbTower pays its gold without a Region row, so none is looked up for it. With level 0
    // too, the row found by an earlier start stays.
    if (bm != BattleMode::ClimbTower && pveId != 0) regionDef = TableLookup::Region(pveId);
    wave = curWave;
    battleMode = bm;
    level = GroupId(pveId, curWave);

    const int groupId = GroupId(pveId, curWave);
    WaveRows rows;
    // Used as "return stopHere(...)", which logs and leaves StartSpawn. By then the previous wave
    // is cleared and mode, wave and level are stored, but the start event has not gone out and no
    // routine runs.
    auto stopHere = [&](const char* why) {
        BattleLog::Error("Spawner.StartSpawn(" + std::to_string(static_cast<int>(bm)) + ", " +
                         std::to_string(pveId) + ", " + std::to_string(curWave) + "): " + why +
                         "; no wave starts");
    };
    // Generic because the row types differ and merely share the two field names.
    auto multipliers = [this](const auto& row) {
        enemyAtk = row.EnemyAtk;
        enemyHp = row.EnemyHP;
    };
    switch (bm) {
        case BattleMode::Idle: {
            const auto* row = TableLookup::EnemyGroup(groupId);
            if (!row) return stopHere("no EnemyGroup row");
            const table::CommonDefine* common = TableLookup::Common();
            if (!common) return stopHere("no Common row");
            // The idle battle takes its troops from the Common row and just the multipliers from
            // the wave's own row. enemyGold is left alone, as DropGold pays nothing in this mode.
            rows.troops = &common->IdlegGroups;
            multipliers(*row);
            break;
        }
        case BattleMode::Challenge:
        case BattleMode::GuildBattlePVE: {
            const auto* row = TableLookup::EnemyGroup(groupId);
            if (!row) return stopHere("no EnemyGroup row");
            rows.troops = &row->Troops;
            TakeExtras(*row, rows);
            multipliers(*row);
            // The divisor in DropGold: an enemy is paid its own Gold as a share of this figure.
            enemyGold = static_cast<float>(row->Gold);
            break;
        }
        case BattleMode::Develop: {
            const auto* row = TableLookup::EnemyGroupChallenge(groupId);
            if (!row) return stopHere("no EnemyGroupChallenge row");
            rows.troops = &row->Troops;
            multipliers(*row);
            enemyGold = static_cast<float>(row->Gold);
            break;
        }
        case BattleMode::Rob: {
            const auto* row = TableLookup::EnemyGroupRob(pveId);
            if (!row) return stopHere("no EnemyGroupRob row");
            rows.troops = &row->Troops;
            TakeExtras(*row, rows);
            multipliers(*row);
            enemyGold = static_cast<float>(row->Gold);
            break;
        }
        case BattleMode::Boss: {
            // Two keys are at work here: the wave number picks the Boss row with its troops and
            // growth values, while the level picks the row that supplies multipliers and gold.
            const auto* boss = TableLookup::Boss(curWave);
            if (!boss) return stopHere("no Boss row");
            const auto* rob = TableLookup::EnemyGroupRob(pveId);
            if (!rob) return stopHere("no EnemyGroupRob row");
            rows.troops = &boss->Troops;
            multipliers(*rob);
            enemyGold = static_cast<float>(rob->Gold);
            BuildBossParams(boss->Params, curWave);
            break;
        }
        case BattleMode::ClimbTower: {
            const auto* row = TableLookup::EnemyGroupPortal(pveId);
            if (!row) return stopHere("no EnemyGroupPortal row");
            rows.troops = &row->Troops;
            TakeExtras(*row, rows);
            multipliers(*row);
            enemyGold = static_cast<float>(row->Gold);
            break;
        }
        case BattleMode::BattleCollect: {
            // Only the three pillage grades have rows; any other level brings no wave (not an error).
            auto take = [&](const auto* row) {
                if (!row) return false;
                rows.troops = &row->Troops;
                TakeExtras(*row, rows);
                multipliers(*row);
                return true;
            };
            // Starts as true so that a level outside 1 to 3 passes with empty lists: the start
            // event still goes out, but no group routine follows. Missing tables are tested first,
            // since for such a level no lookup would reveal them.
            bool found = true;
            if (!TableLookup::Tables()) {
                found = false;
            } else if (pveId == 1) {
                found = take(TableLookup::EnemyGroupPillage1(curWave));
            } else if (pveId == 2) {
                found = take(TableLookup::EnemyGroupPillage2(curWave));
            } else if (pveId == 3) {
                found = take(TableLookup::EnemyGroupPillage3(curWave));
            }
            if (!found) return stopHere("no pillage row");
            break;
        }
        case BattleMode::EndLessBattle: {
            const auto* row = TableLookup::EnemyGroupEndless(pveId);
            if (!row) return stopHere("no EnemyGroupEndless row");
            const auto* add = TableLookup::EnemyGroupEndlessAdd(curWave);
            if (!add) return stopHere("no EnemyGroupEndlessAdd row");
            rows.troops = &row->Troops;
            TakeExtras(*row, rows);
            // The level's multipliers are scaled by the wave's DiffAdd: EnemyHP 2 with DiffAdd 1.5
            // gives 3. They are computed afresh from the row, so the growth does not pile up from
            // one wave to the next.
            enemyAtk = row->EnemyAtk * add->DiffAdd;
            enemyHp = row->EnemyHP * add->DiffAdd;
            break;
        }
        default:
            break;
    }

    if (BattleAgent* agent = BattleAgent::Instance()) agent->DispatchChallengeStart();

    // The routines take copies: a table reload must not pull the lists from under a running wave.
    static const std::vector<float> kNone;
    const std::vector<float> troops = rows.troops ? *rows.troops : kNone;
    const std::vector<float> ships = rows.ships ? *rows.ships : kNone;
    const std::vector<float> elite = rows.elite ? *rows.elite : kNone;
    const engine::Ref<Spawner> self(this);
    // The portals wait for this callback; the group routines started below do not.
    EzPool::PreLoadPool(
        std::vector<std::string>{"darkportal1", "formation"},
        [self, start, troops, ships, elite](bool) {
            Spawner* s = self.Get();
            if (!s || s->m_startCount != start) return;  // a later start set its own portals up
            s->InitPortals(troops, ships, elite);
        },
        true);

    // Emptied before the new routines start, so entries left by the stopped wave cannot hold back
    // BeginCheckGameWin.
    groups.clear();
    // Whole records are counted, so an incomplete one at the end of the list starts no routine.
    for (int g = 0; g < static_cast<int>(troops.size() / TroopParaCount); ++g)
        StartRoutine(SpawnGroup(troops, g));
    // The mode has the last word: outside kWaveExtras these lists are ignored even when the row
    // fills them.
    if (!BattleModes::kWaveExtras.Has(bm)) return;
    if (rows.armGroup)
        for (int i = 0; i < static_cast<int>(rows.armGroup->size() / ArmGroupParaCount); ++i)
            StartRoutine(SpawnArmGroup(*rows.armGroup, i));
    for (int i = 0; i < static_cast<int>(ships.size() / ShipParaCount); ++i)
        StartRoutine(StartSpawnShip(ships, i));
    // Unlike the other lists, which get a routine per record, this one goes whole to a single
    // routine.
    if (rows.elite) StartRoutine(SpawnEliteMonster(elite));
}

void Spawner::BeginCheckGameWin() {
    // The win check does not begin while a group is still listed, and an idle battle does not get
    // one at all.
    if (!groups.empty() || battleMode == BattleMode::Idle) return;
    if (UnitMgr* mgr = Registry()) mgr->StartCheckGameWin();
}

// ---- enemy set-up ----

void Spawner::SpawnEnemy(int enemyId, engine::Vector3 spawnPosition, bool isDropItem,
                         SpawnedCallback spawned) {
    BeginEnemySpawn(enemyId, spawnPosition, isDropItem, SetUpPath::Enemy, {}, std::move(spawned));
}

void Spawner::SpawnFormationEnemy(int enemyId, engine::Vector3 spawnPosition, bool isDropItem,
                                  engine::Vector3 forward, SpawnedCallback spawned) {
    BeginEnemySpawn(enemyId, spawnPosition, isDropItem, SetUpPath::Formation, forward, std::move(spawned));
}

// The answer true means that the row exists and the request went out, not that an enemy stands on
// the field. If the pool delivers nothing, that is logged and the spawned callback is not called.
bool Spawner::BeginEnemySpawn(int enemyId, engine::Vector3 spawnPosition, bool isDropItem, SetUpPath path,
                              engine::Vector3 forward, SpawnedCallback spawned) {
    const table::EnemyDefine* row = TableLookup::Enemy(enemyId);
    if (!row) return false;
    const engine::Ref<Spawner> self(this);
    // Copied because the callback may run later, when the row pointer need no longer hold;
    // FinishEnemySpawn looks the row up again for the same reason.
    const std::string model = row->Model;
    EzPool::TrySpawn(
        model, spawnPosition,
        [self, enemyId, spawnPosition, isDropItem, path, forward, spawned, model](engine::GameObject* go) {
            Spawner* s = self.Get();
            if (!go) {
                BattleLog::Error("Spawner: enemy " + std::to_string(enemyId) + " (\"" + model +
                                 "\") did not spawn");
                return;
            }
            // Without a spawner there is no one to set the object up, so it goes straight back to
            // the pool.
            if (!s) {
                EzPool::Despawn(go);
                return;
            }
            s->FinishEnemySpawn(go, enemyId, spawnPosition, isDropItem, path, forward, spawned);
        },
        true);
    return true;
}

void Spawner::PlaceAgent(engine::GameObject* go, engine::Vector3 spawnPosition, bool enable) const {
    engine::NavMeshAgent* agent = go->GetComponent<engine::NavMeshAgent>();
    if (!agent) return;
    // An ordinary enemy gets its agent switched on before the warp. Formation members pass false,
    // which leaves the agent as the pool delivered it.
    if (enable) agent->SetEnabled(true);
    agent->Warp(spawnPosition);
    if (agent->isOnNavMesh()) return;
    // Outside the mesh: stand where the way in from the defended origin leaves it.
    engine::NavMeshHit hit;
    // For a spawn at (30, 0, 0) and a mesh that ends at x 25, the trace from the origin stops at
    // the edge and the enemy is put at (25, 0, 0). A trace that meets no edge moves nothing.
    if (!engine::NavMesh::Raycast(engine::Vector3::zero(), spawnPosition, hit, engine::NavMesh::AllAreas))
        return;
    // The trace answers its start when the origin itself is off the mesh (or there is no mesh): the enemy
    // then stays where it was spawned instead of appearing on the defended tower.
    if (!agent->Warp({hit.position.x, 0, hit.position.z})) agent->Warp(spawnPosition);
}

void Spawner::FinishEnemySpawn(engine::GameObject* go, int enemyId, engine::Vector3 spawnPosition,
                               bool isDropItem, SetUpPath path, engine::Vector3 forward,
                               const SpawnedCallback& spawned) {
    const table::EnemyDefine* row = TableLookup::Enemy(enemyId);
    Unit* unit = go->GetComponent<Unit>();
    if (!row || !unit) {
        // Without a unit it could neither fight nor be counted; it goes back rather than wander.
        if (row && !unit)
            TableLookup::LogOnce("Spawner: the template \"" + row->Model + "\" of enemy " +
                                 std::to_string(enemyId) + " has no Battle.Unit; it is not spawned");
        EzPool::Despawn(go);
        return;
    }
    // Registration and the spawn event below run outside handlers, so later steps reach the unit
    // through this reference instead of the bare pointer.
    const engine::Ref<Unit> unitRef(unit);
    const bool formation = path == SetUpPath::Formation;
    engine::Transform* t = go->transform();

    if (!formation) {
        if (row->IsEliteMonster == 1) {
            go->GetOrAddComponent<EliteMonsterData>()->bulletSize = row->BulletSize;
        } else if (auto* elite = go->GetComponent<EliteMonsterData>()) {
            // Set back to 1 before the component is destroyed, so a weapon that still finds it in
            // the meantime does not enlarge its bullets.
            elite->bulletSize = 1;
            engine::Object::Destroy(elite);
        }
        t->LookAt(engine::Vector3::zero());
    } else {
        // Members take the formation's heading and stand parallel, where ordinary enemies each
        // turn to the origin.
        t->SetRotation(engine::Quaternion::LookRotation(forward));
    }
    t->SetLocalScale(engine::Vector3::one() * row->ModelSize);
    SetEnemeyAttr(go, *row, enemyId);

    PlaceAgent(go, spawnPosition, !formation);
    if (engine::NavMeshAgent* agent = go->GetComponent<engine::NavMeshAgent>()) {
        if (formation) {
            // A member stands on its slot with the agent stopped; the march to the origin is the
            // formation's, not its own.
            agent->SetIsStopped(true);
            agent->SetDestination(spawnPosition);
        } else {
            agent->SetIsStopped(false);
            const BattleAgent* battle = BattleAgent::Instance();
            // Before the battle is ready the enemy gets no destination here.
            if (battle && battle->isReadyBattle) agent->SetDestination(engine::Vector3::zero());
        }
        agent->SetSpeed(row->MoveSpeed);
    }
    // A member's behaviour is left off at this point; Formation::Join starts it once the slot is
    // assigned.
    if (!formation)
        if (BaseBehaviour* behaviour = go->GetComponent<BaseBehaviour>()) behaviour->EnableBehavior();

    SetEnemySheildAndWeapon(*row, go, isDropItem);
    // Registered after health, attributes, shield, weapons and gold are set, so a handler of the
    // registration or of the spawn event finds a complete enemy.
    if (UnitMgr* mgr = Registry()) {
        mgr->AddEnemy(unit);
    } else {
        TableLookup::LogOnce("Spawner: no unit registry on the battle root; enemies are not registered");
    }
    if (BattleAgent* agent = BattleAgent::Instance()) agent->DispatchEnemySpawn(enemyId);

    // Flyers are lifted to height 8 and get no birth effect. On the ground the effect is also left
    // out for formation members and in Boss mode.
    if (Util::HasTag(unit->unitTag, UnitTag::Air)) {
        const engine::Vector3 at = t->position();
        t->SetPosition({at.x, 8, at.z});
    } else if (!formation && battleMode != BattleMode::Boss && !row->BornEffe.empty()) {
        EzPool::TrySpawn(row->BornEffe, spawnPosition, nullptr, false);
    }
    PlayScaleAnim(go);

    if (!formation && BattleModes::kMonsterInfo.Has(battleMode) && row->ShowInfo >= 1) {
        EzPool::TrySpawn(
            "monsterInfo", engine::Vector3::zero(),
            [unitRef, enemyId](engine::GameObject* panel) {
                if (!panel) return;
                const table::EnemyDefine* r = TableLookup::Enemy(enemyId);
                UIMonsterInfo* info = panel->GetComponent<UIMonsterInfo>();
                Unit* owner = unitRef.Get();
                // The panel can arrive after its enemy is gone, so row, component and owner are
                // all tested again; if one is missing, the panel goes back to the pool.
                if (!r || !info || !owner) {
                    EzPool::Despawn(panel);
                    return;
                }
                info->Set(*r, owner);
            },
            true);
    }
    // A handler of the registration or the spawn event may have removed the unit already.
    if (spawned && unitRef.Get()) spawned(unitRef.Get());
}

// Makes an enemy for a ship at once and returns it inactive: agent and behaviour are off, and it
// is neither registered nor announced, all of which FinishEnemySpawn does for other enemies. The
// result is null when the row is missing or the pool gives no object.
engine::GameObject* Spawner::SpawnShipEnemy(int enemyId, engine::Vector3 pos) {
    const table::EnemyDefine* row = TableLookup::Enemy(enemyId);
    if (!row) return nullptr;
    engine::GameObject* go = EzPool::Spawn(row->Model, true);
    if (!go) return nullptr;
    go->transform()->SetPosition(pos);
    go->transform()->SetLocalScale(engine::Vector3::one() * row->ModelSize);
    SetEnemeyAttr(go, *row, enemyId);
    if (engine::NavMeshAgent* agent = go->GetComponent<engine::NavMeshAgent>()) {
        agent->SetEnabled(false);
        agent->SetSpeed(row->MoveSpeed);
    }
    if (BaseBehaviour* behaviour = go->GetComponent<BaseBehaviour>()) {
        behaviour->SetEnabled(false);
        behaviour->DisableBehavior();
    }
    SetEnemySheildAndWeapon(*row, go, true);
    return go;
}

void Spawner::SetEnemeyAttr(engine::GameObject* enemy, const table::EnemyDefine& row, int enemyId) {
    if (!enemy) return;
    Health* health = enemy->GetOrAddComponent<Health>();
    // With enemyHp 3, Hp 100 and reduceEnemyHp 0.2 the maximum is 240. killEnemyHp takes its share
    // from the current value alone: at 0.25 the enemy starts with 180 of 240.
    const float maxHealth = (1 - reduceEnemyHp) * (enemyHp * row.Hp);
    double hp = maxHealth;
    double hpNow = static_cast<double>(maxHealth) * static_cast<double>(1 - killEnemyHp);

    if (Unit* unit = enemy->GetComponent<Unit>()) unit->unitTeam = UnitTeam::Enemy;
    health->team = UnitTeam::Enemy;

    float damage = 0;
    // In an idle battle the damage stays 0. Elsewhere, enemyAtk 2, Atk 10 and reduceEnemyAttack
    // 0.1 give 18.
    if (battleMode != BattleMode::Idle) {
        // The strongest enemy kinds grow with the wave's hit points rather than its attack.
        const float m = (row.Id == 4 || row.Id == 1004) ? enemyHp : enemyAtk;
        damage = m * row.Atk * (1 - reduceEnemyAttack);
    }
    if (battleMode == BattleMode::Boss) {
        // Replaces both results above, so the reductions and killEnemyHp do not touch a listed
        // enemy; one that is not listed keeps the ordinary values. Time counts in whole seconds
        // since the wave started: with p = 1000, 100, 1.1, 20, 2, 1 and 2.9 s gone, t is 2, the
        // hit points are (1000 + 200) * 1.21 = 1452 and the damage is (20 + 4) * 1 = 24.
        if (auto it = bossParams.find(enemyId); it != bossParams.end() && it->second.size() >= 6) {
            const std::vector<float>& p = it->second;
            const float since = engine::Time::time() - startSpawnTime;
            const int t = since > 0 ? Util::ToInt(std::floor(since)) : 0;
            const float ft = static_cast<float>(t);
            hp = hpNow = (p[0] + ft * p[1]) * std::pow(p[2], ft);
            damage = (p[3] + ft * p[4]) * std::pow(p[5], ft);
        }
    }
    health->maxHealth = hp;
    health->health = hpNow;

    Attr* attr = enemy->GetOrAddComponent<Attr>();
    // A pooled object can bring this component along from an earlier life. Reset has to precede
    // the assignments, or it could undo them.
    attr->Reset();
    attr->damage = damage;
    attr->id = enemyId;
    attr->weight = row.Weight;
    attr->die = row.Die;
    attr->dieSound = row.DieSound;
    attr->SetOriginSpeed(row.MoveSpeed);
    attr->defendHitBack = row.DefendHitBack;
    attr->iceDefendTime = row.StunBulletCount;
}

// Shares out the wave's gold. With 500 listed for the wave, a row Gold of 2 and enemyGold 100, the
// enemy drops 500 * 2 / 100 = 10. ClimbTower has no list per wave and returns the bare share, here
// 0.02. Modes not named in the switch pay nothing.
float Spawner::DropGold(float rowGold) const {
    const std::vector<float>* perWave = nullptr;
    switch (battleMode) {
        case BattleMode::Challenge:
        case BattleMode::Rob:
        case BattleMode::Develop:
            if (!regionDef) {
                TableLookup::LogOnce("Spawner: no Region row for this level; enemies drop no gold");
                return 0;
            }
            perWave = battleMode == BattleMode::Develop ? &regionDef->L2Gold : &regionDef->L1Gold;
            break;
        case BattleMode::ClimbTower:
            break;
        default:
            return 0;
    }
    // Written as a negated comparison so that NaN is caught along with zero and negative values
    // before the division.
    if (!(enemyGold > 0)) {
        TableLookup::LogOnce("Spawner: the wave row's Gold is " + std::to_string(enemyGold) +
                             "; enemies drop no gold");
        return 0;
    }
    if (!perWave) return rowGold / enemyGold;
    // Waves count from 1, the list from 0.
    return GetArg(perWave, wave - 1) * rowGold / enemyGold;
}

void Spawner::SetEnemySheildAndWeapon(const table::EnemyDefine& row, engine::GameObject* enemy,
                                      bool isDropItem) {
    if (!enemy) return;
    // The component is present on enemies without a shield too and is set to zero for them, so a
    // pooled object does not keep the shield of its earlier life.
    Shield* shield = enemy->GetOrAddComponent<Shield>();
    if (row.ShieldCount >= 1) {
        const std::vector<float>& p = row.ParamsFloat;
        if (p.size() < 2)
            TableLookup::LogOnce("Spawner: enemy " + std::to_string(row.Id) +
                                 " has a shield but fewer than 2 ParamsFloat; the missing values count as 0");
        // Both shield values grow with the wave's hit points: ParamsFloat 50 and 5 with enemyHp 3
        // give a value of 150 and a recovery of 15.
        const float value = p.size() > 0 ? p[0] * enemyHp : 0;
        const float recover = p.size() > 1 ? p[1] * enemyHp : 0;
        shield->Init(value, recover);
    } else {
        shield->Init(0, 0);
    }

    if (const Unit* unit = enemy->GetComponent<Unit>()) {
        for (const auto& ref : unit->weapons) {
            Weapon* w = ref.Get();
            WeaponAttr* wa = w ? w->GetComponent<WeaponAttr>() : nullptr;
            if (!wa) continue;
            wa->Reset();
            wa->ResetAmmo();
            if (enemyReload != 0) {
                // The division has to follow Reset. Applied to a value already divided in an
                // earlier life it would compound: at enemyReload 0.25, 2 becomes 1.6 and then
                // 1.28.
                wa->reloadTime /= 1 + enemyReload;
                wa->fireRate /= 1 + enemyReload;
            }
        }
    }

    const float gold = isDropItem ? DropGold(row.Gold) : 0;
    DropItem* drop = enemy->GetComponent<DropItem>();
    // The component is added just for an actual amount, but one that exists is overwritten even
    // with 0; otherwise a reused object would pay out its old gold.
    if (!drop && gold != 0) drop = enemy->AddComponent<DropItem>();
    if (drop) drop->gold = gold;
}

void Spawner::PlayScaleAnim(engine::GameObject* enemy) {
    if (!enemy) return;
    engine::ClipPlayer* player = enemy->GetComponentInChildren<engine::ClipPlayer>();
    if (!player) return;
    engine::Transform* t = player->transform();
    // A pooled object spawned again while still growing starts its growth over.
    engine::Tween::KillTweensOf(t);
    // Works on the clip player's transform, while ModelSize sits on the enemy's root. With the
    // player on a child the two multiply: at ModelSize 2 the model grows from 0.2 to 2.
    t->SetLocalScale(engine::Vector3::one() * 0.1f);
    engine::Tween::Scale(t, engine::Vector3::one(), 0.5f);
    if (battleMode == BattleMode::ClimbTower) player->Play("stand", 0.2f);
}

}  // namespace Battle
