// The spawner on the battle root turns the wave rows of the configuration tables into enemies. The scripts
// start it with a battle mode, a level id and a wave number; it clears the field, picks the rows of that
// mode, fixes the wave's strength multipliers and starts one wave routine per entry of those rows. Every
// enemy that enters the battle (waves, formations, landing ships, summons, scripts) goes through its enemy
// set-up: hit points and damage from the row and the wave, shield, weapons, gold, registration.
//
// It also holds the running battle's mode and wave state, which nearly every battle rule reads (the mode
// through BattleModes::Current(), battle/rules).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "battle/units/BattleEnums.h"
#include "battle/units/BattleService.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
class Routine;
}  // namespace engine
namespace table {
struct EnemyDefine;
struct RegionDefine;
}  // namespace table
namespace waves {
class SpawnerPoint;
}

namespace Battle {

class ShipSpawnerPoint;
class Unit;
class UnitMgr;

class Spawner : public BattleService<Spawner> {
public:
    static constexpr const char* kTypeName = "Battle.Spawner";
    using SpawnedCallback = std::function<void(Unit*)>;

    /// Script value; the spawner does not read it.
    int useEnemyId = 0;
    /// The active markers under "Spawner" (random points, used in turn) and "Spawner2" (fixed point n is
    /// element n − 1), found again at every start.
    std::vector<engine::Ref<waves::SpawnerPoint>> randomSpawnPositions;
    std::vector<engine::Ref<waves::SpawnerPoint>> fixedSpawnPositions;
    /// The landing-ship slots under "ShipSpawer".
    std::vector<engine::Ref<ShipSpawnerPoint>> shipSpawnPositions;
    /// The friendly and the enemy layout grid ("grids", "egrids"), looked up at every start.
    engine::Ref<engine::GameObject> gridsGo;
    engine::Ref<engine::GameObject> egridsGo;
    /// The portal effects at the spawn points in use (scripts: Portals).
    std::vector<engine::Ref<engine::GameObject>> portals;
    /// The Region row of the level (scripts: RegionDefine); kept from an earlier start when a start names
    /// none. Rows live as long as the loaded tables.
    const table::RegionDefine* regionDef = nullptr;
    /// While set, wave routines hold before their next spawn; every start clears it.
    bool isPause = false;
    /// The wave number given to the last start.
    int wave = 0;
    /// Counter by which the random points are used in turn; no operation resets it.
    int spawnPoint = 0;
    /// The registry on the same object, fetched on the first frame (or when first needed).
    engine::Ref<UnitMgr> unitMgr;
    /// The mode of the running battle (scripts: BattleMode). Idle before the first start.
    BattleMode battleMode = BattleMode::Idle;
    /// The wave's attack and hit-point multipliers (scripts read enemyHp as EnemyHp).
    float enemyAtk = 0;
    float enemyHp = 0;
    /// The wave row's gold, the divisor of each enemy's drop gold.
    float enemyGold = 0;
    /// Scaled game time of the last start.
    float startSpawnTime = 0;
    /// Boss growth by enemy id: hit-point base, step, factor, attack base, step, factor. Rebuilt at each
    /// start in Boss mode.
    std::map<int, std::vector<float>> bossParams;
    /// The player's modifiers (SetEnemyReduceValue), applied to every enemy set up afterwards.
    float reduceEnemyHp = 0;
    float reduceEnemyAttack = 0;
    float killEnemyHp = 0;
    float enemyReload = 0;
    /// pveId × 100 + wave of the last start.
    int level = 0;
    /// One entry per running counted wave routine; only its length matters.
    std::vector<bool> groups;
    /// Scratch list of free ship-slot indices.
    std::vector<int> randomTmep;

    static constexpr int maxIdleEnemyCount = 12;
    static constexpr int ArmGroupParaCount = 8;
    static constexpr int ShipParaCount = 7;
    static constexpr int TroopParaCount = 5;
    static constexpr int EliteParaCount = 3;
    static constexpr int BossParaCount = 7;
    /// The most enemies of one troop entry, formations of one arm-group entry and ships of one ship entry;
    /// larger counts in a row are cut to it (logged).
    static constexpr int kMaxEntryCount = 500;

    /// True in Pvp, GuildBattle, SupplyShip, Mine and Championship.
    bool IsPvP() const;

    // ---- the scripts' operations ----

