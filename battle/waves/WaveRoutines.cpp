// The spawner's wave routines: troops one by one, arm groups as formations, landing ships to the shore
// slots, the elite monster, and the portals that mark the spawn points in use. Each counted routine adds
// an entry to Spawner::groups in its first step (run inside StartSpawn) and takes one away when it ends, so
// the win test is armed when the last of a start's routines has ended.
#include <cmath>
#include <set>
#include <string>

#include "battle/agent/BattleAgent.h"
#include "battle/behaviours/BaseBehaviour.h"
#include "battle/pool/EzPool.h"
#include "battle/rules/BattleModes.h"
#include "battle/ships/UnitShip.h"
#include "battle/units/BattleLog.h"
#include "battle/units/TableLookup.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/waves/Formation.h"
#include "battle/waves/ShipSpawnerPoint.h"
#include "battle/waves/Spawner.h"
#include "battle/waves/SpawnerPoint.h"
#include "config/tables/TableRows.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace Battle {

namespace {

std::string Str(int v) {
    return std::to_string(v);
}

}  // namespace

void Spawner::LogRoutineStop(const std::string& routine, int entry, const std::string& why) {
    BattleLog::Error("Spawner: " + routine + " entry " + Str(entry) + " stops: " + why);
}

int Spawner::EntryCount(float v, const char* what) {
    // A zero or negative count passes through unchanged; the callers' loops then run no pass and
    // the routine ends after its delay.
    const int n = Util::ToInt(v);
    if (n <= kMaxEntryCount) return n;
    BattleLog::Warn("Spawner: " + Str(n) + " " + what + " in one wave entry; cut to " + Str(kMaxEntryCount));
    return kMaxEntryCount;
}

float Spawner::Delay(float v) {
    return v > 0 ? v : 0;  // NaN compares false
}

void Spawner::FinishRoutine() {
    // Which entry goes does not matter, since the entries are interchangeable. It has to go before
    // the win test is tried, or this routine would still count as running.
    if (!groups.empty()) groups.erase(groups.begin());
    BeginCheckGameWin();
}

bool Spawner::ChooseSpawnPosition(int spawnPos, engine::Vector3& position, std::string& why) {
    const engine::Ref<waves::SpawnerPoint>* ref = nullptr;
    if (spawnPos >= 1) {
        // Fixed points are numbered from 1: with 3 points, 3 picks element 2 and 4 is refused.
        if (static_cast<size_t>(spawnPos) > fixedSpawnPositions.size()) {
            why = "fixed spawn point " + Str(spawnPos) + " does not exist (" +
                  Str(static_cast<int>(fixedSpawnPositions.size())) + " fixed points)";
            return false;
        }
        ref = &fixedSpawnPositions[static_cast<size_t>(spawnPos) - 1];
    } else if (spawnPos == 0) {
        if (randomSpawnPositions.empty()) {
            why = "there are no random spawn points";
            return false;
        }
        // The unsigned cast keeps the index in range even after the counter has wrapped to
        // negative values. With 3 points, a counter of 7 picks element 1.
        ref = &randomSpawnPositions[static_cast<unsigned>(spawnPoint) % randomSpawnPositions.size()];
    } else {
        why = "spawn position " + Str(spawnPos) + " names no point";
        return false;
    }
    const waves::SpawnerPoint* point = ref->Get();
    if (!point) {
        BattleLog::Error("switch spawnPosition is null");
        why = "its spawn point was destroyed";
        return false;
    }
    // With a range of 1.5 the spawn lands up to 0.75 from the marker in x and in z, at the
    // marker's own height.
    const float half = point->range / 2;
    const float dx = engine::Random::Range(-half, half);
    const float dz = engine::Random::Range(-half, half);
    position = point->transform()->position() + engine::Vector3{dx, 0, dz};
    // Fixed points advance the counter too, so a fixed spawn shifts which random point comes next;
    // a failed choice leaves it alone. The addition is done unsigned because signed overflow would
    // be undefined.
    spawnPoint = static_cast<int>(static_cast<unsigned>(spawnPoint) + 1u);
    return true;
}

