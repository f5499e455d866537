// Script view of the unit registry: its lists and flags, registration and removal, clearing a side, the
// target queries, the mass operations, the sums and the arming of the win and loss tests.
#include <memory>
#include <optional>
#include <vector>

#include "battle/BattleTypes.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitId.h"
#include "battle/units/UnitMgr.h"
#include "engine/core/GameObject.h"
#include "engine/script/Bind.h"

namespace Battle {

// Publishes the unit registry to the script type registry, so scripts work on the live battle
// state through the same object as the C++ code. Plain members are bound by pointer; overloaded
// ones go through small lambdas, because a bare member pointer would not say which overload is
// meant. The lambdas keep no state and forward straight to the manager. Queries are bound in their
// returning form, not the one that fills a caller's list.
void RegisterRegistryTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using M = UnitMgr;
    using V3 = engine::Vector3;
    using Exclude = std::optional<M::HandleList>;

    // The flags differ by field: checkGameWin, checkGameLose and uid carry kDebug without kScript,
    // while the arming methods further down are bound for changing the two tests.
    Class<M, engine::Behaviour>(reg, M::kTypeName)
        .StaticProperty<&M::Instance>()
        .Field<&M::friends>(kScript | kDebug)
        .Field<&M::enemies>(kScript | kDebug)
        .Field<&M::totalTaunt>(kScript | kDebug)
        .Field<&M::bossUnit>(kScript | kDebug)
        .Field<&M::checkDamage>(kScript | kDebug)
        .Field<&M::deadTowers>(kScript | kDebug)
        .Field<&M::checkGameWin>(kDebug)
        .Field<&M::checkGameLose>(kDebug)
        .Field<&M::uid>(kDebug)
        .Field<&M::sheildEnemy>(kScript | kDebug)
        .Field<&M::sheildFriend>(kScript | kDebug)
        .StaticProperty<[] { return M::SheildDis; }>("SheildDis")
        .Method<[](M& m, Unit* u) { m.AddEnemy(u); }>("AddEnemy")
        .Method<[](M& m, engine::GameObject* go) { m.AddEnemy(go); }>("AddEnemy")
        .Method<[](M& m, Unit* u) { m.AddFriend(u); }>("AddFriend")
        .Method<[](M& m, engine::GameObject* go) { m.AddFriend(go); }>("AddFriend")
        .Method<&M::RemoveEnemy>()
        .Method<&M::RemoveFriend>()
        .Method<&M::KillAllEnemies>()
        .Method<&M::KillAllFriends>()
        .Method<[](const M& m, UnitTeam team, UnitTag tag, UnitTag excludeTag, TargetRule rule, float range,
                   V3 center, Exclude exclude) {
            // An empty optional becomes a null pointer, while a list that is present but empty
            // still passes a valid pointer. The pointer refers to this lambda's own parameter, so
            // it is good only until the call returns and must not be stored.
            return m.FindUnit(team, tag, excludeTag, rule, range, center, exclude ? &*exclude : nullptr);
        }>("FindUnit")
        .Method<[](const M& m, UnitTeam team, UnitTag tag, TargetRule rule, float range, V3 center,
                   Exclude exclude) {
            // This form takes six script arguments instead of seven: the excluded tag is left out
            // and the manager's shorter overload is used.
            return m.FindUnit(team, tag, rule, range, center, exclude ? &*exclude : nullptr);
        }>("FindUnit")
        .Method<[](const M& m, UnitTeam team, UnitTag tag, UnitTag excludeTag, TargetRule rule, float range,
                   V3 center, Exclude exclude) {
            // Returns a fresh list by value, so a script may keep it after later queries.
            return m.FindUnits(team, tag, excludeTag, rule, range, center, exclude ? &*exclude : nullptr);
        }>("FindUnits")
        .Method<[](const M& m, UnitTeam team, UnitTag tag, float range, V3 center, Exclude exclude) {
            // Neither a rule nor an excluded tag is taken here.
            return m.FindUnits(team, tag, range, center, exclude ? &*exclude : nullptr);
        }>("FindUnits")
        .Method<[](const M& m, UnitTeam team, int count, bool isRate, UnitTag excludeTag) {
            // With one unit missing 300 of 1000 hit points and another missing 80 of 100, a count
            // of 1 picks the first when isRate is false, and the second when it is true (0.8
            // against 0.3).
            return m.FindLowHealthUnit(team, count, isRate, excludeTag);
        }>("FindLowHealthUnit")
        .Method<[](const M&) { return M::GetFriend2Count(); }>("GetFriend2Count")
        .Method<&M::DamageEnemies>()
        .Method<&M::StunAndVulnerableAllEnemies>()
        .Method<&M::MegaMonster2>()
        .Method<&M::UseMonsterSkill1>()
        .Method<&M::GetTowerHp>()
        .Method<&M::GetHeroHp>()
        .Method<&M::SetUnitLine>()
        .Method<&M::SetUnitMaterial>()
        .Method<&M::StartCheckGameWin>()
        .Method<&M::StartCheckGameLose>()
        .Method<&M::StopCheck>()
        .Method<[](M& m, std::shared_ptr<UnitId> id) { m.SetEnemySheild(std::move(id)); }>("SetEnemySheild")
        .Method<[](M& m, std::shared_ptr<UnitId> id) { m.SetFriendSheild(std::move(id)); }>(
            "SetFriendSheild");
}

}  // namespace Battle
