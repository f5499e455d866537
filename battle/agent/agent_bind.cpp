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

namespace Battle {

// Fields bound by member pointer are plain reads and writes of the agent's settings. The lambdas
// sit where the script form differs from the C++ one: a list in place of a map, copies of the
// tallies, and handles passed by value.
void RegisterAgentTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    // The constructor returns a shared pointer, so a script can keep a record that the agent also
    // holds, and later edits reach both. With healRate 0.2 a heal of 50 becomes 60.
    Class<BattleInfo>(reg, "Battle.BattleInfo")
        .Constructor<[] { return std::make_shared<BattleInfo>(); }>()
        .Field<&BattleInfo::healRate>()
        .Field<&BattleInfo::airDamage>();

    using A = BattleAgent;
    // No constructor is bound, so scripts reach the agent through Instance. The two damage tallies
    // are returned by value: editing the result leaves the agent's maps as they were, and
    // CountDamage is the way to add to them.
    Class<A, engine::Behaviour>(reg, A::kTypeName)
        .StaticProperty<&A::Instance>()
        .Field<&A::isInBattleUI>()
        .Field<&A::atkFix>()
        .Field<&A::showDamage>()
        .Field<&A::isReadyBattle>(kScript | kDebug)
        .Field<&A::isFight>(kScript | kDebug)
        .Field<&A::uiPool>()
        // A list indexed by the team's number: battleInfos[Battle.UnitTeam.Enemy] (1) and [Friend] (2).
        .Property<[](const A& a) {
            // The order gives Enemy position 1 and Friend position 2 when the script counts from
            // one. at() throws when a side is missing, so both records must exist before this is
            // read. The list is new on each read but shares the records.
            return std::vector<std::shared_ptr<BattleInfo>>{a.battleInfos.at(UnitTeam::Enemy),
                                                            a.battleInfos.at(UnitTeam::Friend)};
        }>("battleInfos", kScript | kDebug)
        .Event<&A::AddGoldEvent>()
        .Event<&A::GameOverEvent>()
        .Event<&A::DespawnAllUnitsEvent>()
        .Event<&A::ShieldChangeEvent>()
        .Event<&A::TowerHpChangeEvent>()
        .Event<&A::HeroHpChangeEvent>()
        .Event<&A::EnemyHpChangeEvent>()
        .Event<&A::ChallengeStartEvent>()
        .Event<&A::EnemyEnterRangeEvent>()
        .Event<&A::UnitDeadEvent>()
        .Event<&A::HeroDeadEvent>()
        .Event<&A::IdleAimEvent>()
        .Event<&A::AimEvent>()
        .Event<&A::ApplicationPauseEvent>()
        .Event<&A::SpawnEnemyEvent>()
        .Method<&A::SetBattleReady>()
        .Method<[](A& a, std::shared_ptr<BattleInfo> f, std::shared_ptr<BattleInfo> e) {
            // The parameters are already copies, so they are moved on without another reference
            // count.
            a.SetBattleInfo(std::move(f), std::move(e));
        }>("SetBattleInfo")
        .Method<&A::DispatchChallengeStart>()
        .Method<&A::DispatchAddGold>()
        .Method<&A::DispathGameOver>()
        .Method<&A::DispatchDespawnAllUnits>()
        .Method<&A::DispatchShieldChange>()
        .Method<&A::DispatchTowerHpChangeEvent>()
        .Method<&A::DispatchHeroHpChangeEvent>()
        .Method<&A::DispatchIdleAimEvent>()
        .Method<&A::DispatchAimEvent>()
        .Method<&A::DispatchEnemyEnterRange>()
        .Method<&A::DispatchEnemySpawn>()
        .Method<&A::DispatchUnitDead>()
        .Method<&A::DispatchHeroDead>()
        .Method<&A::EnemyHpChange>()
        .Property<[](const A& a) { return a.friendDamages; }>("friendDamages", kScript | kDebug)
        .Property<[](const A& a) { return a.enemyDamages; }>("enemyDamages", kScript | kDebug)
        .Method<&A::ShowNum>()
        .Method<&A::TryPlaySound>()
        .Method<[](A& a, Unit* attacker, std::shared_ptr<UnitId> target, float damage, bool isBurn) {
            // Taking target by value keeps the handle alive for the whole call, even if the hit
            // kills the unit and its other owners let go.
            a.DamageTarget(attacker, target, damage, isBurn);
        }>("DamageTarget")
        .Method<[](A& a, std::shared_ptr<UnitId> target) { return a.HandleUnitRecovery(target); }>(
            "HandleUnitRecovery")
        .Method<&A::CountDamage>();
}

}  // namespace Battle