bool Spawner::SpawnEnemy(int enemyId, int spawnPos, std::string& why) {
    engine::Vector3 position;
    if (!ChooseSpawnPosition(spawnPos, position, why)) return false;
    if (!BeginEnemySpawn(enemyId, position, true, SetUpPath::Enemy, {}, nullptr)) {
        why = "enemy " + Str(enemyId) + " has no row";
        return false;
    }
    return true;
}

// ---- troops ----

engine::Routine Spawner::SpawnGroup(std::vector<float> troops, int group) {
    groups.push_back(true);
    // Entries lie back to back, so group 2 reads elements 10 to 14. The length is not checked
    // here: the caller must pass a group whose whole entry is in the list.
    const size_t at = static_cast<size_t>(group) * TroopParaCount;
    const int enemyId = Util::ToInt(troops[at]);
    const int number = EntryCount(troops[at + 1], "enemies");
    const float delay = Delay(troops[at + 2]);
    const float interval = Delay(troops[at + 3]);
    const int spawnPos = Util::ToInt(troops[at + 4]);

    co_await engine::WaitSeconds{delay};
    // The counter moves only outside Idle mode. In Idle a count of 1 or more therefore keeps the
    // loop going until a spawn fails, the mode changes or the routine is stopped.
    for (int i = 0; i < number;) {
        const UnitMgr* mgr = Registry();
        // Tested afresh on each pass, because enemies come and go while the routine waits. At 12
        // registered enemies the pass spawns nothing and just waits out the interval; without a
        // registry there is no cap.
        const bool full = battleMode == BattleMode::Idle && mgr &&
                          mgr->enemies.size() >= static_cast<size_t>(maxIdleEnemyCount);
        if (!full) {
            while (isPause)
                co_await engine::NextFrame{};
            std::string why;
            if (!SpawnEnemy(enemyId, spawnPos, why)) {
                LogRoutineStop("troop", group, why);
                // Leaving the loop rather than the routine still reaches FinishRoutine, so a bad
                // entry cannot hold the win test back for good.
                break;
            }
        }
        if (battleMode != BattleMode::Idle) {
            // No wait follows the last enemy. With 3 enemies and an interval of 2, they spawn 0, 2
            // and 4 seconds after the delay, and the routine ends at 4.
            if (i != number - 1) co_await engine::WaitSeconds{interval};
            ++i;
        } else {
            // The idle field is kept topped up for as long as the routine runs.
            co_await engine::WaitSeconds{interval};
        }
    }
    FinishRoutine();
}

// ---- arm groups ----

engine::Routine Spawner::SpawnArmGroup(std::vector<float> armGroup, int index) {
    groups.push_back(true);
    // Index 1 reads elements 8 to 15; as with troops, the caller guarantees that the whole entry
    // is there.
    const size_t at = static_cast<size_t>(index) * ArmGroupParaCount;
    const int troopId = Util::ToInt(armGroup[at]);
    const int number = EntryCount(armGroup[at + 1], "formations");
    const float delay = Delay(armGroup[at + 2]);
    const float interval = Delay(armGroup[at + 3]);
    const int spawnPos = Util::ToInt(armGroup[at + 4]);
    const int rows = Util::ToInt(armGroup[at + 5]);
    const int columns = Util::ToInt(armGroup[at + 6]);
    const int buffId = Util::ToInt(armGroup[at + 7]);

    co_await engine::WaitSeconds{delay};
    for (int j = 0; j < number; ++j) {
        engine::Vector3 position;
        std::string why;
        // The point is chosen before the pause is honoured, so a formation held by a pause has
        // already taken its turn of the random points.
        if (!ChooseSpawnPosition(spawnPos, position, why)) {
            LogRoutineStop("arm group", index, why);
            break;
        }
        while (isPause)
            co_await engine::NextFrame{};
        engine::GameObject* go = EzPool::Spawn("formation", true);
        Formation* formation = go ? go->GetComponent<Formation>() : nullptr;
        if (!formation) {
            // An object without the component goes back to the pool; otherwise it would stay in
            // the field with nothing driving it.
            if (go) EzPool::Despawn(go);
            LogRoutineStop("arm group", index,
                           "the \"formation\" template is missing or has no Battle.Formation");
            break;
        }
        // The object is moved first, so that it already stands at the chosen point when Init runs.
        go->transform()->SetPosition(position);
        if (!formation->Init(troopId, buffId, rows, columns)) {
            LogRoutineStop("arm group", index, "the formation of troop " + Str(troopId) + " did not set up");
            break;
        }
        if (j != number - 1) co_await engine::WaitSeconds{interval};
    }
    FinishRoutine();
}

