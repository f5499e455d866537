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

// The home places reach the scripts as a fresh table keyed by soldier handle (one userdata per handle, so
// positions[soldier.UnitId] finds the entry); a snapshot, as the tallies are.
template <>
struct engine::script::detail::PushT<Battle::Barrack::PositionMap> {
    static void Do(lua_State* L, const Battle::Barrack::PositionMap& places) {
        lua_createtable(L, 0, static_cast<int>(places.size()));
        for (const auto& [handle, place] : places) {
            if (!handle) continue;
            Push(L, handle);
            Push(L, place);
            lua_rawset(L, -3);
        }
    }
};

namespace Battle {

void RegisterBarrackTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    Enum<BarrackType>(reg, "Battle.BarrackType")
        .Value("Melee", BarrackType::Melee)
        .Value("Spearmen", BarrackType::Spearmen)
        .Value("Hoplite", BarrackType::Hoplite)
        .Value("Range", BarrackType::Range)
        .Value("Air", BarrackType::Air);
    Enum<AimState>(reg, "Battle.AimState")
        .Value("Null", AimState::Null)
        .Value("InRange", AimState::InRange)
        .Value("OutRange", AimState::OutRange)
        .Value("Forbid", AimState::Forbid);

    // The soldier row stays out of the script view: the configuration tables are not script-visible.
    using B = Barrack;
    Class<B, ResetBehaviour>(reg, B::kTypeName)
        .Field<&B::soldiers>("soldiers", kScript | kDebug)
        .StaticProperty<[] { return B::allEnemyMeleeSoldiers; }>("allEnemyMeleeSoldiers")
        .StaticProperty<[] { return B::allEnemySpearmen; }>("allEnemySpearmen")
        .StaticProperty<[] { return B::allEnemyHoplite; }>("allEnemyHoplite")
        .StaticProperty<[] { return B::allEnemyRangeSoldiers; }>("allEnemyRangeSoldiers")
        .StaticProperty<[] { return B::allFriendMeleeSoldiers; }>("allFriendMeleeSoldiers")
        .StaticProperty<[] { return B::allFriendRangeSoldiers; }>("allFriendRangeSoldiers")
        .StaticProperty<[] { return B::allFriendSpearmen; }>("allFriendSpearmen")
        .StaticProperty<[] { return B::allFriendHoplite; }>("allFriendHoplite")
        .StaticProperty<[] { return B::positions; }>("positions")
        .Field<&B::barrackType>("barrackType")
        .StaticProperty<[] { return std::string(B::initPosition); }>("initPosition")
        .Field<&B::summonCount>("summonCount")
        .Field<&B::summonDamage>("summonDamage")
        .Field<&B::summonHp>("summonHp")
        .Field<&B::summonAmmo>("summonAmmo")
        .Field<&B::summonRebirthSpeed>("summonRebirthSpeed")
        .Field<&B::damageAddition>("damageAddition")
        .Field<&B::healthAddition>("healthAddition")
        .Field<&B::summonExploseRangeAddition>("summonExploseRangeAddition")
        .Field<&B::summonRangeAddition>("summonRangeAddition")
        .Field<&B::summonRebirthRate>("summonRebirthRate")
        .Field<&B::summonMoveSpeedAdRate>("summonMoveSpeedAdRate")
        .Method<&B::SpawnSolider>("SpawnSolider")
        .Method<&B::KillAllSoldiers>("KillAllSoldiers")
        .StaticMethod<[](BarrackType type, UnitTeam team, float range) {
            B::ResetSoldierHomePlace(type, team, range);
        }>("ResetSoldierHomePlace")
        .Method<[](B& b, Out<engine::Vector3>& position) { return b.PopDeadSoldier(position.value); }>(
            "PopDeadSoldier")
        .StaticMethod<[] { B::ClearAllSoldiers(); }>("ClearAllSoldiers")
        .Method<&B::SetSoldierVisible>("SetSoldierVisible")
        .StaticMethod<[](int soldierId, int level, const std::string& type) {
            return B::GetValue(soldierId, level, type);
        }>("GetValue")
        .Method<&B::Reset>("Reset");

    using A = AimTarget;
    Class<A, engine::Behaviour>(reg, A::kTypeName)
        .Field<&A::mainTower>("mainTower")
        .Field<&A::layerMask>("layerMask", kDebug)
        .Field<&A::aimState>("aimState", kScript | kDebug)
        .Field<&A::target>("target", kScript | kDebug)
        .Field<&A::inRangeTarget>("inRangeTarget", kScript | kDebug)
        .Field<&A::isEnabled>("isEnabled", kDebug)
        .Property<&A::IsEnabled, &A::SetIsEnabled>("IsEnabled", kScript | kDebug);
}

}  // namespace Battle
