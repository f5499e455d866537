// Script view of the battle agent's settings, events, floating numbers, sounds and damage tallies.
#include <map>
#include <memory>

#include "battle/BattleTypes.h"
#include "battle/agent/BattleAgent.h"
#include "battle/agent/BattleInfo.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitId.h"
#include "engine/core/Transform.h"
#include "engine/script/Bind.h"
#include "engine/ui/RectTransform.h"

// A damage tally reaches the scripts as a fresh table keyed by attribute id (a snapshot: the tallies change
// through CountDamage).
template <>
struct engine::script::detail::PushT<std::map<int, float>> {
    static void Do(lua_State* L, const std::map<int, float>& tally) {
        lua_createtable(L, 0, static_cast<int>(tally.size()));
        for (const auto& [id, total] : tally) {
            lua_pushnumber(L, total);
            lua_rawseti(L, -2, id);
        }
    }
};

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
        .Property<[](const A& a) { return a.friendDamages; }>("friendDamages", kScript | kDebug)
        .Property<[](const A& a) { return a.enemyDamages; }>("enemyDamages", kScript | kDebug)
        .Method<&A::ShowNum>("ShowNum")
        .Method<&A::TryPlaySound>("TryPlaySound")
        .Method<[](A& a, Unit* attacker, std::shared_ptr<UnitId> target, float damage, bool isBurn) {
            a.DamageTarget(attacker, target, damage, isBurn);
        }>("DamageTarget")
        .Method<[](A& a, std::shared_ptr<UnitId> target) { return a.HandleUnitRecovery(target); }>(
            "HandleUnitRecovery")
        .Method<&A::CountDamage>("CountDamage");
}

}  // namespace Battle
