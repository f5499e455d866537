// The bookkeeping of a barrack tower's squad: its own soldiers, the summon modifiers the scripts set from the
// player's upgrades, and, shared by every barrack of the run, one list of soldiers per ground kind and side
// with the home place last given to each. Soldiers of one kind and side stand on one ring around their side's
// centre, whichever tower they came from.
#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "battle/attributes/ResetBehaviour.h"
#include "battle/barrack/BarrackType.h"
#include "battle/units/BattleEnums.h"
#include "battle/units/UnitId.h"
#include "engine/math/Vector.h"

namespace table {
struct SoldierDefine;
struct TowerInDefine;
}  // namespace table

namespace Battle {

class Unit;

class Barrack : public ResetBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.Barrack";
    using Handle = std::shared_ptr<UnitId>;
    using HandleList = std::vector<Handle>;
    /// Keyed by handle identity (std::hash and == of shared_ptr compare the pointer).
    using PositionMap = std::unordered_map<Handle, engine::Vector3>;

    /// This tower's soldiers, alive or dead, in spawn order.
    HandleList soldiers;

    // Shared by every barrack. They outlive battles: the scripts empty them with ClearAllSoldiers between
    // battles (tests do the same around each case). A soldier's handle leaves them when its tower kills its
    // squad or when it is popped for revival, so long battles do not grow them.
    static HandleList allEnemyMeleeSoldiers;
    static HandleList allEnemySpearmen;
    static HandleList allEnemyHoplite;
    static HandleList allEnemyRangeSoldiers;
    static HandleList allFriendMeleeSoldiers;
    static HandleList allFriendRangeSoldiers;
    static HandleList allFriendSpearmen;
    static HandleList allFriendHoplite;
    /// The home place last given to each soldier on the ring.
    static PositionMap positions;

    /// The kind of soldier this tower makes (template value).
    BarrackType barrackType = BarrackType::Melee;
    /// The behaviour variable that holds a soldier's home place.
    static constexpr const char* initPosition = "initPosition";
    /// The soldier kind, set by the barrack tower behaviour when it spawns; its SpawnRange is the ring
    /// radius. Rows live as long as the loaded tables.
    const table::SoldierDefine* soldierDef = nullptr;

    // Summon modifiers, set by the scripts and read by the barrack tower behaviour.
    int summonCount = 0;           ///< soldiers per tower
    float summonDamage = 0;        ///< added to the soldier's table attack
    float summonHp = 0;            ///< added to the soldier's table hit points
    int summonAmmo = 0;            ///< added to the magazine of the soldier's first weapon
    float summonRebirthSpeed = 0;  ///< seconds before a dead soldier is revived
    float damageAddition = 0;      ///< share added to the attack
    float healthAddition = 0;      ///< share added to the hit points
    float summonExploseRangeAddition = 0;
    float summonRangeAddition = 0;
    float summonRebirthRate = 0;
    float summonMoveSpeedAdRate = 0;  ///< share added to the movement speed

    /// Registers a newly spawned soldier under its current handle: in this squad and, for the ground kinds,
    /// in the shared list of barrackType and the unit's side. A null unit, or a handle already in the squad,
    /// is refused with a warning (a second entry would take a second place on the ring).
    void SpawnSolider(Unit* unit);
    /// Takes this tower's soldiers out of the shared lists and the live ones out of the battle (an enemy
    /// with its death notice, a friend without its death), then lays out the ring of this tower's kind and
    /// side again when soldierDef is set. Soldiers a handler adds meanwhile stay in the squad.
    void KillAllSoldiers();
    /// Lays out the ring of one kind and side: live soldiers on a circle of `range` around the side's centre
    /// (the enemy grid for Enemy, the origin otherwise), the angle step counting dead handles too, so a ring
    /// with dead members has a gap at its end. Each soldier with a behaviour gets the place as its
    /// "initPosition" and, when active, walks there. Nothing for an empty list or Air.
    static void ResetSoldierHomePlace(BarrackType barrackType, UnitTeam unitTeam, float range);
    /// Takes the oldest dead soldier out of the squad for revival: `position` is its last home place (zero
    /// when it had none) and its handle leaves the shared lists and the home places. False (and zero)
    /// without a dead soldier.
    bool PopDeadSoldier(engine::Vector3& position);
    /// Empties the eight shared lists and the home places.
    static void ClearAllSoldiers();
    /// Activates or deactivates the objects of this tower's live soldiers.
    void SetSoldierVisible(bool visible);
    /// The level's "Soldier_<type>_<soldierId>" value of the tower-level table ("HP" or "ATK", soldier 1 to
    /// 5); 0 when the row or the field is missing (logged once).
    static float GetValue(int soldierId, int level, std::string_view type);
    /// Zeroes the rebirth, speed, damage, hit-point and ammunition modifiers; the kind, the squad, the count,
    /// the range additions and isPause stay.
    void Reset() override;

    // Row lookups for the barrack tower behaviour: a missing row (or field) is logged once and answers
    // none, so the caller spawns nothing.
    static bool TryGetValue(int soldierId, int level, std::string_view type, float& value);

    /// The shared list of a kind and side (Enemy, or the friend list for any other side); null for Air.
    static HandleList* SharedList(BarrackType barrackType, UnitTeam unitTeam);

private:
    /// Takes a handle out of every shared list and the home places.
    static void Forget(const Handle& handle);
    UnitTeam OwnTeam() const;
};

}  // namespace Battle
