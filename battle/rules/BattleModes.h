// Which battle modes each mode-dependent rule applies to. Every rule names its own set here, once. Sets that
// look alike today are kept apart on purpose (the spawner's player-versus-player set is not the win test's,
// nor the tap-to-aim set): each follows a rule of its own and may change alone. A behaviour or weapon with
// a mode set of its own adds it here under its own name instead of borrowing a neighbour that matches.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "battle/units/BattleEnums.h"

namespace Battle {

/// A set of battle modes. A value the enumeration does not name (scripts pass plain integers) is in no set.
class ModeSet {
public:
    constexpr ModeSet(std::initializer_list<BattleMode> modes) {
        for (BattleMode m : modes)
            m_bits |= Bit(m);
    }
    constexpr bool Has(BattleMode m) const { return (m_bits & Bit(m)) != 0; }

private:
    static constexpr std::uint64_t Bit(BattleMode m) {
        const auto v = static_cast<std::int32_t>(m);
        return v >= 0 && v < 64 ? std::uint64_t{1} << v : 0;
    }
    std::uint64_t m_bits = 0;
};

namespace BattleModes {

/// `Spawner.IsPvP`: the battles fought against another player's defence.
inline constexpr ModeSet kPvP{BattleMode::Pvp, BattleMode::GuildBattle, BattleMode::SupplyShip,
                              BattleMode::Mine, BattleMode::Championship};
/// The idle field and the editing screens: summons and support skills stay off, the agent's floating
/// numbers are not shown and the tower force field does not regenerate.
inline constexpr ModeSet kIdleOrEditing{BattleMode::Idle, BattleMode::EditTower, BattleMode::EditTowerMain,
                                        BattleMode::EditHero};
/// The editing screens: the invincibility cycle stands still.
inline constexpr ModeSet kEditing{BattleMode::EditTower, BattleMode::EditTowerMain, BattleMode::EditHero};
/// Buffs show no floating numbers (the editing screens still do).
inline constexpr ModeSet kNoBuffNumbers{BattleMode::Idle};
/// The win and loss tests count only the heroes and towers that settle the battle.
inline constexpr ModeSet kSettledByHeroesAndTowers{BattleMode::Pvp, BattleMode::Championship};
/// A tap on the field only tells the scripts; the main tower does not aim.
inline constexpr ModeSet kTapOnlyTells{BattleMode::Idle, BattleMode::Pvp, BattleMode::Championship};
/// The arm groups, landing ships and elite monsters of a wave row take part.
inline constexpr ModeSet kWaveExtras{BattleMode::Challenge,      BattleMode::Rob,
                                     BattleMode::ClimbTower,     BattleMode::BattleCollect,
                                     BattleMode::GuildBattlePVE, BattleMode::EndLessBattle};
/// Spawned enemies get the floating monster panel.
inline constexpr ModeSet kMonsterInfo{BattleMode::Challenge, BattleMode::Rob, BattleMode::ClimbTower,
                                      BattleMode::BattleCollect, BattleMode::EndLessBattle};
/// The portals are set up hidden and stay hidden.
inline constexpr ModeSet kHiddenPortals{BattleMode::Boss, BattleMode::ClimbTower, BattleMode::EndLessBattle};

/// A defender on the enemy side guards the enemy grid instead of the origin.
inline constexpr ModeSet kDefendAroundEnemyGrid{BattleMode::Pvp, BattleMode::GuildBattle,
                                                BattleMode::Championship};
/// A melee weapon with the hit limit gives no knock-back far from the centre.
inline constexpr ModeSet kMeleeHitLimit{BattleMode::ClimbTower, BattleMode::Challenge};
/// A bullet whose forward ray missed looks back over the stretch it flew (bosses are large and close).
inline constexpr ModeSet kBulletsLookBack{BattleMode::Boss};
/// Hero 9's inspiration and protection skills stay silent.
inline constexpr ModeSet kHero9SkillsSilent{BattleMode::Idle, BattleMode::EditTower,
                                            BattleMode::EditTowerMain, BattleMode::EditHero};
/// The skin laser's heavy hit on a unit that is not a boss adds its fixed part.
inline constexpr ModeSet kSkinLaserFixedPart{BattleMode::Challenge, BattleMode::ClimbTower,
                                             BattleMode::BattleCollect, BattleMode::GuildBattlePVE,
                                             BattleMode::EndLessBattle};
/// The landmine weapon throws nothing.
inline constexpr ModeSet kNoLandmines{BattleMode::Idle, BattleMode::EditTower, BattleMode::EditTowerMain,
                                      BattleMode::EditHero};
/// The landmine weapon lays its mines from its own side's grid toward the other's, not from the origin toward
/// a portal.
inline constexpr ModeSet kMinesGridToGrid{BattleMode::Pvp, BattleMode::Championship};
/// Defending heroes look `expendRange` further from the defended centre.
inline constexpr ModeSet kDefendersReachFurther{BattleMode::ClimbTower};
/// The flying hero stays on the ground (the hero editor).
inline constexpr ModeSet kFlyHeroGrounded{BattleMode::EditHero};
/// The transforming hero's first robot stint is 8 s instead of 30 s.
inline constexpr ModeSet kTransformerQuickStart{BattleMode::Pvp, BattleMode::Championship};
/// Summon weapons never fire (the idle scene and the editors).
inline constexpr ModeSet kSummonSilent{BattleMode::Idle, BattleMode::EditTower, BattleMode::EditTowerMain,
                                       BattleMode::EditHero};
/// The "walle3" summons of one summon weapon are capped.
inline constexpr ModeSet kSummonCap{BattleMode::EndLessBattle};
/// Barrack towers field no soldiers (the editors).
inline constexpr ModeSet kBarrackIdle{BattleMode::EditTower, BattleMode::EditTowerMain, BattleMode::EditHero};
/// Barrack soldiers take the tower's PvpAtkFix.
inline constexpr ModeSet kSoldierAtkFix{BattleMode::Pvp, BattleMode::Championship};
/// Barrack soldiers look 100 around and shoot from 1000.
inline constexpr ModeSet kSoldierFarSight{BattleMode::Pvp, BattleMode::Boss, BattleMode::Championship};
/// Soldier kinds listed in Common.PVPNoFlySummon shoot fliers last.
inline constexpr ModeSet kSoldierAirLast{BattleMode::Pvp, BattleMode::Championship};
/// Hero 9's crystals are capped by the number alive.
inline constexpr ModeSet kCrystalCap{BattleMode::EndLessBattle};
/// The running battle's mode: the spawner's, or `Idle` while no spawner lives (no battle runs).
BattleMode Current();

}  // namespace BattleModes

}  // namespace Battle
