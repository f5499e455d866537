// The battle's hub toward the scripts: settings, the fifteen battle events, floating numbers, battle sounds
// and the per-side records. One agent lives on the battle root beside the registry, the spawner, the pool
// and the timer.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "battle/agent/BattleInfo.h"
#include "battle/buffs/BuffType.h"
#include "battle/units/BattleEnums.h"
#include "battle/units/BattleService.h"
#include "battle/units/UnitId.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace Battle {

class Attr;
class Unit;
class UnitMgr;
class UnitView;

class BattleAgent : public BattleService<BattleAgent> {
public:
    static constexpr const char* kTypeName = "Battle.BattleAgent";

    /// The registry and the agent on the same object, taken on the first frame.
    engine::Ref<UnitMgr> unitMgr;
    engine::Ref<BattleAgent> battleAgent;

    /// While false, battle sounds play nothing. Default true.
    bool isInBattleUI = true;
    /// Factor applied to every hit before anything else. Default 1.
    float atkFix = 1;
    /// While false, floating numbers show nothing. Default true.
    bool showDamage = true;
    /// The readiness switch every unit behaviour reads each frame. Default true.
    bool isReadyBattle = true;
    /// A record for Enemy and one for Friend, always.
    std::map<UnitTeam, std::shared_ptr<BattleInfo>> battleInfos;
    /// Damage tallies of the two sides, keyed by attribute id.
    std::map<int, float> friendDamages;
    std::map<int, float> enemyDamages;
    /// The UI parent of floating numbers and unit labels; set by the scripts.
    engine::Ref<engine::RectTransform> uiPool;

    engine::Event<float> AddGoldEvent;
    engine::Event<bool> GameOverEvent;
    engine::Event<> DespawnAllUnitsEvent;
    engine::Event<UnitTeam, float> ShieldChangeEvent;
    engine::Event<UnitTeam, int, int, int> TowerHpChangeEvent;
    engine::Event<UnitTeam, int, int, int, int> HeroHpChangeEvent;
    engine::Event<float> EnemyHpChangeEvent;
    engine::Event<> ChallengeStartEvent;
    engine::Event<engine::Transform*> EnemyEnterRangeEvent;
    engine::Event<int64_t> UnitDeadEvent;
    engine::Event<UnitTeam, int, int, int, int> HeroDeadEvent;
    engine::Event<> IdleAimEvent;
    engine::Event<> AimEvent;
    engine::Event<bool> ApplicationPauseEvent;
    engine::Event<int> SpawnEnemyEvent;

    /// True between the challenge start and the game over.
    bool isFight = false;

    BattleAgent();

    void SetBattleReady(bool enable) { isReadyBattle = enable; }
    /// Replaces the records; a side not passed gets a new default record.
    void SetBattleInfo(std::shared_ptr<BattleInfo> friendBattleInfo,
                       std::shared_ptr<BattleInfo> enemyBattleInfo);

    /// Sets isFight, then raises ChallengeStartEvent.
    void DispatchChallengeStart();
    void DispatchAddGold(float gold);
    /// Clears isFight, then raises GameOverEvent.
    void DispathGameOver(bool win);
    void DispatchDespawnAllUnits();
    void DispatchShieldChange(UnitTeam team, float v);
    void DispatchTowerHpChangeEvent(UnitTeam team, int pos, int health, int maxHealth);
    void DispatchHeroHpChangeEvent(UnitTeam team, int id, int health, int maxHealth, int pos);
    void DispatchIdleAimEvent();
    void DispatchAimEvent();
    void DispatchEnemyEnterRange(engine::Transform* tr);
    void DispatchEnemySpawn(int enemeyID);
    void DispatchUnitDead(int64_t unitId);
    void DispatchHeroDead(UnitTeam team, int unitId, int unitPos, int killerId, int killerPos);
    void EnemyHpChange(float realDamage) {
        if (!EnemyHpChangeEvent.Empty()) EnemyHpChangeEvent.Raise(realDamage);
    }

    /// A floating number near `position`: "burnnum" when isBurn, else "healthnum" when heal, else
    /// "bloodnum"; floor(|num|) without sign, double size when isCrit. Nothing in Idle and the editing
    /// modes, or while showDamage is off.
    void ShowNum(float num, engine::Vector3 position, bool heal, bool isCrit, bool isBurn);
    /// A positional battle sound: the name trimmed of surrounding white space; nothing for an empty name or
    /// while isInBattleUI is off (the pool plays nothing while sounds are switched off).
    void TryPlaySound(const std::string& sound, engine::Vector3 position);

    /// Settles a hit of the raw amount `damage` on `target` (attacker may be none): the attack factor, the
    /// hero shield, protection, the critical roll, class bonuses, vulnerability, reduction (at most 0.7),
    /// shields, hit points with death or revive, lifesteal, poison, burning, rebound, the hit-point reports,
    /// the boss mirror, the floating number (burning style when isBurn) and the tally.
    void DamageTarget(Unit* attacker, const std::shared_ptr<UnitId>& target, float damage, bool isBurn);
    /// The one-time revive of a lethally hit unit: with its Attr's recoverRate and recoverHpRate above 0 and
    /// a draw in [0, 1] not above recoverRate, the unit keeps maxHealth × recoverHpRate hit points, hides
    /// (Invincible and Invisible, its object off) for 3 s of game time and comes back with "reborn1" (tower),
    /// "reborn3" (hero) or "reborn2". Both rates become 0. False for a dead handle.
    bool HandleUnitRecovery(const std::shared_ptr<UnitId>& target);
    /// Adds |damage| to friendDamages (team Friend) or enemyDamages (any other team) under id.
    void CountDamage(UnitTeam team, int id, float damage);

protected:
    void Start() override;
    void OnApplicationPause(bool paused) override;

private:
    /// ShowNum over the unit's position, read only when numbers show (the world position walks the parents).
    void ShowNumOver(float num, const Unit* unit, bool heal, bool isCrit, bool isBurn);
    struct SettledHit;
    /// Lifesteal, poison, burning and rebound of a settled hit.
    void ApplyAttackerEffects(const SettledHit& hit);
    /// A poison or burning request from the attacker on the hit's target (its buff manager added when
    /// missing).
    void RequestOnTarget(const SettledHit& hit, BuffType type, float duration, float interval, float value,
                         Unit* caster);
};

}  // namespace Battle
