// The AI of a barrack tower: when the battle first runs it fields a squad of soldiers of one kind and lays
// them out on their ring; afterwards it brings back one fallen soldier per revival interval, at the tower,
// and sends it to the home place of the soldier it replaces. The soldiers' numbers come from the tower's
// level and star stage, its Barrack's summon modifiers and the global constants; their templates bring their
// own behaviours.
#pragma once

#include <string>

#include "battle/behaviours/BaseBehaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace table {
struct SoldierDefine;
}

namespace Battle {

class BattleAgent;
class Barrack;
class Unit;

class TowerInSpawnBehaviour : public BaseBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.TowerInSpawnBehaviour";
    /// The sound of a squad fielded and of a soldier brought back.
    static constexpr const char* kSummonSound = "friend_summon";
    /// The weight every soldier gets.
    static constexpr float kSoldierWeight = 80;
    /// The alert ranges and the ranged reach of soldiers in the far-sight modes.
    static constexpr float kFarAlert = 100;
    static constexpr float kFarRange = 1000;
    /// The most soldiers one tower fields (summonCount comes from the scripts).
    static constexpr int kMaxSquad = 100;

    /// Id of the soldier kind (Soldier table), template. Default 1.
    int soldier = 1;
    /// The squad has been fielded.
    bool spawned = false;
    /// The row of `soldier`, looked up at creation (and again each frame while it is missing).
    const table::SoldierDefine* soldierDef = nullptr;
    /// The Barrack on the tower's object, found at creation.
    engine::Ref<Barrack> barrack;
    /// Game time at which the current revival interval started.
    float lastReliveTime = 0;
    /// Base flying speed of this tower's soldiers, taken from the first one that needs it.
    float AirMoveSpeedInit = 0;

    /// Fields the squad, or brings back a fallen soldier; false in the editors.
    bool DoSpawn();
    /// One soldier from the pool at the tower, with its numbers, registered on the tower's side and recorded
    /// by the barrack; null when the pool gives none.
    Unit* SpawnSoldider();
    /// The oldest fallen soldier back, once the revival interval has passed.
    void ReliveSoldider();

protected:
    void Awake_Behaviour() override;
    void OnEnable_Behaviour() override;
    /// Pull, the stun test, the soldier pool's preload, then DoSpawn.
    void Update_Behaviour() override;
    void OnDestroy() override;

private:
    /// The challenge-start subscription, once there is a battle agent.
    void Subscribe();
    bool LookUpSoldier();
    const std::string& Model() const;
    /// Entry towerStage − 1 of Common.SoldierStarLevelAdditionPer; 0 (logged once) when there is none.
    float StarBonus(int towerStage) const;
    void SetUpNumbers(Unit& u, float star);
    void SetUpWeapons(Unit& u);

    engine::Ref<BattleAgent> m_agent;
    engine::EventToken m_startToken = 0;
    /// A preload asked for and not yet answered, or a template that failed to load (asked no more).
    bool m_loading = false;
    std::string m_failedModel;

    enum : uint32_t { kWarnNoBarrack = 1u << 0, kWarnNoUnit = 1u << 1 };
};

}  // namespace Battle
