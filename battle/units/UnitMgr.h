// The per-battle registry of the live units of both sides: registration gives a unit its side, a fresh
// handle, its layer and its weapons' targets; removal plays its death, pays its gold and raises the death
// notice; the target queries answer every search of weapons, behaviours, projectiles and hazards.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/units/BattleEnums.h"
#include "battle/units/BattleService.h"
#include "battle/units/UnitId.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
}

namespace Battle {

class BattleAgent;
class Spawner;
class Unit;

class UnitMgr : public BattleService<UnitMgr> {
public:
    static constexpr const char* kTypeName = "Battle.UnitMgr";
    using Handle = std::shared_ptr<UnitId>;
    using HandleList = std::vector<Handle>;

    /// The masks and numbers of the physics layers "Enemy" and "Friend" (0 and -1 when a name is missing).
    int enemyMask = 0;
    int friendMask = 0;
    int enemyLayer = -1;
    int friendLayer = -1;
    /// The registered units of each side in registration order.
    std::vector<engine::Ref<Unit>> friends;
    std::vector<engine::Ref<Unit>> enemies;
    /// The sum of Attr.taunt of the registered friends.
    int totalTaunt = 0;
    engine::Ref<BattleAgent> battleAgent;
    engine::Ref<Spawner> spawner;
    /// The win and loss tests are armed.
    bool checkGameWin = false;
    bool checkGameLose = false;
    /// Set by the scripts; read by the damage rules.
    Handle bossUnit;
    /// The last handle number given out; never reset, so numbers stay unique for the battle root's life.
    int64_t uid = 0;
    /// The ruins that destroyed towers leave.
    std::vector<engine::Ref<engine::GameObject>> deadTowers;
    /// While false, friends take no damage.
    bool checkDamage = false;
    /// Each side's shield unit, set by the scripts.
    Handle sheildEnemy;
    Handle sheildFriend;
    /// The shield distance.
    static constexpr float SheildDis = 8;

    /// Registers an enemy: a fresh handle, the side, its buff manager, its weapons' target side and bullet
    /// masks, the "Enemy" layer on its subtree, its collider on. A unit already listed is not added again
    /// (a warning).
    void AddEnemy(Unit* unit);
    void AddEnemy(engine::GameObject* go);
    /// The mirror image of AddEnemy, which also adds the unit's taunt to totalTaunt.
    void AddFriend(Unit* unit);
    void AddFriend(engine::GameObject* go);
    /// Gives a unit object what registering would add to it (its buff manager). A pool preloaded when the
    /// level loads prepares its units so, and their first registration in the fight allocates nothing.
    static void PrepareToJoin(engine::GameObject& go);
    /// Removes an enemy: its handle dies, its collider goes off, its gold is paid, its passengers die, its
    /// death plays (or it returns to the pool), its death effect and sound play, the death notice when
    /// dispatchDead, and its behaviour pauses. Nothing for a unit the list does not hold.
    void RemoveEnemy(engine::GameObject* go, bool dispatchDead);
    /// Removes a friend: its handle dies and its taunt leaves the sum; with playDead its behaviour pauses and
    /// its death plays (or it returns to the pool) with its death effect, otherwise its ruin root (or the
    /// object) returns to the pool; then the death notice.
    void RemoveFriend(engine::GameObject* go, bool playDead);
    /// Every enemy returns to the pool without death notice, gold or effect; DespawnAllUnitsEvent; the win
    /// test (and, outside EndLessBattle, the loss test) is disarmed; active formations return too.
    void KillAllEnemies();
    /// Every friend and every ruin returns to the pool; DespawnAllUnitsEvent.
    void KillAllFriends();