    /// Starts a battle's waves: clears the field and the enemies, picks the rows of `bm`, raises the
    /// challenge-start event and starts the wave routines. A missing row that the mode needs ends the start
    /// after the field has been cleared (logged): no event, no routine.
    void StartSpawn(BattleMode bm, int pveId, int curWave);
    /// Stops every routine of the spawner; their counts stay, so the win test is not armed.
    void StopSpawn();
    /// Empties the battle agent's damage tallies.
    void ClearData();
    /// Stores the player's modifiers. A value that is not a finite number, and an enemyReload of −1 or less
    /// (weapons would divide by 0 or turn negative), is ignored (logged) and the previous value kept.
    void SetEnemyReduceValue(float reduceHp, float reduceAttack, float killHp, float enemyReload);
    /// The full enemy set-up at a position; `spawned` (may be empty) receives the unit when it is ready.
    void SpawnEnemy(int enemyId, engine::Vector3 spawnPosition, bool isDropItem, SpawnedCallback spawned);
    /// The set-up of a formation member facing `forward`; its behaviour is left to the formation.
    void SpawnFormationEnemy(int enemyId, engine::Vector3 spawnPosition, bool isDropItem,
                             engine::Vector3 forward, SpawnedCallback spawned);
    /// A landing ship's passenger at `pos`: set up with gold but not registered, its navigation and its
    /// behaviour off. None (logged) for a missing row or template.
    engine::GameObject* SpawnShipEnemy(int enemyId, engine::Vector3 pos);

    // ---- internal steps, public for the battle code and tests ----

    /// Hit points, damage and attributes from the row, the wave's multipliers, the player's modifiers and,
    /// in Boss mode, the boss growth.
    void SetEnemeyAttr(engine::GameObject* enemy, const table::EnemyDefine& row, int enemyId);
    /// Shield, weapon reset with reload scaling, and drop gold.
    void SetEnemySheildAndWeapon(const table::EnemyDefine& row, engine::GameObject* enemy, bool isDropItem);
    /// Scale-in of the object's clip player (and "stand" in ClimbTower).
    void PlayScaleAnim(engine::GameObject* enemy);
    /// Arms the registry's win test once no counted routine runs, outside Idle mode.
    void BeginCheckGameWin();
    /// The per-wave value: the type's default for an absent or empty list; the first element for a level
    /// of 0 or below or at or beyond the list's length; otherwise the element at `level`.
    template <class T>
    static T GetArg(const std::vector<T>* args, int level) {
        if (!args || args->empty()) return T{};
        if (level <= 0 || static_cast<size_t>(level) >= args->size()) return args->front();
        return (*args)[static_cast<size_t>(level)];
    }
    /// The registry (fetched from the spawner's own object when not yet known); null without one.
    UnitMgr* Registry();

    /// The gold that an enemy of `rowGold` drops in the current mode and wave (0 without a divisor).
    float DropGold(float rowGold) const;

protected:
    void Awake() override;
    void Start() override;

private:
    // The wave routines (WaveRoutines.cpp).
    engine::Routine SpawnGroup(std::vector<float> troops, int group);
    engine::Routine SpawnArmGroup(std::vector<float> armGroup, int index);
    engine::Routine StartSpawnShip(std::vector<float> shipInfo, int index);
    engine::Routine SpawnEliteMonster(std::vector<float> paras);
    engine::Routine ShowPortals();
    /// One enemy of a routine at a chosen spawn position, dropping gold; false (with `why`) when it fails.
    bool SpawnEnemy(int enemyId, int spawnPos, std::string& why);
    /// A spawn position around point `spawnPos` (0: the random points in turn); false (with `why`) when the
    /// number names no point.
    bool ChooseSpawnPosition(int spawnPos, engine::Vector3& position, std::string& why);
    /// The asynchronous ship spawn; `action` receives the set-up ship. False for a missing row.
    bool SpawnShip(int shipId, engine::Vector3 spawnPosition,
                   std::function<void(engine::GameObject*)> action);
    ShipSpawnerPoint* GetFreeShipSpawnerPoint();
    void InitPortals(const std::vector<float>& troops, const std::vector<float>& shipInfo,
                     const std::vector<float>& monsterInfo);
    /// A routine's end: its count goes, then the win test may arm.
    void FinishRoutine();
    /// Logs why a routine stops early; the routine then ends as if finished.
    static void LogRoutineStop(const std::string& routine, int entry, const std::string& why);
    /// An entry's count, cut to kMaxEntryCount (logged).
    static int EntryCount(float v, const char* what);
    /// An entry's delay in seconds; negative and NaN delays count as 0.
    static float Delay(float v);

    // The set-up steps shared by the spawn paths (Spawner.cpp).
    enum class SetUpPath { Enemy, Formation };
    bool BeginEnemySpawn(int enemyId, engine::Vector3 spawnPosition, bool isDropItem, SetUpPath path,
                         engine::Vector3 forward, SpawnedCallback spawned);
    void FinishEnemySpawn(engine::GameObject* go, int enemyId, engine::Vector3 spawnPosition, bool isDropItem,
                          SetUpPath path, engine::Vector3 forward, const SpawnedCallback& spawned);
    /// Warps the object's navigation agent to the position, or where the way in from the origin leaves the
    /// mesh when the position is off it.
    void PlaceAgent(engine::GameObject* go, engine::Vector3 spawnPosition, bool enable) const;
    void FindSpawnPoints();
    /// Builds bossParams from a Boss row's Params: whole entries of 7, the first entry of an id counting.
    void BuildBossParams(const std::vector<float>& params, int bossId);

    // Bumped at every start, so a preload that reports back after a later start sets no portals up.
    unsigned m_startCount = 0;
};

}  // namespace Battle
