#include "battle/agent/BattleAgent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <limits>
#include <typeinfo>

#include "battle/attributes/Attr.h"
#include "battle/attributes/Invincible.h"
#include "battle/buffs/BuffArgs.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/pool/EzPool.h"
#include "battle/pool/PoolObject.h"
#include "battle/rules/BattleModes.h"
#include "battle/shields/ForceField.h"
#include "battle/shields/Shield.h"
#include "battle/shields/WallShield.h"
#include "battle/units/BattleLog.h"
#include "battle/units/BattleTrace.h"
#include "battle/units/Health.h"
#include "battle/units/TableLookup.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/visuals/UnitView.h"
#include "battle/waves/Spawner.h"
#include "battle/weapons/Hero8ShieldWeapon.h"
#include "config/tables/TableRows.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "framework/core/EngineExtension.h"

namespace Battle {

namespace {
// Floating numbers show outside the idle and editing modes while showDamage is on. Without a spawner no
// battle runs, which counts as the idle mode.
bool NumbersShow(bool showDamage) {
    return showDamage && !BattleModes::kIdleOrEditing.Has(BattleModes::Current());
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string Trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

int64_t UidOf(const Unit* u) {
    return u && u->unitId ? u->unitId->uid : 0;
}

constexpr float kReductionCap = 0.7f;
constexpr float kPvpReboundFactor = 0.2f;
constexpr float kPoisonSeconds = 2;
constexpr float kBurnSeconds = 5;
constexpr float kBurnInterval = 1;
constexpr float kReviveDelay = 3;

// The components a hit reads on a unit's object, found in one walk in component order (the first of each
// kind, as GetComponent answers). Which kinds a component type belongs to is worked out once per type with
// dynamic_cast and remembered. The engine's lookups remember their type tests as well, but eight of them walk
// the object eight times and ask once per component and kind: a hit took more than twice as long that way
// (bench/battle_damage). A unit keeps what the walk found in its HitCache.
enum Kind : uint8_t {
    kHealth = 1,
    kBuffs = 2,
    kInvincible = 4,
    kShield = 8,
    kWall = 16,
    kForceField = 32,
    kView = 64,
    kAttr = 128,
};

uint8_t Classify(const engine::Component* c) {
    return (dynamic_cast<const Health*>(c) ? kHealth : 0) | (dynamic_cast<const BuffMgr*>(c) ? kBuffs : 0) |
           (dynamic_cast<const Invincible*>(c) ? kInvincible : 0) |
           (dynamic_cast<const Shield*>(c) ? kShield : 0) | (dynamic_cast<const WallShield*>(c) ? kWall : 0) |
           (dynamic_cast<const ForceField*>(c) ? kForceField : 0) |
           (dynamic_cast<const UnitView*>(c) ? kView : 0) | (dynamic_cast<const Attr*>(c) ? kAttr : 0);
}

uint8_t KindsOf(const engine::Component* c) {
    // Open addressing on the type's address; a full table (more component types than any battle has) only
    // means working the kinds out again.
    struct Known {
        const std::type_info* type = nullptr;
        uint8_t kinds = 0;
    };
    static std::array<Known, 256> known;
    const std::type_info& type = typeid(*c);
    size_t slot = (reinterpret_cast<uintptr_t>(&type) >> 4) % known.size();
    for (size_t probe = 0; probe < known.size(); ++probe, slot = (slot + 1) % known.size()) {
        Known& k = known[slot];
        if (k.type == &type) return k.kinds;
        if (!k.type) {
            k = {&type, Classify(c)};
            return k.kinds;
        }
    }
    return Classify(c);
}

template <class T>
void Take(T*& slot, engine::ObjectId* id, engine::Component* c, uint8_t kinds, Kind kind) {
    if (slot || !(kinds & kind)) return;
    slot = static_cast<T*>(c);
    if (id) *id = c->Id();
}

// Looks for the cached components on the unit's object again; the attribute fields are the caller's.
void FindParts(const engine::GameObject* go, HitCache& h) {
    h = HitCache{};
    for (const auto& owned : go->components()) {
        engine::Component* c = owned.get();
        if (c->IsDestroying()) continue;
        const uint8_t kinds = KindsOf(c);
        if (!kinds) continue;
        Take(h.health, &h.healthId, c, kinds, kHealth);
        Take(h.buffs, nullptr, c, kinds, kBuffs);
        Take(h.invincible, nullptr, c, kinds, kInvincible);
        Take(h.shield, &h.shieldId, c, kinds, kShield);
        Take(h.wall, &h.wallId, c, kinds, kWall);
        Take(h.forceField, nullptr, c, kinds, kForceField);
        Take(h.view, &h.viewId, c, kinds, kView);
        Take(h.objectAttr, nullptr, c, kinds, kAttr);
    }
    h.hasRare = h.invincible || h.wall || h.forceField;
    h.partsStamp = go->ComponentsStamp();
}

// What a hit reads of its target's cache stays within the unit's head (see Unit): 32 bytes of the unit, then
// the common part of the cache.
static_assert(offsetof(HitCache, buffs) <= 96, "the common part of the hit cache outgrew the unit's head");

// The unit's hit cache after a change anywhere (engine::Object::ChangeCount) or a new cachedAttr.
__attribute__((noinline)) const HitCache& RefreshCache(const Unit* u) {
    HitCache& h = u->hitCache;
    const engine::GameObject* go = u->gameObject();
    if (!go) {
        h = HitCache{};
        return h;
    }
    if (h.partsStamp != go->ComponentsStamp()) {
        FindParts(go, h);
        // The manager keeps the mirror of its kinds only in its host's cache.
        h.buffKindsLive = !h.buffs || h.buffs->host.Get() == u;
        h.buffKinds = h.buffs ? h.buffs->KindsOf() : 0;
        h.buffTypeEdits = BuffMgr::TypeEdits();
    }
    h.attrKey = u->cachedAttr.Id();
    h.attr = u->cachedAttr.Get();
    if (!h.attr) h.attr = h.objectAttr;
    h.attrId = h.attr ? h.attr->Id() : engine::ObjectId{};
    h.attrOnObject = h.attr && h.attr->gameObject() == go;
    h.seen = engine::Object::ChangeCount();
    return h;
}

// The unit's hit cache, brought up to date.
inline const HitCache& CacheOf(const Unit* u) {
    const HitCache& h = u->hitCache;
    if (h.seen == engine::Object::ChangeCount() && h.attrKey.Packed() == u->cachedAttr.Id().Packed())
        [[likely]]
        return h;
    return RefreshCache(u);
}

// BuffMgr::HasBuff of the cache's manager when the mirror of its kinds cannot answer.
__attribute__((noinline)) bool ListedSlowly(const Unit* u, BuffType type) {
    HitCache& h = u->hitCache;
    if (!h.buffs) return false;
    if (!h.buffKindsLive) return h.buffs->HasBuff(type);
    h.buffKinds = h.buffs->KindsOf();
    h.buffTypeEdits = BuffMgr::TypeEdits();
    return BuffMgr::KindsHave(h.buffKinds, type);
}

// Whether the unit's buff manager lists a buff of the type (none without a manager), from the cache brought
// up to date.
inline bool Listed(const Unit* u, const HitCache& h, BuffType type) {
    if (h.buffKindsLive && h.buffTypeEdits == BuffMgr::TypeEdits()) [[likely]]
        return BuffMgr::KindsHave(h.buffKinds, type);
    return ListedSlowly(u, type);
}

// The unit's attribute component: the one its creation step cached, else whatever the object carries.
Attr* AttrOf(const Unit* u) {
    return u ? CacheOf(u).attr : nullptr;
}

// A pointer taken during a hit, kept across the handlers the hit runs: the pointer itself while no object has
// been destroyed since (engine::Object::ChangeCount), else what its handle resolves to, as a Ref would.
template <class T>
class Held {
public:
    Held() = default;
    Held(T* p, engine::ObjectId id) : m_p(p), m_id(id), m_seen(engine::Object::ChangeCount()) {}
    explicit Held(T* p) : Held(p, p ? p->Id() : engine::ObjectId{}) {}
    T* Get() const {
        if (engine::Object::ChangeCount() == m_seen) return m_p;
        return static_cast<T*>(engine::Object::Resolve(m_id));
    }

private:
    T* m_p = nullptr;
    engine::ObjectId m_id;
    uint64_t m_seen = 0;
};

// The effects of a unit are shown on the object of its Attr, whose view is added when missing.
UnitView* ViewOn(const Attr* a) {
    engine::GameObject* go = a ? a->gameObject() : nullptr;
    if (!go) return nullptr;
    for (const auto& owned : go->components())
        if (!owned->IsDestroying() && (KindsOf(owned.get()) & kView))
            return static_cast<UnitView*>(owned.get());
    return Vorlin::EngineExtension::RequireComponent<UnitView>(go);
}

// Where a unit's effects show, held across handlers: the unit's own view when its Attr is on its own object,
// else the view of the Attr's object; none once the Attr is gone.
class EffectsView {
public:
    EffectsView() = default;
    explicit EffectsView(const HitCache& h)
        : m_attr(h.attr, h.attrId), m_view(h.view, h.viewId), m_own(h.attrOnObject) {}
    UnitView* Get() const {
        const Attr* a = m_attr.Get();
        if (!a) return nullptr;
        if (UnitView* view = m_own ? m_view.Get() : nullptr) return view;
        return ViewOn(a);
    }
    Attr* GetAttr() const { return m_attr.Get(); }

private:
    Held<Attr> m_attr;
    Held<UnitView> m_view;
    bool m_own = false;
};

// Common.Crit, the global part of every critical factor; without tables or the row it counts as 0.
float CritBonus() {
    const table::CommonDefine* common = TableLookup::Common();
    return common ? common->Crit : 0;
}
}  // namespace

BattleAgent::BattleAgent() {
    battleInfos[UnitTeam::Enemy] = std::make_shared<BattleInfo>();
    battleInfos[UnitTeam::Friend] = std::make_shared<BattleInfo>();
}

void BattleAgent::Start() {
    unitMgr = GetComponent<UnitMgr>();
    battleAgent = GetComponent<BattleAgent>();
}

void BattleAgent::OnApplicationPause(bool paused) {
    if (!ApplicationPauseEvent.Empty()) ApplicationPauseEvent.Raise(paused);
}

void BattleAgent::SetBattleInfo(std::shared_ptr<BattleInfo> friendInfo,
                                std::shared_ptr<BattleInfo> enemyInfo) {
    std::map<UnitTeam, std::shared_ptr<BattleInfo>> next;
    next[UnitTeam::Friend] = friendInfo ? std::move(friendInfo) : std::make_shared<BattleInfo>();
    next[UnitTeam::Enemy] = enemyInfo ? std::move(enemyInfo) : std::make_shared<BattleInfo>();
    battleInfos = std::move(next);
}

void BattleAgent::DispatchChallengeStart() {
    isFight = true;
    if (!ChallengeStartEvent.Empty()) ChallengeStartEvent.Raise();
}
void BattleAgent::DispatchAddGold(float gold) {
    if (!AddGoldEvent.Empty()) AddGoldEvent.Raise(gold);
}
void BattleAgent::DispathGameOver(bool win) {
    isFight = false;
    if (!GameOverEvent.Empty()) GameOverEvent.Raise(win);
}
void BattleAgent::DispatchDespawnAllUnits() {
    if (!DespawnAllUnitsEvent.Empty()) DespawnAllUnitsEvent.Raise();
}
void BattleAgent::DispatchShieldChange(UnitTeam team, float v) {
    if (!ShieldChangeEvent.Empty()) ShieldChangeEvent.Raise(team, v);
}
void BattleAgent::DispatchTowerHpChangeEvent(UnitTeam team, int pos, int health, int maxHealth) {
    if (!TowerHpChangeEvent.Empty()) TowerHpChangeEvent.Raise(team, pos, health, maxHealth);
}
void BattleAgent::DispatchHeroHpChangeEvent(UnitTeam team, int id, int health, int maxHealth, int pos) {
    if (!HeroHpChangeEvent.Empty()) HeroHpChangeEvent.Raise(team, id, health, maxHealth, pos);
}
void BattleAgent::DispatchIdleAimEvent() {
    if (!IdleAimEvent.Empty()) IdleAimEvent.Raise();
}
void BattleAgent::DispatchAimEvent() {
    if (!AimEvent.Empty()) AimEvent.Raise();
}
void BattleAgent::DispatchEnemyEnterRange(engine::Transform* tr) {
    if (!EnemyEnterRangeEvent.Empty()) EnemyEnterRangeEvent.Raise(tr);
}
void BattleAgent::DispatchEnemySpawn(int enemeyID) {
    if (!SpawnEnemyEvent.Empty()) SpawnEnemyEvent.Raise(enemeyID);
}
void BattleAgent::DispatchUnitDead(int64_t unitId) {
    if (!UnitDeadEvent.Empty()) UnitDeadEvent.Raise(unitId);
}
void BattleAgent::DispatchHeroDead(UnitTeam team, int unitId, int unitPos, int killerId, int killerPos) {
    if (!HeroDeadEvent.Empty()) HeroDeadEvent.Raise(team, unitId, unitPos, killerId, killerPos);
}

void BattleAgent::ShowNum(float num, engine::Vector3 position, bool heal, bool isCrit, bool isBurn) {
    if (!NumbersShow(showDamage)) return;
    const std::string name = isBurn ? "burnnum" : heal ? "healthnum" : "bloodnum";
    position.x += engine::Random::Range(-0.3f, 0.3f);
    const float scale = isCrit ? 2.f : 1.f;
    std::string text = Util::WholeText(std::fabs(num));
    if (!BattleTrace::Spawn().Empty()) {
        SpawnRecord r;
        r.name = name;
        r.position = position;
        r.ui = true;
        r.scale = scale;
        r.text = text;
        BattleTrace::Spawn().Raise(r);
    }
    EzPool* pool = EzPool::Instance();
    EzPool::SpawnUI(name, pool ? pool->Camera() : nullptr, position, uiPool ? uiPool->transform() : nullptr,
                    [text = std::move(text), scale](engine::GameObject* go) {
                        if (auto* label = go->GetComponentInChildren<engine::RichText>())
                            label->SetText(text);
                        go->transform()->SetLocalScale({scale, scale, scale});
                    });
}

void BattleAgent::TryPlaySound(const std::string& sound, engine::Vector3 position) {
    if (!isInBattleUI) return;
    const std::string name = Trimmed(sound);
    if (name.empty()) return;
    if (!BattleTrace::Sound().Empty()) BattleTrace::Sound().Raise(SoundRecord{name, position});
    EzPool::PlaySound(name, position);
}

void BattleAgent::CountDamage(UnitTeam team, int id, float damage) {
    std::map<int, float>& tally = team == UnitTeam::Friend ? friendDamages : enemyDamages;
    tally[id] += std::fabs(damage);
}

// UnitId::IsDead, inline for the hit's handles.
bool HandleDead(const UnitId& h) {
    if (h.isDead) return true;
    const Unit* u = h.GetUnit();
    return !u || u->unitId.get() != &h;
}

// The target's handle without holding it (a shared_ptr copy costs two atomic operations a hit). It was the
// unit's current handle when the hit began, so the unit holds it while it still is; once the unit has another
// one, it reads dead, as a held handle would.
class SeenHandle {
public:
    /// `unit` outlives the SeenHandle.
    SeenHandle(const UnitId* id, const Held<Battle::Unit>& unit) : m_id(id), m_uid(id->uid), m_unit(unit) {}
    /// The unit's current handle while it is the one the hit began with, else null.
    const std::shared_ptr<UnitId>* Current() const {
        const Battle::Unit* u = m_unit.Get();
        if (!u || u->unitId.get() != m_id || m_id->uid != m_uid) return nullptr;
        return &u->unitId;
    }
    bool IsDead() const {
        const std::shared_ptr<UnitId>* h = Current();
        return !h || HandleDead(**h);
    }
    /// A handle to hand on (held by the callee): the one the hit began with, or null once it is dead.
    std::shared_ptr<UnitId> Take() const {
        const std::shared_ptr<UnitId>* h = Current();
        return h ? *h : nullptr;
    }
    /// The unit the live handle names, else null.
    Battle::Unit* Unit() const {
        const std::shared_ptr<UnitId>* h = Current();
        return h ? (*h)->unit.Get() : nullptr;
    }
    int64_t uid() const { return m_uid; }

private:
    const UnitId* m_id;
    int64_t m_uid;
    const Held<Battle::Unit>& m_unit;
};

// What the attacker's step of a settled hit needs of it and of the target, taken before any handler ran.
struct BattleAgent::SettledHit {
    const Held<Unit>& attacker;
    const SeenHandle& target;
    const EffectsView& targetView;
    float real = 0;
    float bounceDamageRate = 0;
};

void BattleAgent::DamageTarget(Unit* attacker, const std::shared_ptr<UnitId>& targetHandle, float damage,
                               bool isBurn) {
    // The caller keeps the handle alive until a handler runs (which may write the very field it passed).
    const UnitId* handle = targetHandle.get();
    Unit* unit = handle ? handle->GetUnit() : nullptr;
    if (!unit) return;
    // Every pointer of the cache is taken here: handlers below may bring it up to date for another hit.
    const HitCache& parts = CacheOf(unit);
    Health* health = parts.health;
    if (!health) return;
    float d = atkFix * damage;
    if (unit->unitTeam == UnitTeam::Friend) {
        const UnitMgr* registry = UnitMgr::Instance();
        if (!(registry && registry->checkDamage)) return;
    }
    // HandleDead, with the unit already resolved.
    if (handle->isDead || unit->unitId.get() != handle || Util::HasTag(unit->unitTag, UnitTag::Invincible))
        return;

    if (Util::HasTag(unit->unitTag, UnitTag::Hero8Shield)) {
        const std::shared_ptr<UnitId> attackerId = attacker ? attacker->GetUnitId() : nullptr;
        const engine::Ref<Unit> shielded(unit);
        // Index walk with the unit re-read each time: a shield's reflection runs the attacker's handlers.
        for (size_t i = 0;; ++i) {
            const Unit* u = shielded.Get();
            if (!u || i >= u->weapons.size()) break;
            if (auto* weapon = dynamic_cast<Hero8ShieldWeapon*>(u->weapons[i].Get()))
                weapon->OnDamage(attackerId, d);
        }
        return;
    }

    Invincible* invincible = parts.hasRare ? parts.invincible : nullptr;
    if (Listed(unit, parts, BuffType::GuangMingBiHu) || (invincible && invincible->isInvincible())) {
        ShowNumOver(0, unit, false, false, false);
        return;
    }

    // What the later steps read of both sides, taken before any handler can run.
    const Held<Unit> attackerRef(attacker);
    const Held<Unit> unitRef(unit, handle->unit.Id());
    const SeenHandle target(handle, unitRef);
    const Held<Health> healthRef(health, parts.healthId);
    const Held<Shield> shield(parts.shield, parts.shieldId);
    const Held<WallShield> wall(parts.hasRare ? parts.wall : nullptr,
                                parts.hasRare ? parts.wallId : engine::ObjectId{});
    const bool hasForceField = parts.hasRare && parts.forceField;
    const EffectsView targetView(parts);
    const UnitTeam team = unit->unitTeam;
    const UnitTag tags = unit->unitTag;
    const Attr* a = AttrOf(attacker);
    const Attr* t = parts.attr;
    const int targetId = t ? t->id : 0;
    const int targetPos = t ? t->pos : -1;
    const float bounceDamageRate = t ? t->bounceDamageRate : 0;
    // A hero killed by a hit without attacker numbers names killer 0 at no slot (-1).
    const int killerId = a ? a->id : 0;
    const int killerPos = a ? a->pos : -1;

    bool isCrit = false;
    if (a && a->critRate > 0) {
        const int32_t r = engine::Random::Range(0, 100);
        // In single precision on purpose: 0.01 × 100 rounds to 1 and crits on the draws 0 and 1.
        const float threshold = a->critRate * 100.f;
        if (threshold >= static_cast<float>(r)) {
            isCrit = true;
            d = d * (a->critDamage + CritBonus());
        }
    }

    if (a) {
        if (a->airDamage > 0 && Util::HasTag(tags, UnitTag::Air)) d = d * (1 + a->airDamage);
        if (a->machineDamage > 0 && Util::HasTag(tags, UnitTag::Machine)) d = d * (1 + a->machineDamage);
        if (a->corpsDamage > 0 && Util::HasTag(tags, UnitTag::Corps)) d = d * (1 + a->corpsDamage);
    }
    if (t) {
        d = d * (1 + t->vulnerable);
        if (t->damageReduce > 0) {
            d = d * (1 - std::min(t->damageReduce, kReductionCap));
            if (UnitView* view = targetView.Get()) view->ShowDefense();
        }
    }
    if (std::isnan(d)) {
        // A NaN factor (from content or a script) would empty the shields and poison the tallies.
        BattleLog::Error("BattleAgent.DamageTarget: the damage to " + unit->GetName() +
                         " is not a number; the hit is ignored");
        return;
    }

    // Setting a shield runs the shield-broken handlers: the shield is re-read after the wall shield's set.
    {
        Shield* s = shield.Get();
        WallShield* w = wall.Get();
        if ((s && s->value > 0) || hasForceField || (w && w->value > 0)) {
            // The attacker's bonus multiplies only what the shields absorb: what passes is divided back.
            const float m = a && a->shieldDamage > 0 ? 1 + a->shieldDamage : 1.f;
            d = d * m;
            if (w && w->value > 0) {
                const float v = w->value;
                w->SetShield(v - d);
                d = std::max(d - v, 0.f);
            }
            if (Shield* s2 = shield.Get()) {
                const float v = s2->value;
                s2->SetShield(v - d);
                d = std::max(d - v, 0.f);
            }
            d = d / m;
        }
    }

    float real = 0;
    bool lethal = false;
    if (Health* h = healthRef.Get()) lethal = h->ChangeHealth(-d, real);
    if (!BattleTrace::Damage().Empty()) {
        DamageRecord r;
        r.attackerUid = UidOf(attackerRef.Get());
        r.targetUid = target.uid();
        r.amount = damage;
        r.dealt = -real;
        r.isBurn = isBurn;
        r.isCrit = isCrit;
        r.lethal = lethal;
        BattleTrace::Damage().Raise(r);
    }

    if (lethal && !HandleUnitRecovery(target.Take())) {
        if (UnitMgr* mgr = UnitMgr::Instance())
            if (Unit* u = unitRef.Get()) {
                if (team == UnitTeam::Enemy)
                    mgr->RemoveEnemy(u->gameObject(), true);
                else
                    mgr->RemoveFriend(u->gameObject(), true);
            }
        if (Util::HasTag(tags, UnitTag::Hero))
            DispatchHeroDead(team, targetId, targetPos, killerId, killerPos);
    }

    ApplyAttackerEffects({attackerRef, target, targetView, real, bounceDamageRate});

    const bool hero = Util::HasTag(tags, UnitTag::Hero);
    if (targetPos >= 0 || hero)
        if (const Health* h = healthRef.Get()) {
            const int hp = Util::ToInt(h->health), maxHp = Util::ToInt(h->maxHealth);
            if (!hero) DispatchTowerHpChangeEvent(team, targetPos, hp, maxHp);
            if (hero) DispatchHeroHpChangeEvent(team, targetId, hp, maxHp, targetPos);
        }

    const Spawner* spawner = Spawner::Instance();
    if (team == UnitTeam::Enemy && spawner && spawner->battleMode == BattleMode::Boss && spawner->wave == 2)
        if (const UnitMgr* mgr = UnitMgr::Instance()) {
            const std::shared_ptr<UnitId> boss = mgr->bossUnit;
            Unit* bossUnit = boss && !boss->IsDead() ? boss->unit.Get() : nullptr;
            if (bossUnit && bossUnit != unitRef.Get())
                if (Health* bossHealth = CacheOf(bossUnit).health) {
                    // A boss brought to 0 here leaves on its own next hit.
                    float ignored = 0;
                    bossHealth->ChangeHealth(real, ignored);
                }
        }

    ShowNumOver(d, unitRef.Get(), false, isCrit, isBurn);
    if (hasForceField) DispatchShieldChange(team, -d);

    const Unit* atk = attackerRef.Get();
    const Attr* tallied = AttrOf(atk);
    spawner = Spawner::Instance();
    if (tallied && spawner && spawner->battleMode != BattleMode::Idle) {
        const int64_t key =
            tallied->unitType == UnitType::TowerMain ? int64_t(tallied->id) * 100 : tallied->id;
        if (key < std::numeric_limits<int>::min() || key > std::numeric_limits<int>::max()) {
            TableLookup::LogOnce("battle: the tally key of attacker id " + std::to_string(tallied->id) +
                                 " is out of range; its damage is not tallied");
            return;
        }
        std::map<int, float>& tally = atk->unitTeam == UnitTeam::Friend ? friendDamages : enemyDamages;
        tally.try_emplace(static_cast<int>(key), 0.f).first->second += d;
    }
}

void BattleAgent::ShowNumOver(float num, const Unit* unit, bool heal, bool isCrit, bool isBurn) {
    if (unit && NumbersShow(showDamage)) ShowNum(num, unit->transform()->position(), heal, isCrit, isBurn);
}

void BattleAgent::ApplyAttackerEffects(const SettledHit& hit) {
    Unit* atk = hit.attacker.Get();
    if (!atk) return;
    const HitCache& parts = CacheOf(atk);
    if (!parts.attr || !parts.health) return;
    const Held<Health> healthRef(parts.health, parts.healthId);
    const EffectsView view(parts);
    // The attacker's handle, made here when it has none. Only the rebound reads it after handlers may have
    // run (and the attacker's handle may have been replaced), so only then is it held.
    if (!atk->unitId) atk->GetUnitId();
    const UnitId* attackerId = atk->unitId.get();
    const float real = hit.real;
    const bool rebounds = hit.bounceDamageRate > 0 && real < 0;
    std::shared_ptr<UnitId> heldId;
    if (rebounds) heldId = atk->unitId;
    const Attr* a = parts.attr;

    // Every step below may run handlers (hit-point reports, buff starts): each re-reads what it uses.
    if (a->stealHpRate > 0 && real < 0 && !HandleDead(*attackerId)) {
        const float heal = a->stealHpRate * -real;
        float ignored = 0;
        if (Health* h = healthRef.Get()) h->ChangeHealth(heal, ignored);
        ShowNumOver(heal, hit.attacker.Get(), true, false, false);
        if (UnitView* v = view.Get()) v->ShowXiXue();
    }
    if (const Attr* a2 = view.GetAttr(); a2 && a2->poisonDamageRate > 0 && !hit.target.IsDead())
        RequestOnTarget(hit, BuffType::Poison, kPoisonSeconds, 0, a2->damage * a2->poisonDamageRate,
                        hit.attacker.Get());
    if (const Attr* a2 = view.GetAttr(); a2 && a2->burnDamageRate > 0 && !hit.target.IsDead())
        RequestOnTarget(hit, BuffType::Burning, kBurnSeconds, kBurnInterval, a2->damage * a2->burnDamageRate,
                        hit.attacker.Get());
    if (rebounds && !HandleDead(*heldId)) {
        float r = real * hit.bounceDamageRate;
        if (const Spawner* spawner = Spawner::Instance(); spawner && spawner->IsPvP())
            r = r * kPvpReboundFactor;
        // A lethal rebound is not followed up: the attacker leaves on its own next hit.
        float ignored = 0;
        if (Health* h = healthRef.Get()) h->ChangeHealth(r, ignored);
        ShowNumOver(r, hit.attacker.Get(), false, false, false);
        if (UnitView* v = hit.targetView.Get()) v->ShowRebound();
    }
}

void BattleAgent::RequestOnTarget(const SettledHit& hit, BuffType type, float duration, float interval,
                                  float value, Unit* caster) {
    Unit* u = hit.target.Unit();
    if (!u) return;
    BuffMgr* buffs = Vorlin::EngineExtension::RequireComponent<BuffMgr>(u->gameObject());
    auto request = std::make_shared<BuffArgs>();
    request->type = type;
    request->duration = duration;
    request->updateInterval = interval;
    request->value = value;
    buffs->AddBuff(std::move(request), caster, false);
    if (UnitView* view = hit.targetView.Get()) {
        if (type == BuffType::Poison)
            view->ShowPoison();
        else
            view->ShowBurning();
    }
}

bool BattleAgent::HandleUnitRecovery(const std::shared_ptr<UnitId>& target) {
    // A removed unit does not come back; only the damage resolution's lethal hit on a live one revives.
    Unit* unit = target && !target->IsDead() ? target->unit.Get() : nullptr;
    Attr* t = AttrOf(unit);
    if (!t || !(t->recoverRate > 0) || !(t->recoverHpRate > 0)) return false;
    Health* health = unit->GetComponent<Health>();
    if (!health) return false;
    const float r = engine::Random::Value();
    if (r > t->recoverRate) return false;

    // Held to the maximum like every other change of hit points.
    const double restored =
        std::min(health->maxHealth * static_cast<double>(t->recoverHpRate), health->maxHealth);
    health->health = restored;
    t->recoverHpRate = 0;
    t->recoverRate = 0;
    const std::string die = t->die;
    const engine::Vector3 position = unit->transform()->position();
    const engine::Ref<Unit> unitRef(unit);
    // The unit lives on with these hit points: they are reported when it shows again, not as lost now.
    health->HideUnreported();
    // Tagged after hiding: the disable step ends the unit's buffs, and the end of an Invincible or Hide buff
    // would clear these very tags.
    if (Unit* u = unitRef.Get()) Util::SetTag(u->unitTag, UnitTag::Invincible | UnitTag::Invisible);
    if (!die.empty()) EzPool::TrySpawn(die, position, nullptr, false);
    Util::CallAfterDelay(this, kReviveDelay, [target, restored] {
        Unit* u = target->IsDead() ? nullptr : target->unit.Get();
        if (!u) return;
        engine::GameObject* go = u->gameObject();
        // Shown again or taken back by the pool meanwhile: the object belongs to another life now.
        if (go->activeSelf()) return;
        if (const PoolObject* pooled = go->GetComponent<PoolObject>(); pooled && pooled->isPooled) return;
        const engine::Ref<Unit> back(u);
        Util::UnsetTag(u->unitTag, UnitTag::Invincible | UnitTag::Invisible);
        go->SetActive(true);
        u = back.Get();
        if (!u) return;
        if (const Health* h = u->GetComponent<Health>(); h && h->team == UnitTeam::Enemy)
            if (BattleAgent* agent = BattleAgent::Instance())
                agent->EnemyHpChange(static_cast<float>(restored));
        const char* effect = Util::HasTag(u->unitTag, UnitTag::Tower)  ? "reborn1"
                             : Util::HasTag(u->unitTag, UnitTag::Hero) ? "reborn3"
                                                                       : "reborn2";
        EzPool::TrySpawn(effect, u->transform()->position(), nullptr, false);
    });
    return true;
}

}  // namespace Battle