// ---- landing ships ----

ShipSpawnerPoint* Spawner::GetFreeShipSpawnerPoint() {
    randomTmep.clear();
    // Collects indices, leaving out destroyed and occupied slots. If slots 0, 2 and 3 are free,
    // the list is {0, 2, 3} and a pick of 1 gives slot 2.
    for (size_t i = 0; i < shipSpawnPositions.size(); ++i)
        if (const ShipSpawnerPoint* slot = shipSpawnPositions[i].Get(); slot && slot->IsFree())
            randomTmep.push_back(static_cast<int>(i));
    if (randomTmep.empty()) return nullptr;
    const int pick = engine::Random::Range(0, static_cast<int>(randomTmep.size()));
    return shipSpawnPositions[static_cast<size_t>(randomTmep[static_cast<size_t>(pick)])].Get();
}

bool Spawner::SpawnShip(int shipId, engine::Vector3 /*spawnPosition*/,
                        std::function<void(engine::GameObject*)> action) {
    const table::EnemyDefine* row = TableLookup::Enemy(shipId);
    if (!row) return false;
    // The preload may report back after the spawner is gone, so the callback holds a reference it
    // can test instead of a bare this.
    const engine::Ref<Spawner> self(this);
    const std::string model = row->Model;
    EzPool::PreLoadPool(
        model,
        [self, shipId, model, action](bool) {
            Spawner* s = self.Get();
            // The row is looked up again rather than captured, because the pointer is good only
            // while the tables it came from stay loaded.
            const table::EnemyDefine* r = TableLookup::Enemy(shipId);
            if (!s || !r) return;
            engine::GameObject* go = EzPool::Spawn(model, true);
            if (!go) {
                BattleLog::Error("Spawner: ship " + Str(shipId) + " (\"" + model + "\") did not spawn");
                return;
            }
            Unit* unit = go->GetComponent<Unit>();
            if (!unit) {
                TableLookup::LogOnce("Spawner: the template \"" + model + "\" of ship " + Str(shipId) +
                                     " has no Battle.Unit; it is not spawned");
                EzPool::Despawn(go);
                return;
            }
            go->transform()->SetLocalScale(engine::Vector3::one() * r->ModelSize);
            s->SetEnemeyAttr(go, *r, shipId);
            s->SetEnemySheildAndWeapon(*r, go, true);
            // Registering the ship and announcing it run other code that may destroy it. The
            // reference is taken beforehand so that the test below can tell, before the raw
            // pointer is used again.
            const engine::Ref<engine::GameObject> ship(go);
            if (UnitMgr* mgr = s->Registry()) mgr->AddEnemy(unit);
            if (BattleAgent* agent = BattleAgent::Instance()) agent->DispatchEnemySpawn(shipId);
            if (!ship.Get()) return;
            s->PlayScaleAnim(go);
            if (action) action(go);
        },
        true);
    // True means that the row exists and the preload was requested. A template that fails later is
    // logged in the callback and does not stop the wave routine.
    return true;
}

