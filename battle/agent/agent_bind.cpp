// Script view of the battle agent's settings, events and floating numbers.
#include <memory>

#include "battle/BattleTypes.h"
#include "battle/agent/BattleAgent.h"
#include "battle/agent/BattleInfo.h"
#include "engine/core/Transform.h"
#include "engine/script/Bind.h"
#include "engine/ui/RectTransform.h"

namespace Battle {

void RegisterAgentTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    Class<BattleInfo>(reg, "Battle.BattleInfo")
        .Constructor<[] { return std::make_shared<BattleInfo>(); }>()
        .Field<&BattleInfo::healRate>("healRate")
        .Field<&BattleInfo::airDamage>("airDamage");

    using A = BattleAgent;
    Class<A, engine::Behaviour>(reg, A::kTypeName)
        .StaticProperty<[] { return A::Instance(); }>("Instance")
        .Field<&A::isInBattleUI>("isInBattleUI")
        .Field<&A::atkFix>("atkFix")
        .Field<&A::showDamage>("showDamage")
        .Field<&A::isReadyBattle>("isReadyBattle", kScript | kDebug)
        .Field<&A::isFight>("isFight", kScript | kDebug)
        .Field<&A::uiPool>("uiPool")
        // A list indexed by the team's number: battleInfos[Battle.UnitTeam.Enemy] (1) and [Friend] (2).
        .Property<[](const A& a) {
            return std::vector<std::shared_ptr<BattleInfo>>{a.battleInfos.at(UnitTeam::Enemy),
                                                            a.battleInfos.at(UnitTeam::Friend)};
        }>("battleInfos", kScript | kDebug)
        .Event<&A::AddGoldEvent>("AddGoldEvent")
        .Event<&A::GameOverEvent>("GameOverEvent")
        .Event<&A::DespawnAllUnitsEvent>("DespawnAllUnitsEvent")
        .Event<&A::ShieldChangeEvent>("ShieldChangeEvent")
        .Event<&A::TowerHpChangeEvent>("TowerHpChangeEvent")
        .Event<&A::HeroHpChangeEvent>("HeroHpChangeEvent")
        .Event<&A::EnemyHpChangeEvent>("EnemyHpChangeEvent")
        .Event<&A::ChallengeStartEvent>("ChallengeStartEvent")
        .Event<&A::EnemyEnterRangeEvent>("EnemyEnterRangeEvent")
        .Event<&A::UnitDeadEvent>("UnitDeadEvent")
        .Event<&A::HeroDeadEvent>("HeroDeadEvent")
        .Event<&A::IdleAimEvent>("IdleAimEvent")
        .Event<&A::AimEvent>("AimEvent")
        .Event<&A::ApplicationPauseEvent>("ApplicationPauseEvent")
        .Event<&A::SpawnEnemyEvent>("SpawnEnemyEvent")
        .Method<&A::SetBattleReady>("SetBattleReady")
        .Method<[](A& a, std::shared_ptr<BattleInfo> f, std::shared_ptr<BattleInfo> e) {
            a.SetBattleInfo(std::move(f), std::move(e));
        }>("SetBattleInfo")
        .Method<&A::DispatchChallengeStart>("DispatchChallengeStart")
        .Method<&A::DispatchAddGold>("DispatchAddGold")
        .Method<&A::DispathGameOver>("DispathGameOver")
        .Method<&A::DispatchDespawnAllUnits>("DispatchDespawnAllUnits")
        .Method<&A::DispatchShieldChange>("DispatchShieldChange")
        .Method<&A::DispatchTowerHpChangeEvent>("DispatchTowerHpChangeEvent")
        .Method<&A::DispatchHeroHpChangeEvent>("DispatchHeroHpChangeEvent")
        .Method<&A::DispatchIdleAimEvent>("DispatchIdleAimEvent")
        .Method<&A::DispatchAimEvent>("DispatchAimEvent")
        .Method<&A::DispatchEnemyEnterRange>("DispatchEnemyEnterRange")
        .Method<&A::DispatchEnemySpawn>("DispatchEnemySpawn")
        .Method<&A::DispatchUnitDead>("DispatchUnitDead")
        .Method<&A::DispatchHeroDead>("DispatchHeroDead")
        .Method<&A::EnemyHpChange>("EnemyHpChange")
        .Method<&A::ShowNum>("ShowNum");
}

}  // namespace Battle
