/*
 * Fields a barrack's squad and replaces its dead. Update_Behaviour waits until the soldier's row
 * is known and its pool is loaded, then calls DoSpawn each frame: the first successful call spawns
 * the whole squad, later ones go to ReliveSoldider, which brings back at most one soldier per
 * period. Both build a soldier through SpawnSoldider, which takes an object from the pool, writes
 * its numbers and weapons afresh and registers it with its side. The Barrack component supplies
 * the squad size, the bonuses and the homes of the dead.
 */
#include "battle/behaviours/TowerInSpawnBehaviour.h"

#include <algorithm>
#include <vector>

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/attributes/DefendAttr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/barrack/Barrack.h"
#include "battle/behaviours/AirAircraftBehaviour.h"
#include "battle/pool/EzPool.h"
#include "battle/rules/BattleModes.h"
#include "battle/units/BattleLog.h"
#include "battle/units/Health.h"
#include "battle/units/TableLookup.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/weapons/MeleeWeapon.h"
#include "config/tables/TableRows.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "framework/core/EngineExtension.h"

namespace Battle {

namespace {

engine::Vector3 Ground(engine::Vector3 p) {
    return {p.x, 0, p.z};
}

}  // namespace

void TowerInSpawnBehaviour::Awake_Behaviour() {
    barrack = GetComponent<Barrack>();
    LookUpSoldier();
    spawned = false;
    Subscribe();
}

void TowerInSpawnBehaviour::Subscribe() {
    // Called at creation and at every enable; the guard keeps it to one subscription, whose token
    // OnDestroy hands back.
    if (!m_agent.IsNull()) return;
    BattleAgent* agent = BattleAgent::Instance();
    if (!agent) return;  // tried again at the next enable
    m_agent = agent;
    const engine::Ref<TowerInSpawnBehaviour> self(this);
    m_startToken = agent->ChallengeStartEvent.Add([self] {
        if (TowerInSpawnBehaviour* b = self.Get()) b->lastReliveTime = engine::Time::time();
    });
}

void TowerInSpawnBehaviour::OnDestroy() {
    if (BattleAgent* agent = m_agent.Get()) agent->ChallengeStartEvent.Remove(m_startToken);
    BaseBehaviour::OnDestroy();
}

void TowerInSpawnBehaviour::OnEnable_Behaviour() {
    // A tower enabled again fields a new squad instead of going on with replacements for the old
    // one.
    Subscribe();
    spawned = false;
}

bool TowerInSpawnBehaviour::LookUpSoldier() {
    if (soldierDef) return true;
    soldierDef = TableLookup::Soldier(soldier);
    if (!soldierDef) TableLookup::LogOnce("GetSoldierById failed, Id: " + std::to_string(soldier));
    return soldierDef != nullptr;
}

// soldierDef must not be null: Update_Behaviour and SpawnSoldider test it first. The reference
// points into the table row, so the per-frame path copies no string.
const std::string& TowerInSpawnBehaviour::Model() const {
    const Attr* attr = m_attr.Get();
    return attr && attr->activeCommander ? soldierDef->ElitistModel : soldierDef->Model;
}

void TowerInSpawnBehaviour::Update_Behaviour() {
    DoBlackHoreAction();
    if (HeldInPlace(false)) return;
    if (!LookUpSoldier()) return;  // retried next frame
    const std::string& current = Model();
    if (m_loading || current == m_failedModel) return;
    // A pool already there answers at once: spawn without building the load callback every frame.
    const EzPool* pool = EzPool::Instance();
    if (pool && pool->poolDictionary.contains(current)) {
        DoSpawn();
        return;
    }
    // A copy, since the callback may come later, when the commander upgrade can have switched
    // Model() to the other name.
    const std::string model = current;
    // Set before the request: otherwise a callback answering inside the call would clear the flag
    // first, and it would then stay set and block every later frame.
    m_loading = true;
    const engine::Ref<TowerInSpawnBehaviour> self(this);
    EzPool::PreLoadPool(
        model,
        [self, model](bool loaded) {
            TowerInSpawnBehaviour* b = self.Get();
            if (!b) return;
            if (!loaded) {
                // Asking again every frame would only fail again: the tower stays empty.
                b->m_failedModel = model;
                BattleLog::Error("battle: barrack " + Vorlin::EngineExtension::GetFullPath(b->gameObject()) +
                                 " cannot load soldier \"" + model + "\"; it fields nobody");
                return;
            }
            b->m_loading = false;
            b->DoSpawn();
        },
        true);
}

bool TowerInSpawnBehaviour::DoSpawn() {
    // In these modes neither the first squad nor a replacement appears.
    if (BattleModes::kBarrackIdle.Has(BattleModes::Current())) return false;
    if (spawned) {
        ReliveSoldider();
        return true;
    }
    Barrack* b = barrack.Get();
    const Unit* host = m_host.Get();
    if (!b || !host || !soldierDef) {
        WarnUnitOnce(kWarnNoBarrack, "is a barrack tower without a Battle.Barrack: it fields nobody");
        return false;
    }
    if (b->summonCount > kMaxSquad)
        TableLookup::LogOnce("battle: a barrack squad of " + std::to_string(b->summonCount) + " is cut to " +
                             std::to_string(kMaxSquad));
    // A negative summonCount gives an empty squad; spawned is set all the same, so the tower does
    // not try again.
    const int count = std::clamp(b->summonCount, 0, kMaxSquad);
    for (int i = 0; i < count; ++i)
        SpawnSoldider();
    // Runs once the spawn loop is done. Replacements skip it and take over a dead soldier's home
    // instead.
    Barrack::ResetSoldierHomePlace(b->barrackType, host->unitTeam, soldierDef->SpawnRange);
    spawned = true;
    if (BattleAgent* agent = BattleAgent::Instance())
        agent->TryPlaySound(kSummonSound, transform()->position());
    lastReliveTime = engine::Time::time();
    return true;
}

float TowerInSpawnBehaviour::StarBonus(int towerStage) const {
    const table::CommonDefine* common = TableLookup::Common();
    if (!common) return 0;
    const std::vector<float>& per = common->SoldierStarLevelAdditionPer;
    // Stages count from 1: with {0, 0.1, 0.25} stage 3 gives 0.25, while stages 0 and 4 are logged
    // and give 0.
    if (towerStage >= 1 && static_cast<size_t>(towerStage) <= per.size())
        return per[static_cast<size_t>(towerStage - 1)];
    TableLookup::LogOnce("battle: Common.SoldierStarLevelAdditionPer has no entry for tower stage " +
                         std::to_string(towerStage) + "; soldiers get no star bonus");
    return 0;
}

Unit* TowerInSpawnBehaviour::SpawnSoldider() {
    Barrack* b = barrack.Get();
    const Unit* host = m_host.Get();
    if (!b || !host || !soldierDef) return nullptr;
    engine::GameObject* go = EzPool::Spawn(Model(), transform()->position(), true);
    if (!go) return nullptr;
    Unit* u = go->GetComponent<Unit>();
    if (!u) {
        WarnUnitOnce(kWarnNoUnit, "spawns soldier \"" + Model() + "\" without a Battle.Unit; it goes back");
        EzPool::Despawn(go);
        return nullptr;
    }
    const float size = soldierDef->ModelSize;
    go->transform()->SetLocalScale({size, size, size});
    const Attr* tower = m_attr.Get();
    SetUpNumbers(*u, StarBonus(tower ? tower->towerStage : 0));
    SetUpWeapons(*u);

    u->unitTag = u->unitTag | UnitTag::Soldier;
    const bool enemy = host->unitTeam == UnitTeam::Enemy;
    if (UnitMgr* mgr = UnitMgr::Instance()) enemy ? mgr->AddEnemy(u) : mgr->AddFriend(u);
    // Pools are keyed by model name and not by side, so the weapons get their target side at every
    // spawn.
    for (const engine::Ref<Weapon>& ref : u->weapons)
        if (Weapon* w = ref.Get()) w->targetTeam = enemy ? UnitTeam::Friend : UnitTeam::Enemy;

    b->SpawnSolider(u);
    b->soldierDef = soldierDef;
    if (BaseBehaviour* brain = go->GetComponent<BaseBehaviour>()) brain->EnableBehavior();
    return u;
}

void TowerInSpawnBehaviour::SetUpNumbers(Unit& u, float star) {
    const Barrack& b = *barrack.Get();
    const Attr* tower = m_attr.Get();
    const bool elite = tower && tower->activeCommander;
    const int level = tower ? tower->towerLevel : 0;
    const double eliteFactor = elite ? soldierDef->ElitistAtkHp : 1.0;

    // The flat bonus comes first, then the factors: a base of 200, summonHp 50, star 0.1,
    // healthAddition 0.2 and an elite factor of 1.5 give (200 + 50) * 1.1 * 1.2 * 1.5 = 495. The
    // damage below is built the same way.
    double hp = (static_cast<double>(Barrack::GetValue(soldierDef->Id, level, "HP")) + b.summonHp) *
                (1.0 + star) * (1.0 + b.healthAddition) * eliteFactor;
    Health* health = u.GetComponent<Health>();
    if (!health) health = u.gameObject()->AddComponent<Health>();
    health->SetMaxHealth(hp);
    health->SetHealth(hp);

    Attr* attr = u.cachedAttr.Get();
    if (!attr) attr = u.gameObject()->AddComponent<Attr>();
    u.cachedAttr = attr;
    attr->Reset();
    attr->taunt = soldierDef->TauntWeight;
    attr->damage =
        static_cast<float>((1.0 + star) * (Barrack::GetValue(soldierDef->Id, level, "ATK") + b.summonDamage) *
                           (1.0 + b.damageAddition) * eliteFactor);
    attr->die = elite ? soldierDef->ElitistDie : soldierDef->Die;
    attr->weight = kSoldierWeight;
    if (tower) {
        attr->id = tower->id;
        attr->critRate = tower->critRate;
        attr->critDamage = tower->critDamage;
        attr->speed = tower->speed;
    }
    if (b.summonRebirthRate > 0) {
        attr->recoverRate = b.summonRebirthRate;
        attr->recoverHpRate = 1;
    }
    // Only a soldier that already flies gets the speed bonus: adding a flying AI would fly a ground soldier.
    if (b.summonMoveSpeedAdRate > 0)
        if (AirAircraftBehaviour* air = u.GetComponent<AirAircraftBehaviour>()) {
            // The first flyer's speed is remembered and put back before each later bonus, so
            // bonuses do not pile up on a reused soldier: 4 with a rate of 0.5 gives 6 again, not
            // 9.
            if (AirMoveSpeedInit == 0)
                AirMoveSpeedInit = air->moveSpeed;
            else
                air->moveSpeed = AirMoveSpeedInit;
            air->moveSpeed *= 1 + b.summonMoveSpeedAdRate;
        }
    // Uses attr->id, copied from the tower above, and comes after the damage is otherwise
    // complete; without a row the damage stays uncorrected.
    if (BattleModes::kSoldierAtkFix.Has(BattleModes::Current())) {
        const table::TowerInDefine* row = TableLookup::TowerIn(attr->id);
        if (row)
            attr->damage *= row->PvpAtkFix;
        else
            TableLookup::LogOnce("GetTowerInById failed, Id: " + std::to_string(attr->id));
    }
}

void TowerInSpawnBehaviour::SetUpWeapons(Unit& u) {
    const Barrack& b = *barrack.Get();
    const BattleMode mode = BattleModes::Current();
    const bool farSight = BattleModes::kSoldierFarSight.Has(mode);
    if (DefendAttr* defend = u.GetComponent<DefendAttr>()) {
        defend->Reset();
        if (farSight) defend->alertRange1 = defend->alertRange2 = kFarAlert;
    }
    for (const engine::Ref<Weapon>& ref : u.weapons) {
        const Weapon* w = ref.Get();
        WeaponAttr* a = w ? w->weaponAttr.Get() : nullptr;
        if (!a) continue;
        // Resetting first makes the two additions start from the reset numbers and not from the
        // sums of the soldier's last life.
        a->Reset();
        a->exploseRange += b.summonExploseRangeAddition;
        a->range += b.summonRangeAddition;
        // Replaces the sum just made, summonRangeAddition included; melee weapons, derived classes
        // too, keep theirs.
        if (farSight && !dynamic_cast<const MeleeWeapon*>(w)) a->range = kFarRange;
    }
    const table::CommonDefine* common = TableLookup::Common();
    if (common) {
        const std::vector<int>& listed = common->PVPNoFlySummon;
        if (std::find(listed.begin(), listed.end(), soldier) != listed.end()) {
            // None is written outside those modes as well, so a reused soldier does not keep
            // AirLast from an earlier spawn.
            const TargetRule rule =
                BattleModes::kSoldierAirLast.Has(mode) ? TargetRule::AirLast : TargetRule::None;
            for (const engine::Ref<Weapon>& ref : u.weapons)
                if (Weapon* w = ref.Get()) w->targetRule = rule;
        }
    }
    if (!u.weapons.empty())
        if (const Weapon* first = u.weapons.front().Get())
            if (WeaponAttr* a = first->weaponAttr.Get()) {
                // Only the first weapon gets the extra ammo; the maximum is raised before
                // ResetAmmo so that the reset can take it into account.
                a->maxAmmo += static_cast<float>(b.summonAmmo);
                a->ResetAmmo();
            }
}

void TowerInSpawnBehaviour::ReliveSoldider() {
    Barrack* b = barrack.Get();
    if (!b) return;
    const float now = engine::Time::time();
    // With lastReliveTime 50 and summonRebirthSpeed 10 nothing happens before 60. While there is
    // no dead soldier the time is not moved on, so a loss at 75 can be replaced at the next call.
    if (now < lastReliveTime + b->summonRebirthSpeed) return;
    engine::Vector3 home;
    if (!b->PopDeadSoldier(home)) return;
    Unit* u = SpawnSoldider();
    const engine::Vector3 gate = Ground(transform()->position());
    // Set before the null test, so a failed spawn also uses up the wait instead of being repeated
    // on the next frame.
    lastReliveTime = now;
    if (!u) return;
    engine::GameObject* go = u->gameObject();
    engine::NavMeshAgent* agent = go->GetComponent<engine::NavMeshAgent>();
    if (agent) {
        // A soldier with an agent is moved by Warp, so that the agent's own place on the mesh
        // changes too. One without an agent is only set down at the gate and is given no walk home
        // here.
        agent->Warp(gate);
        if (BaseBehaviour* brain = go->GetComponent<BaseBehaviour>()) {
            brain->EnableBehavior();
            brain->SetVariable(Barrack::initPosition, home);
            if (go->activeInHierarchy()) agent->SetDestination(home);
        }
    } else {
        go->transform()->SetPosition(gate);
    }
    // The replacement takes over the dead soldier's home under its own unit id.
    Barrack::positions[u->GetUnitId()] = home;
    if (BattleAgent* agent2 = BattleAgent::Instance()) agent2->TryPlaySound(kSummonSound, gate);
}

}  // namespace Battle
