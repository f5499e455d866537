// The enumerations that the whole battle code and the scripts share. All are 32-bit integers.
#pragma once

#include <cstdint>

namespace Battle {

enum class UnitTeam : int32_t { None = 0, Enemy = 1, Friend = 2 };

/// Kept in Attr::unitType.
enum class UnitType : int32_t { None = 0, Soldier = 1, Tower = 2, TowerMain = 3, Hero = 4 };

/// A set of flag bits held in Unit::unitTag. No member has the value 2.
enum class UnitTag : int32_t {
    None = 0,
    Air = 1,
    Land = 4,
    Invisible = 8,
    Soldier = 16,
    Aura = 32,
    Hero = 64,
    Tower = 128,
    BlackHouse = 256,
    Boss = 512,
    Forcefield = 1024,
    Invincible = 2048,
    Machine = 4096,
    Biology = 8192,
    Corps = 16384,
    Hero8Shield = 32768,
    Hero9Crystal = 65536,
};

constexpr UnitTag operator|(UnitTag a, UnitTag b) {
    return static_cast<UnitTag>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr UnitTag operator&(UnitTag a, UnitTag b) {
    return static_cast<UnitTag>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr UnitTag operator^(UnitTag a, UnitTag b) {
    return static_cast<UnitTag>(static_cast<int32_t>(a) ^ static_cast<int32_t>(b));
}
constexpr UnitTag operator~(UnitTag a) {
    return static_cast<UnitTag>(~static_cast<int32_t>(a));
}
constexpr UnitTag& operator|=(UnitTag& a, UnitTag b) {
    return a = a | b;
}
constexpr UnitTag& operator&=(UnitTag& a, UnitTag b) {
    return a = a & b;
}

/// How a search picks among candidates (a plain value, not flags); see UnitMgr::FindUnit.
enum class TargetRule : int32_t {
    None = 0,
    Nearest = 1,
    AirFirst = 4,
    AirLast = 8,
    MachineFirst = 16,
    CorpsFirst = 32,
};

/// The mode of the running battle (Spawner::Instance()->battleMode). There is no member 0; the scripts pass
/// modes as plain integers.
enum class BattleMode : int32_t {
    Idle = 1,
    Challenge = 2,
    EditTower = 3,
    EditTowerMain = 4,
    EditHero = 5,
    Develop = 6,
    Rob = 7,
    Pvp = 8,
    Boss = 9,
    Visit = 10,
    BattleBrick = 11,
    ClimbTower = 12,
    GuildBattle = 13,
    BattleCollect = 14,
    SupplyShip = 15,
    Mine = 16,
    EditMegaMonster = 17,
    GuildBattlePVE = 18,
    EditGem = 19,
    EndLessBattle = 20,
    Championship = 21,
    HeroArena = 22,
    HeroArenaEdit = 23,
};

}  // namespace Battle
