/*
 * Takes a formation from its table rows to a marching grid and back to the pool. Init reads the
 * rows, places the grid and its heading, then asks the spawner for one enemy per slot; an arrival
 * comes back through Join, which assigns the slot and starts the unit's behaviour. From then on
 * Update moves the body and sets m_state, until RemoveMember takes out the last member. Spawns can
 * finish late and the object is reused, so a callback has to match both m_life and m_haveInit
 * before its unit may join.
 */
#include "battle/waves/Formation.h"

#include <algorithm>
#include <memory>
#include <string>

#include "battle/agent/BattleAgent.h"
#include "battle/behaviours/BaseBehaviour.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/buffs/BuffType.h"
#include "battle/pool/EzPool.h"
#include "battle/units/BattleLog.h"
#include "battle/units/TableLookup.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/waves/Spawner.h"
#include "battle/weapons/Weapon.h"
#include "config/tables/TableRows.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/core/EngineExtension.h"

namespace Battle {

bool Formation::Init(int formationId, int buffType, int raw, int column) {
    ++m_life;
    const std::string where = "Formation.Init(" + std::to_string(formationId) + "): ";
    // Returns false itself, so a check can end Init in one statement. m_haveInit goes down before
    // the object is handed back, which keeps Update idle and late units out of Join.
    auto fail = [this, &where](const std::string& why) {
        BattleLog::Error(where + why);
        m_haveInit = false;
        ReturnToPool();
        return false;
    };

    m_stun = false;
    m_addMoveSpeed = 0;
    if (raw > kMaxSide || column > kMaxSide) {
        BattleLog::Warn(where + std::to_string(raw) + " × " + std::to_string(column) + " cut to at most " +
                        std::to_string(kMaxSide) + " a side");
        raw = std::min(raw, kMaxSide);
        column = std::min(column, kMaxSide);
    }
    m_raw = raw;
    m_column = column;
    m_teamBuffType = buffType;
    m_formationID = formationId;
    m_start = transform()->GetChild(0);
    if (m_start.IsNull())
        TableLookup::LogOnce("battle: formation " + Vorlin::EngineExtension::GetFullPath(gameObject()) +
                             " has no corner child; its members stand on its own position");
    // Raised before the members are requested: a unit that arrives inside SpawnMembers is turned
    // away from Join while this is false. The failing checks below lower it again through fail.
    m_haveInit = true;
    m_isArrive = false;

    if (!TableLookup::Tables()) return fail("no configuration tables");
    const table::EnemyTroopDefine* troop = TableLookup::EnemyTroop(formationId);
    if (!troop) return fail("no troop row");
    m_intervalDis = troop->IntervalDis;
    m_moveSpeed = troop->MoveSpeed;
    // The reach grows with the longer side, because FindTarget measures from the formation's own
    // position and not from a member: RangePara 1.5 with 3 × 5 members gives 7.5.
    m_serachRange = troop->RangePara * static_cast<float>(std::max(raw, column));

    if (buffType >= 1) {
        const table::BuffEffectDefine* buff = TableLookup::BuffEffect(buffType);
        if (!buff) return fail("no BuffEffect row " + std::to_string(buffType));
        // A speed buff belongs to the march; the other kinds go on each member as it joins.
        if (buff->BuffType == static_cast<int>(BuffType::AddMoveSpeed)) {
            if (buff->EffectPara.size() < 2) {
                TableLookup::LogOnce("battle: BuffEffect row " + std::to_string(buffType) +
                                     " needs two EffectPara values for a formation's speed");
            } else {
                const float bonus = buff->EffectPara[1];
                // A first value other than 0 makes the second a share of the troop's speed, while
                // 0 makes it a plain amount. At MoveSpeed 2, the pair 1 and 0.5 adds 1, the pair 0
                // and 0.5 adds 0.5. m_moveSpeed must still be the bare table speed here; the bonus
                // is added to it after the last check.
                m_addMoveSpeed = buff->EffectPara[0] != 0 ? bonus * m_moveSpeed : bonus;
            }
        }
    }
    // Looked up before anything spawns, so a missing row leaves no half-made formation behind.
    const table::EnemyDefine* enemy = TableLookup::Enemy(troop->EnemyId);
    if (!enemy) return fail("no enemy row " + std::to_string(troop->EnemyId));
    // Without members nothing would ever send the formation back to the pool.
    if (raw < 1 || column < 1) return fail(std::to_string(raw) + " × " + std::to_string(column) + " members");

    m_soliderCount = raw * column;
    m_moveSpeed += m_addMoveSpeed;
    SetChildPos();

    engine::Transform* t = transform();
    const engine::Vector3 position = t->position();
    // Level with the formation, so the grid of slots stays flat.
    t->LookAt({0, position.y, 0});
    // State, clock and velocity are set before SpawnMembers, since a member may join inside that
    // call and its behaviour can ask for the state at once.
    m_state = FormationState::Move;
    m_nearBeginMoveTime = engine::Time::realtimeSinceStartup();
    m_speed = (engine::Vector3::zero() - position).Normalized() * m_moveSpeed;

    m_flagEnemyID = troop->EnemyFlagId;
    m_isFarFormation = enemy->IsFar == 1;
    SpawnMembers(troop->EnemyId);
    return true;
}

// Puts the corner where the flag slot falls on the formation's own position. For 3 × 5, r is 1 and
// c is 2: the corner stands two intervals to the left and one ahead, and the flag is slot 1 * 5 +
// 2 = 7. An even side has no exact middle; 4 × 4 gives r 1, c 2 and slot 6.
void Formation::SetChildPos() {
    const int r = (m_raw + 1) / 2 - 1;
    const int c = m_column / 2;
    if (engine::Transform* corner = m_start.Get())
        corner->SetLocalPosition(
            {-static_cast<float>(c) * m_intervalDis, 0, static_cast<float>(r) * m_intervalDis});
    m_flagIndex = r * m_column + c;
}

void Formation::SpawnMembers(int enemyId) {
    Spawner* spawner = Spawner::Instance();
    if (!spawner) {
        BattleLog::Error("Formation: no spawner to make the members");
        return;
    }
    // The callback can run after this object was destroyed or given a new life, so it carries a
    // Ref and the life number rather than a bare this.
    const engine::Ref<Formation> self(this);
    const uint32_t life = m_life;
    const engine::Vector3 forward = transform()->forward();
    for (int slot = 0; slot < m_soliderCount; ++slot) {
        const int id = slot == m_flagIndex ? m_flagEnemyID : enemyId;
        spawner->SpawnFormationEnemy(id, CaculatePos(slot), true, forward, [self, life, slot](Unit* unit) {
            if (!unit) return;
            Formation* f = self.Get();
            if (f && f->m_life == life && f->m_haveInit) {
                f->Join(slot, unit);
                return;
            }
            // Its formation is gone (cleared, or broken up before it arrived): it fights on its own.
            if (auto* behaviour = unit->GetComponent<BaseBehaviour>()) behaviour->EnableBehavior();
        });
        // Members may arrive inside the call and run handlers; the formation is read again after each.
        if (self.IsNull() || m_life != life) return;
    }
}

// The target tag is taken from the first weapon of whichever armed member joined last, and
// FindTarget uses it for the whole body. The slot is assigned before the behaviour is started, so
// the behaviour does not begin without its formation.
void Formation::Join(int slot, Unit* unit) {
    const Weapon* weapon = unit->weapons.empty() ? nullptr : unit->weapons[0].Get();
    if (weapon) {
        m_targtTag = weapon->targetTag;
        m_targetRule = weapon->targetRule;
    } else {
        TableLookup::LogOnce("battle: formation member " + unit->gameObject()->GetName() + " has no weapon");
    }
    unit->SetFormation(slot, this);
    m_members.emplace_back(unit);
    if (auto* behaviour = unit->GetComponent<BaseBehaviour>()) behaviour->EnableBehavior();
}

void Formation::Update() {
    if (!m_haveInit) return;
    const BattleAgent* agent = BattleAgent::Instance();
    if (!agent || !agent->isReadyBattle) return;
    const float dt = engine::Time::deltaTime();
    // The frame that uses up the stun still stands; the march resumes on the next one. A stun of 1
    // s at 0.25 s a frame costs four frames.
    if (m_stun) {
        m_stunTime -= dt;
        if (m_stunTime <= 0) m_stun = false;
        return;
    }
    if (m_isFarFormation)
        FarUpdate(dt, engine::Time::realtimeSinceStartup());
    else
        NearUpdate(dt);
}

// With a friend in reach throughout and the default durations, the troop marches 3 s, fires 5 s
// and marches again; losing the target while firing resumes the march at once. Within m_targetDis
// of the origin it stays in Attack for good. The windows are measured on the real-time clock,
// which runs on during a stun, so a stun uses them up too.
void Formation::FarUpdate(float dt, double now) {
    if (m_isArrive) return;
    engine::Transform* t = transform();
    if (t->position().Magnitude() <= m_targetDis) {
        m_state = FormationState::Attack;
        m_isArrive = true;
        return;
    }
    if (m_state == FormationState::Move) {
        t->SetPosition(t->position() + m_speed * dt);
        if (now >= m_nearBeginMoveTime + m_MoveDuration && FindTarget()) {
            m_state = FormationState::Attack;
            m_nearBeginFireTime = now;
        }
        return;
    }
    if (FindTarget() && now < m_nearBeginFireTime + m_FireDuration) return;
    m_state = FormationState::Move;
    m_nearBeginMoveTime = now;
}

// The step uses the state left by the previous frame, so a target found now halts the march from
// the next frame on. Without a target the state returns to Move, unless the formation has arrived:
// then Attack stays, with or without a friend in reach.
void Formation::NearUpdate(float dt) {
    engine::Transform* t = transform();
    if (m_state == FormationState::Move) t->SetPosition(t->position() + m_speed * dt);
    if (FindTarget()) {
        m_state = FormationState::Attack;
        if (m_isArrive) return;
    } else {
        if (m_isArrive) return;
        m_state = FormationState::Move;
    }
    if (t->position().Magnitude() <= kNearArriveDistance) {
        m_state = FormationState::Attack;
        m_isArrive = true;
    }
}

bool Formation::FindTarget() const {
    const UnitMgr* mgr = UnitMgr::Instance();
    return mgr && mgr->FindUnit(UnitTeam::Friend, m_targtTag, TargetRule::Nearest, m_serachRange,
                                transform()->position(), nullptr) != nullptr;
}

// With five columns and an interval of 0.7, slot 7 is column 2 of row 1: 1.4 to the right of the
// corner and 0.7 behind it. The corner's current world place is read, so the answer moves and
// turns with the formation.
engine::Vector3 Formation::CaculatePos(int index) const {
    const engine::Transform* corner = m_start.Get();
    if (!corner || m_column <= 0) return transform()->position();
    const int col = index % m_column;
    const int row = index / m_column;
    return corner->position() + corner->right().Normalized() * (m_intervalDis * static_cast<float>(col)) -
           corner->forward().Normalized() * (m_intervalDis * static_cast<float>(row));
}

void Formation::RemoveMember(Unit* unit) {
    if (!unit) return;
    auto it = std::find_if(m_members.begin(), m_members.end(),
                           [unit](const engine::Ref<Unit>& m) { return m.Get() == unit; });
    // A unit from an earlier life of this pooled formation must not break up the current one.
    if (it == m_members.end()) return;
    // The fallen unit leaves the list first, so the loop below does not stun it and an empty list
    // at the end means it was the last.
    m_members.erase(it);
    if (unit->m_formationIndex == m_flagIndex) {
        // Loops over a copy: should a buff call lead back into RemoveMember, an erase would
        // invalidate the iterators of a loop over m_members itself.
        for (const engine::Ref<Unit>& ref : std::vector<engine::Ref<Unit>>(m_members)) {
            Unit* m = ref.Get();
            if (!m) continue;
            m->RemoveFormationBuff();
            if (BuffMgr* mgr = m->GetComponent<BuffMgr>()) {
                auto stun = std::make_shared<BuffArgs>();
                stun->type = BuffType::Stun;
                stun->duration = kFlagLostStun;
                mgr->AddBuff(stun, nullptr, false);
            }
        }
        m_stun = true;
        m_stunTime = kFlagLostStun;
        const float len = m_speed.Magnitude();
        // Keeps the direction and sets the length to the speed without the bonus: 3 with a bonus
        // of 1 becomes 2. The test on len avoids a division by zero.
        if (len > 0) m_speed = m_speed * ((m_moveSpeed - m_addMoveSpeed) / len);
    }
    if (m_members.empty()) {
        m_haveInit = false;
        ReturnToPool();
    }
}

void Formation::ReturnToPool() {
    if (EzPool* pool = EzPool::Instance()) pool->ReturnObjectToPool(gameObject());
}

void Formation::OnEnable() {
    m_nearBeginMoveTime = engine::Time::realtimeSinceStartup();
}

void Formation::OnDisable() {
    ++m_life;
    m_haveInit = false;
    m_isArrive = false;
    m_stun = false;
    m_state = FormationState::Idle;
    m_nearBeginMoveTime = 0;
    m_nearBeginFireTime = 0;
    // Drops the references; units that are still alive are not touched here.
    m_members.clear();
}

}  // namespace Battle
