/*
 * Keeps each barrack's squad and, across barracks, the lists from which soldiers' home places are
 * laid out on a ring. SpawnSolider enters a handle in the squad and in a shared list;
 * KillAllSoldiers and PopDeadSoldier take it out again, using Forget for the shared part.
 * ResetSoldierHomePlace spreads one shared list over a circle and records each spot in positions,
 * where PopDeadSoldier later finds the place for a revival. Since the lists are static, a change
 * made by one tower moves the soldiers of others at the next layout.
 */
#include "battle/barrack/Barrack.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "battle/behaviours/BaseBehaviour.h"
#include "battle/units/BattleLog.h"
#include "battle/units/TableLookup.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/waves/Spawner.h"
#include "config/tables/TableRows.h"
#include "config/tables/TableSchema.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "framework/core/EngineExtension.h"

namespace Battle {

// The lists hold shared_ptr handles, so a UnitId stays in memory for as long as it is listed, even
// after its soldier has died.
Barrack::HandleList Barrack::allEnemyMeleeSoldiers;
Barrack::HandleList Barrack::allEnemySpearmen;
Barrack::HandleList Barrack::allEnemyHoplite;
Barrack::HandleList Barrack::allEnemyRangeSoldiers;
Barrack::HandleList Barrack::allFriendMeleeSoldiers;
Barrack::HandleList Barrack::allFriendRangeSoldiers;
Barrack::HandleList Barrack::allFriendSpearmen;
Barrack::HandleList Barrack::allFriendHoplite;
Barrack::PositionMap Barrack::positions;

namespace {

// Keeps the order of the remaining handles, which is also their order around the ring.
bool Erase(Barrack::HandleList& list, const Barrack::Handle& handle) {
    auto it = std::find(list.begin(), list.end(), handle);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

bool Alive(const Barrack::Handle& handle) {
    return handle && !handle->IsDead();
}

// The enemy soldiers gather around the enemy grid; without one (no start has found "egrids") they fall
// back on the origin rather than on a dangling object.
engine::Vector3 RingCentre(UnitTeam team) {
    if (team != UnitTeam::Enemy) return {};
    const Spawner* spawner = Spawner::Instance();
    const engine::GameObject* grid = spawner ? spawner->egridsGo.Get() : nullptr;
    if (!grid) {
        TableLookup::LogOnce(
            "barrack: no enemy grid (\"egrids\"); the enemy soldiers' ring is centred on the origin");
        return {};
    }
    return grid->transform()->position();
}

}  // namespace

Barrack::HandleList* Barrack::SharedList(BarrackType barrackType, UnitTeam unitTeam) {
    // A side other than Enemy, None included, lands in the friend lists.
    const bool enemy = unitTeam == UnitTeam::Enemy;
    switch (barrackType) {
        case BarrackType::Melee:
            return enemy ? &allEnemyMeleeSoldiers : &allFriendMeleeSoldiers;
        case BarrackType::Spearmen:
            return enemy ? &allEnemySpearmen : &allFriendSpearmen;
        case BarrackType::Hoplite:
            return enemy ? &allEnemyHoplite : &allFriendHoplite;
        case BarrackType::Range:
            return enemy ? &allEnemyRangeSoldiers : &allFriendRangeSoldiers;
        case BarrackType::Air:
            break;
    }
    // Reached for Air and for a value outside the enum, so callers have to test for null.
    return nullptr;
}

// Searches all eight lists, so it needs neither the kind nor the side the handle was filed under.
// The argument must not refer to an element of these lists: erasing shifts the vector beneath it,
// and positions.erase would then get a different handle.
void Barrack::Forget(const Handle& handle) {
    for (HandleList* list :
         {&allEnemyMeleeSoldiers, &allEnemySpearmen, &allEnemyHoplite, &allEnemyRangeSoldiers,
          &allFriendMeleeSoldiers, &allFriendRangeSoldiers, &allFriendSpearmen, &allFriendHoplite})
        Erase(*list, handle);
    positions.erase(handle);
}

UnitTeam Barrack::OwnTeam() const {
    const Unit* tower = gameObject()->GetComponent<Unit>();
    return tower ? tower->unitTeam : UnitTeam::None;
}

void Barrack::SpawnSolider(Unit* unit) {
    if (!unit) {
        BattleLog::Warn("Barrack.SpawnSolider: no unit given (" + Vorlin::EngineExtension::GetFullPath(this) +
                        ")");
        return;
    }
    Handle handle = unit->GetUnitId();
    if (std::find(soldiers.begin(), soldiers.end(), handle) != soldiers.end()) {
        BattleLog::Warn("Barrack.SpawnSolider: " + Vorlin::EngineExtension::GetFullPath(unit) +
                        " is already in the squad of " + Vorlin::EngineExtension::GetFullPath(this));
        return;
    }
    soldiers.push_back(handle);
    // The unit's own side picks the list, not the tower's. An Air soldier gets no shared list and
    // stays in the squad only.
    if (HandleList* shared = SharedList(barrackType, unit->unitTeam)) shared->push_back(std::move(handle));
}

void Barrack::KillAllSoldiers() {
    // Removals run death notices and pool returns, whose handlers may spawn or kill soldiers of this very
    // tower: walk a copy and take out only what was walked.
    const HandleList walked = soldiers;
    for (const Handle& handle : walked) {
        if (!handle) continue;
        // Done before the dead check so that dead members give up their ring places too, and
        // before the removal so that its handlers already find the shared lists without this
        // soldier.
        Forget(handle);
        if (handle->IsDead()) continue;
        Unit* unit = handle->unit.Get();
        UnitMgr* registry = UnitMgr::Instance();
        if (!registry) {
            TableLookup::LogOnce("barrack: no unit registry; killed soldiers stay on the field");
            continue;
        }
        if (unit->unitTeam == UnitTeam::Enemy)
            registry->RemoveEnemy(unit->gameObject(), true);
        else
            registry->RemoveFriend(unit->gameObject(), false);
    }
    // With a squad of A and B, and C added by a handler during the walk, only C is left here;
    // clear() would lose it.
    std::erase_if(soldiers, [&walked](const Handle& h) {
        return std::find(walked.begin(), walked.end(), h) != walked.end();
    });
    // Closes the gaps for the soldiers of other towers: a shared list going from 6 to 4 widens the
    // step from 60 to 90 degrees.
    if (soldierDef) ResetSoldierHomePlace(barrackType, OwnTeam(), soldierDef->SpawnRange);
}

void Barrack::ResetSoldierHomePlace(BarrackType barrackType, UnitTeam unitTeam, float range) {
    HandleList* shared = SharedList(barrackType, unitTeam);
    if (!shared || shared->empty()) return;
    const engine::Vector3 centre = RingCentre(unitTeam);
    // In radians; the empty check above keeps the divisor from being zero. Four handles give a
    // step of pi/2.
    const float step = 2 * std::numbers::pi_v<float> / static_cast<float>(shared->size());
    float angle = 0;
    // Enabling an agent runs its hooks inside the walk: walk a copy.
    const HandleList ring = *shared;
    for (const Handle& handle : ring) {
        // A dead handle is skipped without advancing the angle: with one dead among four, the
        // living stand at 0, 90 and 180 degrees and 270 stays free.
        if (!Alive(handle)) continue;
        Unit* soldier = handle->unit.Get();
        const engine::Vector3 home{centre.x + std::cos(angle) * range, centre.y,
                                   centre.z + std::sin(angle) * range};
        if (BaseBehaviour* behaviour = soldier->gameObject()->GetComponent<BaseBehaviour>()) {
            behaviour->SetVariable(initPosition, home);
            // An inactive soldier is not sent walking, but its place is still stored in the
            // variable and in positions.
            if (soldier->gameObject()->activeInHierarchy()) {
                engine::NavMeshAgent* agent = behaviour->m_navMeshAgent.Get();
                if (!agent) agent = soldier->gameObject()->GetComponent<engine::NavMeshAgent>();
                if (agent) {
                    if (!agent->isActiveAndEnabled()) agent->SetEnabled(true);
                    agent->SetDestination(home);
                }
            }
            positions[handle] = home;
        }
        // Also runs for a soldier without a behaviour, which uses up a place though none is
        // recorded for it.
        angle += step;
    }
}

bool Barrack::PopDeadSoldier(engine::Vector3& position) {
    position = {};
    // A null handle counts as dead here; it is removed with a zero position and the result is
    // still true.
    auto it = std::find_if(soldiers.begin(), soldiers.end(), [](const Handle& h) { return !Alive(h); });
    if (it == soldiers.end()) return false;
    Handle handle = std::move(*it);
    soldiers.erase(it);
    if (handle) {
        // Has to be read before Forget, which erases this entry.
        if (auto found = positions.find(handle); found != positions.end()) position = found->second;
        // The revived soldier comes back under a fresh handle; the dead one would only widen the ring.
        Forget(handle);
    }
    return true;
}

// The towers' own squads are not touched and keep their handles.
void Barrack::ClearAllSoldiers() {
    for (HandleList* list :
         {&allEnemyMeleeSoldiers, &allEnemySpearmen, &allEnemyHoplite, &allEnemyRangeSoldiers,
          &allFriendMeleeSoldiers, &allFriendRangeSoldiers, &allFriendSpearmen, &allFriendHoplite})
        list->clear();
    positions.clear();
}

void Barrack::SetSoldierVisible(bool visible) {
    // Enable and disable hooks of the soldiers run inside SetActive; walk a copy.
    const HandleList walked = soldiers;
    // Checked at each step, since a hook run for one soldier may kill a later one in the copy.
    for (const Handle& handle : walked)
        if (Alive(handle)) handle->unit->gameObject()->SetActive(visible);
}

bool Barrack::TryGetValue(int soldierId, int level, std::string_view type, float& value) {
    value = 0;
    const table::TowerInLevelDefine* row = TableLookup::TowerInLevel(level);
    if (!row) return false;
    // Type "HP" and soldier 3 give "Soldier_HP_3".
    const std::string name = "Soldier_" + std::string(type) + "_" + std::to_string(soldierId);
    try {
        value = table::GetFloatField(*row, name);
    } catch (const std::invalid_argument&) {
        TableLookup::LogOnce("battle: table TowerInLevel has no field " + name);
        return false;
    }
    return true;
}

float Barrack::GetValue(int soldierId, int level, std::string_view type) {
    float value = 0;
    // The result is dropped, so a missing row or field looks the same as a stored 0; TryGetValue
    // tells them apart.
    TryGetValue(soldierId, level, type, value);
    return value;
}

void Barrack::Reset() {
    summonRebirthRate = 0;
    summonMoveSpeedAdRate = 0;
    summonDamage = 0;
    summonHp = 0;
    damageAddition = 0;
    healthAddition = 0;
    summonAmmo = 0;
    summonRebirthSpeed = 0;
}

}  // namespace Battle