engine::Routine Spawner::StartSpawnShip(std::vector<float> shipInfo, int index) {
    groups.push_back(true);
    const size_t at = static_cast<size_t>(index) * ShipParaCount;
    const int shipId = Util::ToInt(shipInfo[at]);
    const float delay = Delay(shipInfo[at + 1]);
    const float interval = Delay(shipInfo[at + 2]);
    const int number = EntryCount(shipInfo[at + 3], "ships");
    const int slotNumber = Util::ToInt(shipInfo[at + 4]);
    const int crewId = Util::ToInt(shipInfo[at + 5]);
    const int crewCount = Util::ToInt(shipInfo[at + 6]);

    co_await engine::WaitSeconds{delay};
    std::string why;
    // The reason text doubles as the stop flag: once it is set, no further ship is tried and it is
    // logged after the loop.
    for (int j = 0; j < number && why.empty(); ++j) {
        ShipSpawnerPoint* slot = nullptr;
        // Looks for a slot once a frame until one is free. A slot number of 1 or more waits for
        // that very slot, even if others are free; 0 or less takes a free one at random.
        while (!slot) {
            if (slotNumber >= 1) {
                if (static_cast<size_t>(slotNumber) > shipSpawnPositions.size()) {
                    why = "ship slot " + Str(slotNumber) + " does not exist (" +
                          Str(static_cast<int>(shipSpawnPositions.size())) + " slots)";
                    break;
                }
                // Fetched anew on each look, since the slot may be destroyed while the routine
                // waits for it.
                ShipSpawnerPoint* named = shipSpawnPositions[static_cast<size_t>(slotNumber) - 1].Get();
                if (!named) {
                    why = "ship slot " + Str(slotNumber) + " was destroyed";
                    break;
                }
                if (named->IsFree()) slot = named;
            } else {
                // Tells slots that are all occupied, which are worth waiting for, from having none
                // left, where the wait would never end.
                bool anySlot = false;
                for (const auto& ref : shipSpawnPositions)
                    anySlot = anySlot || ref.Get();
                if (!anySlot) {
                    why = "there are no ship slots";
                    break;
                }
                slot = GetFreeShipSpawnerPoint();
            }
            if (!slot) co_await engine::NextFrame{};
        }
        if (!slot) break;

        const engine::Vector3 start = slot->GetStartPoint(engine::Random::Range(-1.f, 3.f));
        const engine::Vector3 target = slot->GetTargetPoint();
        const engine::Ref<ShipSpawnerPoint> slotRef(slot);
        // Everything is captured by value because the callback may run after this pass, or the
        // routine itself, has ended. The slot is held by reference object and tested, as it may be
        // gone by then.
        auto sail = [slotRef, start, target, crewId, crewCount](engine::GameObject* ship) {
            ship->transform()->SetPosition(start);
            if (UnitShip* unitShip = ship->GetComponent<UnitShip>())
                unitShip->Init(crewId, crewCount, target);
            else
                TableLookup::LogOnce("Spawner: the ship \"" + ship->GetName() + "\" has no Battle.UnitShip");
            if (BaseBehaviour* behaviour = ship->GetComponent<BaseBehaviour>()) behaviour->EnableBehavior();
            Unit* unit = ship->GetComponent<Unit>();
            if (ShipSpawnerPoint* p = slotRef.Get(); p && unit) p->SetUnitShip(unit->GetUnitId());
        };
        if (!SpawnShip(shipId, start, sail)) {
            why = "ship " + Str(shipId) + " has no row";
            break;
        }
        // The pause is tested after the ship has been requested, so it holds back the next ship,
        // or the routine's end after the last one.
        while (isPause)
            co_await engine::NextFrame{};
        if (j != number - 1) co_await engine::WaitSeconds{interval};
    }
    if (!why.empty()) LogRoutineStop("ship", index, why);
    FinishRoutine();
}

// ---- the elite monster ----

