// The spawner on the battle root holds the running battle's mode and wave state, which nearly every battle
// rule reads through Spawner::Instance(). The start of the waves writes it.
#pragma once

#include "battle/units/BattleEnums.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace Battle {

class Spawner : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.Spawner";

    /// The spawner, set when the component is created; null when none lives.
    static Spawner* Instance();

    /// The mode of the running battle (scripts: BattleMode). Idle before the first start.
    BattleMode battleMode = BattleMode::Idle;
    /// The wave number given to the last start.
    int wave = 0;
    /// pveId × 100 + wave of the last start.
    int level = 0;
    /// While set, wave routines hold before their next spawn; every start clears it.
    bool isPause = false;
    /// Scaled game time of the last start.
    float startSpawnTime = 0;
    /// The friendly and the enemy layout grid ("grids", "egrids"), looked up at every start.
    engine::Ref<engine::GameObject> gridsGo;
    engine::Ref<engine::GameObject> egridsGo;

    /// True in Pvp, GuildBattle, SupplyShip, Mine and Championship.
    bool IsPvP() const;

    /// The state part of a wave start: mode, wave, level = pveId × 100 + wave, the start time, the grids;
    /// clears isPause. Stopping the waves leaves it as it is.
    void SetStartState(BattleMode mode, int pveId, int startWave);

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Battle
