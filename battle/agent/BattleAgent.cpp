#include "battle/agent/BattleAgent.h"

#include <cmath>
#include <cstdio>

#include "battle/pool/EzPool.h"
#include "battle/units/BattleTrace.h"
#include "battle/units/Health.h"
#include "battle/units/Spawner.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

namespace Battle {

namespace {
engine::Ref<BattleAgent> g_instance;

bool IsQuietMode(BattleMode m) {
    return m == BattleMode::Idle || m == BattleMode::EditTower || m == BattleMode::EditTowerMain ||
           m == BattleMode::EditHero;
}

std::string WholeNumberText(float num) {
    double v = std::isfinite(num) ? std::floor(std::fabs(static_cast<double>(num))) : 0.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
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
}  // namespace

BattleAgent* BattleAgent::Instance() {
    return g_instance.Get();
}

BattleAgent::BattleAgent() {
    battleInfos[UnitTeam::Enemy] = std::make_shared<BattleInfo>();
    battleInfos[UnitTeam::Friend] = std::make_shared<BattleInfo>();
}

void BattleAgent::Awake() {
    g_instance = this;
}

void BattleAgent::Start() {
    unitMgr = GetComponent<UnitMgr>();
    battleAgent = GetComponent<BattleAgent>();
}

void BattleAgent::OnDestroy() {
    if (g_instance.Get() == this) g_instance.Reset();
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
void BattleAgent::EnemyHpChange(float realDamage) {
    if (!EnemyHpChangeEvent.Empty()) EnemyHpChangeEvent.Raise(realDamage);
}

void BattleAgent::ShowNum(float num, engine::Vector3 position, bool heal, bool isCrit, bool isBurn) {
    const Spawner* spawner = Spawner::Instance();
    // Without a spawner no battle runs, which counts as the idle mode.
    if (!spawner || IsQuietMode(spawner->battleMode) || !showDamage) return;
    const std::string name = isBurn ? "burnnum" : heal ? "healthnum" : "bloodnum";
    position.x += engine::Random::Range(-0.3f, 0.3f);
    const float scale = isCrit ? 2.f : 1.f;
    std::string text = WholeNumberText(num);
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

void BattleAgent::DamageTarget(Unit* attacker, const std::shared_ptr<UnitId>& target, float damage,
                               bool isBurn) {
    Unit* unit = target ? target->unit.Get() : nullptr;
    Health* health = unit ? unit->GetComponent<Health>() : nullptr;
    if (!health) return;
    const float d = atkFix * damage;
    const UnitMgr* mgr = UnitMgr::Instance();
    if ((!(mgr && mgr->checkDamage) && unit->unitTeam == UnitTeam::Friend) || target->IsDead() ||
        Util::HasTag(unit->unitTag, UnitTag::Invincible))
        return;
    const engine::Ref<Unit> attackerRef(attacker);
    const engine::Vector3 position = unit->transform()->position();
    float real = 0;
    const bool lethal = health->ChangeHealth(-d, real);
    if (!BattleTrace::Damage().Empty()) {
        DamageRecord r;
        r.attackerUid = UidOf(attackerRef.Get());
        r.targetUid = target->uid;
        r.amount = damage;
        r.dealt = -real;
        r.isBurn = isBurn;
        r.lethal = lethal;
        BattleTrace::Damage().Raise(r);
    }
    if (lethal) {
        if (UnitMgr* registry = UnitMgr::Instance()) {
            if (unit->unitTeam == UnitTeam::Enemy)
                registry->RemoveEnemy(unit->gameObject(), true);
            else
                registry->RemoveFriend(unit->gameObject(), true);
        }
    }
    ShowNum(d, position, false, false, isBurn);
}

}  // namespace Battle