engine::Routine Spawner::SpawnEliteMonster(std::vector<float> paras) {
    groups.push_back(true);
    // The list is used without an entry index, so it may be empty or short, and reading it
    // unchecked would run past its end. Values beyond the first entry are ignored.
    if (paras.size() < static_cast<size_t>(EliteParaCount)) {
        LogRoutineStop(
            "elite monster", 0,
            "the list holds " + Str(static_cast<int>(paras.size())) + " values, less than one entry");
        // The count was already added above, so an early exit must take it away again or the win
        // test would never arm.
        FinishRoutine();
        co_return;
    }
    const int enemyId = Util::ToInt(paras[0]);
    const float delay = Delay(paras[1]);
    const int spawnPos = Util::ToInt(paras[2]);

    co_await engine::WaitSeconds{delay};
    std::string why;
    if (!SpawnEnemy(enemyId, spawnPos, why)) {
        LogRoutineStop("elite monster", 0, why);
        FinishRoutine();
        co_return;
    }
    // The routine stays counted for half a second after the spawn, so the win test cannot arm
    // before then.
    co_await engine::WaitSeconds{0.5f};
    FinishRoutine();
}

// ---- portals ----

void Spawner::InitPortals(const std::vector<float>& troops, const std::vector<float>& shipInfo,
                          const std::vector<float>& monsterInfo) {
    BattleLog::Info("switch init portals");
    // This drops the references only; the portal objects of an earlier start are not despawned
    // here.
    portals.clear();
    if (battleMode == BattleMode::Idle) return;

    // A set, so a point named by several entries gets one portal. The loops below step by whole
    // entries: 12 troop values give entries at 0 and 5, and the last 2 values are ignored.
    std::set<int> used;
    for (size_t i = 0; i + TroopParaCount <= troops.size(); i += TroopParaCount)
        used.insert(Util::ToInt(troops[i + 4]));
    // A ship entry's slot number counts as a spawn-point number here.
    for (size_t i = 0; i + ShipParaCount <= shipInfo.size(); i += ShipParaCount)
        used.insert(Util::ToInt(shipInfo[i + 4]));
    for (size_t i = 0; i + EliteParaCount <= monsterInfo.size(); i += EliteParaCount)
        used.insert(Util::ToInt(monsterInfo[i + 2]));

    auto place = [this](const engine::Ref<waves::SpawnerPoint>& ref) {
        const waves::SpawnerPoint* point = ref.Get();
        if (!point) return;
        if (engine::GameObject* portal = EzPool::Spawn("darkportal1", point->transform()->position(), false))
            portals.emplace_back(portal);
    };
    // Number 0 uses the random points in turn, so a single such entry marks all of them.
    if (!randomSpawnPositions.empty() && used.contains(0))
        for (const auto& ref : randomSpawnPositions)
            place(ref);
    for (size_t k = 0; k < fixedSpawnPositions.size(); ++k)
        if (used.contains(static_cast<int>(k) + 1)) place(fixedSpawnPositions[k]);

    for (const auto& ref : portals)
        if (engine::GameObject* portal = ref.Get()) portal->SetActive(false);
    // In these modes the portals stay in the list but inactive.
    if (BattleModes::kHiddenPortals.Has(battleMode)) return;
    // This routine adds no entry to the groups, so portals still appearing do not delay the win
    // test.
    StartRoutine(ShowPortals());
}

engine::Routine Spawner::ShowPortals() {
    // Works on a copy because a new start may clear and refill the member list during a wait,
    // which would invalidate the loop's iterators.
    const std::vector<engine::Ref<engine::GameObject>> shown = portals;
    for (const auto& ref : shown) {
        engine::GameObject* portal = ref.Get();
        if (!portal) continue;
        if (!portal->activeSelf()) {
            // The waits add up, since portals are shown one after another: 4 inactive portals take
            // up to 4 seconds in all.
            const float wait = engine::Random::Range(0.f, 1.f);
            co_await engine::WaitSeconds{wait};
            // The portal may have been destroyed during the wait, so the earlier pointer cannot be
            // reused.
            portal = ref.Get();
            if (!portal) continue;
        }
        portal->SetActive(true);
    }
}

}  // namespace Battle
