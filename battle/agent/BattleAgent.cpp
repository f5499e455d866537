#include "battle/agent/BattleAgent.h"

#include <cmath>
#include <cstdio>

#include "battle/units/BattleTrace.h"
#include "battle/units/Spawner.h"
#include "engine/core/Random.h"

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
    SpawnRecord r;
    r.name = isBurn ? "burnnum" : heal ? "healthnum" : "bloodnum";
    r.position = position;
    r.position.x += engine::Random::Range(-0.3f, 0.3f);
    r.ui = true;
    r.scale = isCrit ? 2.f : 1.f;
    r.text = WholeNumberText(num);
    // The pooled label itself is requested by the battle pool, which is not part of this module yet; the
    // request is journalled so the battle can be replayed and tested.
    if (!BattleTrace::Spawn().Empty()) BattleTrace::Spawn().Raise(r);
}

}  // namespace Battle