    /// One target of `team` (random start, taunt budget on the Friend side) carrying a tag of unitTag, none
    /// of excludeTag nor Invisible, not in `exclude`, within `range` horizontally of `center`, picked by
    /// `rule`. Allocates nothing.
    Handle FindUnit(UnitTeam team, UnitTag unitTag, UnitTag excludeTag, TargetRule rule, float range,
                    engine::Vector3 center, const HandleList* exclude) const;
    Handle FindUnit(UnitTeam team, UnitTag unitTag, TargetRule rule, float range, engine::Vector3 center,
                    const HandleList* exclude) const;
    /// Every candidate FindUnit would consider, in scan order (the rule has no effect).
    HandleList FindUnits(UnitTeam team, UnitTag unitTag, UnitTag excludeTag, TargetRule rule, float range,
                         engine::Vector3 center, const HandleList* exclude) const;
    HandleList FindUnits(UnitTeam team, UnitTag unitTag, float range, engine::Vector3 center,
                         const HandleList* exclude) const;
    /// The same into `out` (emptied first, its room kept), for queries made every frame: pair it with an
    /// engine::ScratchList.
    void FindUnits(HandleList& out, UnitTeam team, UnitTag unitTag, UnitTag excludeTag, TargetRule rule,
                   float range, engine::Vector3 center, const HandleList* exclude) const;
    void FindUnits(HandleList& out, UnitTeam team, UnitTag unitTag, float range, engine::Vector3 center,
                   const HandleList* exclude) const;
    /// The `count` most wounded units of the side (loss of hit points, or its share of the maximum when
    /// isRate), in selection order; empty for a count below 1.
    HandleList FindLowHealthUnit(UnitTeam unitTeam, int count, bool isRate, UnitTag excludeTag) const;
    /// The same into `out` (emptied first, its room kept); allocates nothing once `out` has the room.
    void FindLowHealthUnit(HandleList& out, UnitTeam unitTeam, int count, bool isRate,
                           UnitTag excludeTag) const;
    /// Friends of Instance whose object, named "friend_2(Clone)", is active.
    static int GetFriend2Count();
    /// Every attacked unit but bosses loses maxHealth × damageRate; answers the sum of the real changes.
    float DamageEnemies(UnitTeam attackTeam, float damageRate);
    /// Every attacked unit gets a Frozen buff and, when vulnerable > 0, a Vulnerable one.
    void StunAndVulnerableAllEnemies(UnitTeam attackTeam, float duration, float vulnerable);
    /// The big monster's slam on the land units of the other side within range of center.
    void MegaMonster2(UnitTeam attackTeam, engine::Vector3 center, float range, float healthRate,
                      float damage, float duration);
    /// Does nothing.
    void UseMonsterSkill1(engine::Vector3 startPoint, engine::Vector3 targetPoint, UnitTag team);
    /// The summed hit points (maxHealth when hpType is 1) of the side's towers.
    float GetTowerHp(UnitTeam team, int hpType) const;
    /// The same for the side's heroes.
    float GetHeroHp(UnitTeam team, int hpType) const;
    void SetUnitLine(bool status);
    void SetUnitMaterial(bool isNormal);
    void SetEnemySheild(Handle unitId) { sheildEnemy = std::move(unitId); }
    void SetFriendSheild(Handle unitId) { sheildFriend = std::move(unitId); }

    /// Arms the win test from the next frame on, and damage to friends with it.
    void StartCheckGameWin();
    /// Arms the loss test from the next frame on, and damage to friends with it.
    void StartCheckGameLose();
    /// Disarms both tests and damage to friends.
    void StopCheck();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Register(Unit* unit, UnitTeam team);
    size_t m_handleRoom = 0;  // unit handles made ahead (see Register)
    static bool IsListed(const std::vector<engine::Ref<Unit>>& list, const Unit* unit);
    /// The first-frame step, also run when a sibling is needed before the first frame.
    void FindSiblings();
    float SumHp(UnitTeam team, UnitTag tag, int hpType) const;
    /// The per-frame tests, in this order; each ends the battle through the agent's game-over notice.
    void CheckGameWin();
    void CheckGameLose();
};

}  // namespace Battle
