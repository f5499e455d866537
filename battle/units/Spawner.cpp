/*
 * Publishes the living spawner through a global reference and stores the values that describe the
 * last wave start.
 */
#include "battle/units/Spawner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Battle {

namespace {
engine::Ref<Spawner> g_instance;
}

Spawner* Spawner::Instance() {
    return g_instance.Get();
}

void Spawner::Awake() {
    g_instance = this;
}

void Spawner::OnDestroy() {
    // A spawner that was replaced by a later Awake leaves the newer one registered when it goes.
    if (g_instance.Get() == this) g_instance.Reset();
}

bool Spawner::IsPvP() const {
    switch (battleMode) {
        case BattleMode::Pvp:
        case BattleMode::GuildBattle:
        case BattleMode::SupplyShip:
        case BattleMode::Mine:
        case BattleMode::Championship:
            return true;
        default:
            return false;
    }
}

void Spawner::SetStartState(BattleMode mode, int pveId, int startWave) {
    battleMode = mode;
    wave = startWave;
    // With pveId 12 and startWave 3 the level is 1203.
    level = static_cast<int>(static_cast<long long>(pveId) * 100 + startWave);  // wraps, never overflows
    startSpawnTime = engine::Time::time();
    isPause = false;
    gridsGo = engine::GameObject::Find("grids");
    egridsGo = engine::GameObject::Find("egrids");
}

}  // namespace Battle
