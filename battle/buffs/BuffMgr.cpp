/*
 * Decides which status effects a unit accepts, keeps the running ones in a list and ends them when
 * their time is up or the unit is disabled. AddBuff checks a request, removes the buffs it
 * displaces, then starts the new buff, lists it and sets its end timer. Timed and early removal
 * both finish in EndBuff, which unlists a buff before its end action runs. Poison is dealt here,
 * as one summed hit on the manager's own clock, while other ticking buffs act for themselves.
 * Table rows and completed ice-bullet counts become ordinary requests that pass through AddBuff.
 */
#include "battle/buffs/BuffMgr.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/attributes/Invincible.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/buffs/FrozenBuffShow.h"
#include "battle/pool/EzPool.h"
#include "battle/rules/BattleModes.h"
#include "battle/units/BattleLog.h"
#include "battle/units/BattleTrace.h"
#include "battle/units/Health.h"
#include "battle/units/TableLookup.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/visuals/UnitView.h"
#include "battle/waves/Spawner.h"
#include "battle/weapons/RangeWeapon.h"
#include "config/tables/TableRows.h"
#include "engine/core/BlockStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/ScratchList.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

namespace Battle {

namespace {

// Gives 0 for a null unit or one without an id, so trace records can be filled without further
// tests.
int64_t UidOf(const Unit* u) {
    return u && u->unitId ? u->unitId->uid : 0;
}

// Types of which a new non-aura request ends the running ones. Their actions set a flag or one
// shared field, or switch one object, so an older buff ending later would undo the newer one.
bool Replaces(BuffType t) {
    switch (t) {
        case BuffType::Blackhole:
        case BuffType::Hide:
        case BuffType::Hero7Hide:
        case BuffType::Anger:
        case BuffType::Hero8Shield:
            return true;
        default:
            return false;
    }
}

void Hide(const engine::Ref<engine::GameObject>& go) {
    if (engine::GameObject* g = go.Get()) g->SetActive(false);
}

/// Seconds added to a weapon's stunBulletExtraTime for the freeze of a completed ice-bullet count.
constexpr float kIceFreezeBase = 3;
/// Sideways jitter of the poison number, world units.
constexpr float kPoisonNumberJitter = 0.3f;

}  // namespace

// Looks up the effect objects once, so the buffs can switch them without searching. The code that
// switches them accepts null, so a unit may lack some. The two GetOrAddComponent calls attach the
// view and freeze display if the unit has none yet.
void BuffMgr::Awake() {
    engine::GameObject* go = gameObject();
    attackGo = Util::FindObject(go, "rage");
    shieldGo = Util::FindObject(go, "shield");
    healGo = Util::FindObject(go, "cure");
    posionGo = Util::FindObject(go, "poison");
    dizzyGo = Util::FindObject(go, "dizzy");
    hero9InspaireGo = Util::FindObject(go, "inspire");
    host = GetComponent<Unit>();
    unitView = go->GetOrAddComponent<UnitView>();
    frozenShow = go->GetOrAddComponent<FrozenBuffShow>();
    hitBackState = 0;
    // Room for what a unit carries at once in a busy fight, taken when the unit is made.
    buffs.reserve(kBuffRoom);
}

// True only if the agent exists, which callers rely on when they use BattleAgent::Instance()
// without a test. A missing spawner does not hide the numbers.
bool BuffMgr::NumbersShown() {
    const BattleAgent* agent = BattleAgent::Instance();
    const Spawner* spawner = Spawner::Instance();
    return agent && agent->showDamage && !(spawner && BattleModes::kNoBuffNumbers.Has(spawner->battleMode));
}

// ---- admission ----

int BuffMgr::TowerCfgId(const Unit* caster) {
    // Returns 0 for anything but a tower with a positive Attr id, and 0 means "not counted"
    // throughout the bookkeeping. Towers of the same configuration share one id and therefore one
    // count.
    if (!caster || !Util::HasTag(caster->unitTag, UnitTag::Tower)) return 0;
    const Attr* a = caster->GetComponent<Attr>();
    return a && a->id > 0 ? a->id : 0;
}

// Returns the new buff, the existing one for an aura refresh, or null when the request is refused.
// A refresh creates nothing and does not run the start action again.
std::shared_ptr<Buff> BuffMgr::AddBuff(std::shared_ptr<BuffArgs> buffArgs, Unit* caster, bool isAura) {
    if (!buffArgs) {
        BattleLog::Error("BuffMgr.AddBuff: no request given on " + GetName());
        return nullptr;
    }
    const BuffType type = buffArgs->type;
    std::shared_ptr<Buff> result;
    bool refreshed = false;

    // Answers whether the request may pass and also makes room for it: weaker or replaced buffs
    // are removed in here, before the new one starts. An inactive unit refuses everything before
    // any running buff is touched.
    auto admit = [&]() -> bool {
        if (!gameObject()->activeInHierarchy()) return false;
        const Unit* self = host.Get();
        if (self && Util::HasTag(self->unitTag, UnitTag::Invincible) &&
            (type == BuffType::Stun || type == BuffType::Blackhole))
            return false;
        const Attr* attr = GetComponent<Attr>();
        // Resistance to knock-back: 0 lets both kinds through, 1 stops HitBack1 only, 2 or more
        // stops both.
        const int d = attr ? attr->defendHitBack : 0;
        if (type == BuffType::HitBack2) {
            if (d > 1 || hitBackState > 1) return false;
            for (auto it = buffs.rbegin(); it != buffs.rend(); ++it)
                if ((*it)->type() == BuffType::HitBack1) {
                    // Copied because RemoveBuff erases from the list the iterator points into. The
                    // light push must end before the heavy one starts, since its end action sets
                    // hitBackState to 0 and would wipe the 2.
                    std::shared_ptr<Buff> light = *it;
                    RemoveBuff(light);
                    break;
                }
        }
        if (type == BuffType::HitBack1 && (d > 0 || hitBackState >= 1)) return false;
        if (type == BuffType::DownMoveSpeed)
            if (std::shared_ptr<Buff> strongest = GetMaxDownSpeedBuff()) {
                // With a slow of 3 running, a request for 2 is refused, while one for 3 or 4 ends
                // it and takes over.
                if (strongest->args->value > buffArgs->value) return false;
                RemoveBuff(strongest);  // an equal one replaces
            }
        if (const int id = TowerCfgId(caster)) {
            // A tower configuration may hold ten poisons on one unit, as the eleventh finds a
            // count of 10; for burning, one is the limit. Casters with id 0 have no such limit.
            if (type == BuffType::Poison && GetPoisonTowerEffectCount(id) > 9) return false;
            if (type == BuffType::Burning && GetBurnTowerEffectCount(id) > 0) return false;
        }
        if (isAura) {
            // An aura is matched by both type and caster, so the same aura from two casters gives
            // two buffs. If no match is found, the request goes on to become a new buff.
            const engine::Ref<Unit> from(caster);
            for (auto it = buffs.rbegin(); it != buffs.rend(); ++it) {
                const std::shared_ptr<Buff>& b = *it;
                if (b->type() != type || b->caster.Id() != from.Id()) continue;
                // Only the end timer restarts; the buff keeps its request, values and end time.
                StartEndTimer(b, buffArgs->duration);
                result = b;
                refreshed = true;
                return true;
            }
        } else if (Replaces(type)) {
            // Collected first and removed afterwards, because RemoveBuff erases from buffs and
            // would upset a loop running over it.
            engine::ScratchList<std::shared_ptr<Buff>> borrowed;
            std::vector<std::shared_ptr<Buff>>& old = borrowed.items();
            for (auto it = buffs.rbegin(); it != buffs.rend(); ++it)
                if ((*it)->type() == type) old.push_back(*it);
            for (const auto& b : old)
                RemoveBuff(b);
        }
        return true;
    };

    const bool admitted = admit();
    if (admitted && !refreshed) {
        auto buff = engine::MakePooledShared<Buff>();
        buff->isAura = isAura;
        buff->Init(this, buffArgs, caster);
        // Listed only after Init, so the start action and first tick run while HasBuff and the
        // value sums do not yet include this buff. SyncKinds must follow each change of the list.
        buffs.push_back(buff);
        SyncKinds();
        float t = buffArgs->duration;
        if (type == BuffType::Frozen || type == BuffType::Stun)
            if (const Attr* attr = GetComponent<Attr>())
                t = buffArgs->duration * (1 - attr->resistancePercent);
        // A resistance above 1 (or a bad duration) ends the buff at once rather than never.
        t = std::max(0.f, t);
        buff->endTime = engine::Time::time() + t;
        StartEndTimer(buff, t);
        result = buff;
    }
    // Refused requests and aura refreshes are recorded too, with the duration asked for and not
    // the one shortened by resistance. The record is built only when somebody listens.
    if (!BattleTrace::Buff().Empty()) {
        BuffRecord r;
        r.targetUid = UidOf(host.Get());
        r.type = static_cast<int32_t>(type);
        r.duration = buffArgs->duration;
        r.value = buffArgs->value;
        r.casterUid = UidOf(caster);
        r.isAura = isAura;
        r.admitted = admitted;
        BattleTrace::Buff().Raise(r);
    }
    return result;
}

void BuffMgr::StartEndTimer(const std::shared_ptr<Buff>& buff, float time) {
    // Stopping the old timer first is what makes a refresh extend the buff; otherwise the earlier
    // timer would still end it at the old moment.
    StopRoutine(buff->endRoutine);
    buff->endRoutine = engine::RoutineHandle{};
    if (buff->isDead) return;
    buff->endRoutine = StartRoutine(RemoveBuff(time, buff));
}

// Takes the buff by value, so the suspended routine holds a share of it during the wait.
engine::Routine BuffMgr::RemoveBuff(float time, std::shared_ptr<Buff> buff) {
    if (!buff || buff->isDead) co_return;
    co_await engine::WaitSeconds{time};
    // The buff may have ended in another way during the wait, and its end action must not run
    // twice.
    if (buff->isDead) co_return;
    // The handle is dropped and EndBuff called directly, because RemoveBuff would try to stop the
    // very routine that is running here.
    buff->endRoutine = engine::RoutineHandle{};
    EndBuff(buff);
}

void BuffMgr::RemoveBuff(const std::shared_ptr<Buff>& buff) {
    if (!buff || buff->isDead) return;
    // A buff that is not in this manager's list is ignored, so its end action cannot run against
    // the wrong unit.
    if (std::find(buffs.begin(), buffs.end(), buff) == buffs.end()) return;
    StopRoutine(buff->endRoutine);
    buff->endRoutine = engine::RoutineHandle{};
    EndBuff(buff);
}

void BuffMgr::EndBuff(const std::shared_ptr<Buff>& buff) {
    // Off the list first: an end action that asks whether a buff of its type is left must not see itself.
    auto it = std::find(buffs.begin(), buffs.end(), buff);
    if (it != buffs.end()) {
        buffs.erase(it);
        SyncKinds();
    }
    buff->Destroy();
}

// ---- table requests ----

std::shared_ptr<BuffArgs> BuffMgr::CreateBuffArgsByBuffEffect(int effectID, Unit* target) {
    // EffectPara[0] equal to 1 marks a relative effect, [1] holds the amount, and [3] becomes
    // value1 only if there are exactly four values. A missing row or fewer than two values gives
    // null.
    const table::BuffEffectDefine* row = TableLookup::BuffEffect(effectID);
    if (!row) return nullptr;
    const std::vector<float>& para = row->EffectPara;
    if (para.size() < 2) {
        TableLookup::LogOnce("battle: BuffEffect row " + std::to_string(effectID) +
                             " has fewer than two EffectPara values");
        return nullptr;
    }
    auto a = engine::MakePooledShared<BuffArgs>();
    a->updateInterval = row->EffectInterval;
    // A negative time stands for a very long effect, set to 10000 seconds; a time of 0 is kept and
    // ends almost at once.
    a->duration = row->EffectTime < 0 ? 10000.f : row->EffectTime;
    a->type = static_cast<BuffType>(row->BuffType);
    a->value = para[1];
    if (para.size() == 4) a->value1 = para[3];
    // Relative amounts become absolute for three types only: an originSpeed of 4 with 0.25 gives a
    // move speed bonus of 1. Without a target or the needed component, the raw table number stays
    // as the value.
    if (para[0] == 1 && target) {
        const Attr* attr = target->GetComponent<Attr>();
        const Health* health = target->GetComponent<Health>();
        switch (a->type) {
            case BuffType::AddMoveSpeed:
                if (attr) a->value = attr->originSpeed * para[1];
                break;
            case BuffType::ChgBig:
                if (health) a->value = para[1] * static_cast<float>(health->maxHealth);
                break;
            case BuffType::Heal:
                if (health) a->value = static_cast<float>(health->maxHealth) * para[1];
                a->value1 = 1;  // a relative heal shows no floating number
                break;
            default:
                break;
        }
    }
    return a;
}

// Relative amounts are worked out from this unit, the receiver, and not from the caster.
std::shared_ptr<Buff> BuffMgr::AddBuffByBuffEffect(int buffEffectID, Unit* caster) {
    std::shared_ptr<BuffArgs> a = CreateBuffArgsByBuffEffect(buffEffectID, host.Get());
    if (!a) return nullptr;
    return AddBuff(std::move(a), caster, false);
}

// ---- queries ----

bool BuffMgr::HasBuff(BuffType buffType) const {
    return GetBuff(buffType) != nullptr;
}

// Packs the types present into one bit each, so types 3 and 5 give 8 + 32 = 40. Numbers of 32 or
// more are left out, since such a shift is undefined on 32 bits.
uint32_t BuffMgr::KindsOf() const {
    uint32_t kinds = 0;
    for (const auto& b : buffs)
        if (const auto t = static_cast<uint32_t>(b->type()); t < 32) kinds |= 1u << t;
    return kinds;
}

// Writes the mask only when the unit's hit cache points to this manager. A change to buffs without
// this call would leave readers of the cache with old kinds.
void BuffMgr::SyncKinds() {
    Unit* u = host.Get();
    if (u && u->hitCache.buffs == this) u->hitCache.buffKinds = KindsOf();
}

std::shared_ptr<Buff> BuffMgr::GetBuff(BuffType buffType) const {
    for (const auto& b : buffs)
        if (b->type() == buffType) return b;
    return nullptr;
}

// Returns -FLT_MAX when no such buff is listed, so callers must allow for that before calculating
// with the result.
float BuffMgr::GetMaxBuffValue(BuffType buffType) const {
    float best = -FLT_MAX;
    for (const auto& b : buffs)
        if (b->type() == buffType) best = std::max(best, b->args->value);
    return best;
}

std::shared_ptr<Buff> BuffMgr::GetMaxDownSpeedBuff() const {
    std::shared_ptr<Buff> best;
    // The strict comparison keeps the earliest of equal slows, and a value of -1 or below is never
    // chosen.
    float bestValue = -1;
    for (const auto& b : buffs)
        if (b->type() == BuffType::DownMoveSpeed && b->args->value > bestValue) {
            best = b;
            bestValue = b->args->value;
        }
    return best;
}

int BuffMgr::GetPoisonTowerEffectCount(int towerCfgId) const {
    auto it = m_towerPoisonCount.find(towerCfgId);
    return it == m_towerPoisonCount.end() ? 0 : it->second;
}

int BuffMgr::GetBurnTowerEffectCount(int towerCfgId) const {
    auto it = m_towerBurnCount.find(towerCfgId);
    return it == m_towerBurnCount.end() ? 0 : it->second;
}

// Poisons add up: three with a value of 5 hurt for 15 at each poison tick.
float BuffMgr::GetPoisonDamageValue() const {
    float sum = 0;
    for (const auto& b : buffs)
        if (b->type() == BuffType::Poison) sum += b->args->value;
    return sum;
}

// ---- poison and burning bookkeeping ----

int BuffMgr::AddPoisonTag(Unit* caster) {
    // poisonCount covers every poison, whoever cast it, and keeps PoisonTick running; the map
    // counts only those from towers.
    ++poisonCount;
    const int id = TowerCfgId(caster);
    if (id) ++m_towerPoisonCount[id];
    return id;
}

void BuffMgr::RemovePoisonTag(Unit* caster) {
    RemovePoisonTagById(TowerCfgId(caster));
}

void BuffMgr::RemovePoisonTagById(int towerCfgId) {
    // When the last poison leaves, the clock returns to 0, so the next one waits a full period
    // before it hurts.
    if (poisonCount-- == 1) poisonTimeTemp = 0;
    if (towerCfgId)
        if (auto it = m_towerPoisonCount.find(towerCfgId); it != m_towerPoisonCount.end()) --it->second;
}

// Has no overall counter as poison does, because each burning buff ticks by itself.
int BuffMgr::AddBurnTag(Unit* caster) {
    const int id = TowerCfgId(caster);
    if (id) ++m_towerBurnCount[id];
    return id;
}

void BuffMgr::RemoveBurnTag(Unit* caster) {
    RemoveBurnTagById(TowerCfgId(caster));
}

void BuffMgr::RemoveBurnTagById(int towerCfgId) {
    if (towerCfgId)
        if (auto it = m_towerBurnCount.find(towerCfgId); it != m_towerBurnCount.end()) --it->second;
}

void BuffMgr::Update() {
    PoisonTick();
}

// Waits until a full period has built up, then deals the sum of all poisons as one hit. A dead or
// unpoisoned unit does not advance the clock.
void BuffMgr::PoisonTick() {
    Unit* self = host.Get();
    if (!self || self->GetUnitId()->IsDead() || poisonCount <= 0) return;
    poisonTimeTemp += engine::Time::deltaTime();
    if (poisonTimeTemp < poisonUpdate) return;
    float v = GetPoisonDamageValue();
    // Invincibility zeroes the damage but does not stop the tick, so the period is still used up
    // and a 0 may be shown.
    if (const Invincible* inv = GetComponent<Invincible>(); inv && inv->isInvincible()) v = 0;
    if (Health* health = GetComponent<Health>()) {
        if (NumbersShown()) {
            const BattleAgent* agent = BattleAgent::Instance();
            engine::Vector3 at = self->transform()->position();
            at.x += engine::Random::Range(-kPoisonNumberJitter, kPoisonNumberJitter);
            const std::string text = Util::WholeText(v);
            engine::RectTransform* parent = agent->uiPool.Get();
            EzPool::TrySpawnUI("bloodnum", at, parent ? parent->transform() : nullptr,
                               [text](engine::GameObject* go) {
                                   if (!go) return;
                                   if (auto* label = go->GetComponentInChildren<engine::RichText>(true))
                                       label->SetText(text);
                                   go->transform()->SetLocalScale({1, 1, 1});
                               });
        }
        float change = 0;
        if (health->ChangeHealth(-v, change))
            if (UnitMgr* mgr = UnitMgr::Instance()) {
                if (self->unitTeam == UnitTeam::Friend)
                    mgr->RemoveFriend(gameObject(), true);
                else
                    mgr->RemoveEnemy(gameObject(), true);
            }
    }
    // A unit the tick removed has started afresh already; it keeps its clean count.
    if (poisonCount > 0) poisonTimeTemp -= poisonUpdate;
}

// ---- the ice-bullet freeze ----

void BuffMgr::SetStunCount(RangeWeapon* weapon, Unit* origin) {
    // Counts hits towards a freeze. Hits do not count while the unit is frozen or immune, if it is
    // a boss, or if stunBulletEffectCount is negative.
    if (frozen > 0) return;
    const Attr* attr = GetComponent<Attr>();
    if (!attr || attr->stunBulletEffectCount < 0) return;
    const double now = engine::Time::realtimeSinceStartup();
    if (now < stunBulletNextTime) return;
    if (const Unit* self = host.Get(); self && Util::HasTag(self->unitTag, UnitTag::Boss)) return;
    // With a stunBulletEffectCount of 5, four hits return here and the fifth freezes; 0 or 1
    // freezes on the first.
    if (++stunBulletCount < attr->stunBulletEffectCount) return;
    stunBulletCount = 0;
    stunBulletNextTime = now + stunCountBulletImmuneTime;

    float extra = 0;
    if (weapon)
        if (const auto* wa = weapon->gameObject()->GetComponent<WeaponAttr>())
            extra = wa->stunBulletExtraTime;
    // A weapon with 1 extra second gives 4. The Vulnerable request gets the same duration, but
    // AddBuff shortens only the freeze by resistance: at 0.5 the unit thaws after 2 seconds and
    // stays vulnerable for 4.
    const float duration = extra + kIceFreezeBase;
    if (const Attr* from = origin ? origin->GetComponent<Attr>() : nullptr;
        from && from->iceExtraDamage > 0) {
        auto vulnerable = engine::MakePooledShared<BuffArgs>();
        vulnerable->type = BuffType::Vulnerable;
        vulnerable->duration = duration;
        vulnerable->value = from->iceExtraDamage;
        AddBuff(vulnerable, nullptr, false);
    }
    auto freeze = engine::MakePooledShared<BuffArgs>();
    freeze->type = BuffType::Frozen;
    freeze->duration = duration;
    AddBuff(freeze, nullptr, false);
}

// ---- the unit leaves ----

void BuffMgr::OnDisable() {
    // Works on a copy because RemoveBuff erases from buffs. Buffs end newest first, each through
    // its normal end action, so attributes, tags and scale are given back before the unit is used
    // again.
    engine::ScratchList<std::shared_ptr<Buff>> borrowed;
    std::vector<std::shared_ptr<Buff>>& listed = borrowed.items();
    listed.reserve(kBuffRoom);
    listed.assign(buffs.begin(), buffs.end());
    for (auto it = listed.rbegin(); it != listed.rend(); ++it)
        RemoveBuff(*it);
    StopAllRoutines();
    // Catches buffs added by an end action during the loop above. They get no end action, but
    // being dead stops their waiting ticks.
    for (const auto& b : buffs)
        b->isDead = true;
    buffs.clear();
    SyncKinds();
    blackholeSource = nullptr;
    // Cleared only after the end actions, which lower these counters. Zeroing them earlier would
    // leave them at -1, and the next stun or freeze would then fail to stop the unit.
    stun = 0;
    frozen = 0;
    Hide(attackGo);
    Hide(healGo);
    Hide(shieldGo);
    Hide(posionGo);
    Hide(dizzyGo);
    poisonTimeTemp = 0;
    poisonCount = 0;
    stunBulletNextTime = 0;
    stunBulletCount = 0;
    m_towerPoisonCount.clear();
    m_towerBurnCount.clear();
}

}  // namespace Battle
