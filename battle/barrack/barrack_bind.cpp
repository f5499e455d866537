// Script types of the barrack registries and the tap-to-aim.
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleTypes.h"
#include "battle/attributes/ResetBehaviour.h"
#include "battle/barrack/AimState.h"
#include "battle/barrack/AimTarget.h"
#include "battle/barrack/Barrack.h"
#include "battle/barrack/BarrackType.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitId.h"
#include "engine/script/Bind.h"

namespace Battle {

// Publishes the two enums and the two components to the scripts. The quoted names are what scripts
// look up, so changing one breaks the scripts that use it, even if the C++ name stays.
void RegisterBarrackTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    Enum<BarrackType>(reg, "Battle.BarrackType")
        .Value("Melee", BarrackType::Melee)
        .Value("Spearmen", BarrackType::Spearmen)
        .Value("Hoplite", BarrackType::Hoplite)
        .Value("Range", BarrackType::Range)
        .Value("Air", BarrackType::Air);
    // Each name is tied to its enumerator rather than to its position, so the gap at 1 carries
    // over and InRange reads as 2.
    Enum<AimState>(reg, "Battle.AimState")
        .Value("Null", AimState::Null)
        .Value("InRange", AimState::InRange)
        .Value("OutRange", AimState::OutRange)
        .Value("Forbid", AimState::Forbid);

    // The soldier row stays out of the script view: the configuration tables are not script-visible.
    using B = Barrack;
    // The lambdas for the shared lists and positions return by value, so a script gets a copy:
    // adding or removing entries there changes nothing in Barrack, while the handles inside still
    // lead to the same UnitId objects. Real changes go through SpawnSolider, KillAllSoldiers,
    // PopDeadSoldier and ClearAllSoldiers.
    Class<B, ResetBehaviour>(reg, B::kTypeName)
        .Field<&B::soldiers>(kScript | kDebug)
        .StaticProperty<[] { return B::allEnemyMeleeSoldiers; }>("allEnemyMeleeSoldiers")
        .StaticProperty<[] { return B::allEnemySpearmen; }>("allEnemySpearmen")
        .StaticProperty<[] { return B::allEnemyHoplite; }>("allEnemyHoplite")
        .StaticProperty<[] { return B::allEnemyRangeSoldiers; }>("allEnemyRangeSoldiers")
        .StaticProperty<[] { return B::allFriendMeleeSoldiers; }>("allFriendMeleeSoldiers")
        .StaticProperty<[] { return B::allFriendRangeSoldiers; }>("allFriendRangeSoldiers")
        .StaticProperty<[] { return B::allFriendSpearmen; }>("allFriendSpearmen")
        .StaticProperty<[] { return B::allFriendHoplite; }>("allFriendHoplite")
        .StaticProperty<[] { return B::positions; }>("positions")
        .Field<&B::barrackType>()
        .StaticProperty<[] { return std::string(B::initPosition); }>("initPosition")
        .Field<&B::summonCount>()
        .Field<&B::summonDamage>()
        .Field<&B::summonHp>()
        .Field<&B::summonAmmo>()
        .Field<&B::summonRebirthSpeed>()
        .Field<&B::damageAddition>()
        .Field<&B::healthAddition>()
        .Field<&B::summonExploseRangeAddition>()
        .Field<&B::summonRangeAddition>()
        .Field<&B::summonRebirthRate>()
        .Field<&B::summonMoveSpeedAdRate>()
        .Method<&B::SpawnSolider>()
        .Method<&B::KillAllSoldiers>()
        .StaticMethod<[](BarrackType type, UnitTeam team, float range) {
            B::ResetSoldierHomePlace(type, team, range);
        }>("ResetSoldierHomePlace")
        .Method<[](B& b, Out<engine::Vector3>& position) { return b.PopDeadSoldier(position.value); }>(
            "PopDeadSoldier")
        .StaticMethod<[] { B::ClearAllSoldiers(); }>("ClearAllSoldiers")
        .Method<&B::SetSoldierVisible>()
        .StaticMethod<[](int soldierId, int level, const std::string& type) {
            // The string outlives the call, so passing it on as a view is fine. A script gets 0
            // for a missing row or field and cannot tell it from a stored 0, because TryGetValue
            // is not bound.
            return B::GetValue(soldierId, level, type);
        }>("GetValue")
        .Method<&B::Reset>();

    using A = AimTarget;
    // The switch is bound twice: the raw field for kDebug alone, and the property, whose writes
    // run SetIsEnabled and so also update the weapon's autoFindTarget and, on false, clear the
    // aim. The target field has no such setter: a write to it would leave the weapon's target and
    // aimState as they were.
    Class<A, engine::Behaviour>(reg, A::kTypeName)
        .Field<&A::mainTower>()
        .Field<&A::layerMask>(kDebug)
        .Field<&A::aimState>(kScript | kDebug)
        .Field<&A::target>(kScript | kDebug)
        .Field<&A::inRangeTarget>(kScript | kDebug)
        .Field<&A::isEnabled>(kDebug)
        .Property<&A::IsEnabled, &A::SetIsEnabled>(kScript | kDebug);
}

}  // namespace Battle
