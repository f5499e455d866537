// The mode sets: each holds exactly its modes, and a number the enumeration does not name is in none.
#include <gtest/gtest.h>

#include <string>

#include "battle/rules/BattleModes.h"

using namespace Battle;

namespace {

// The members of a set among the numbers -1..64, as "8 13 15".
std::string Members(const ModeSet& set) {
    std::string out;
    for (int v = -1; v <= 64; ++v)
        if (set.Has(static_cast<BattleMode>(v))) out += (out.empty() ? "" : " ") + std::to_string(v);
    return out;
}

}  // namespace

TEST(BattleModes, EachSetHoldsItsOwnModes) {
    struct Case {
        const char* name;
        const ModeSet& set;
        const char* members;
    };
    const Case cases[] = {
        {"kPvP", BattleModes::kPvP, "8 13 15 16 21"},
        {"kIdleOrEditing", BattleModes::kIdleOrEditing, "1 3 4 5"},
        {"kHero9SkillsSilent", BattleModes::kHero9SkillsSilent, "1 3 4 5"},
        {"kCrystalCap", BattleModes::kCrystalCap, "20"},
        {"kEditing", BattleModes::kEditing, "3 4 5"},
        {"kNoBuffNumbers", BattleModes::kNoBuffNumbers, "1"},
        {"kSettledByHeroesAndTowers", BattleModes::kSettledByHeroesAndTowers, "8 21"},
        {"kTapOnlyTells", BattleModes::kTapOnlyTells, "1 8 21"},
        {"kWaveExtras", BattleModes::kWaveExtras, "2 7 12 14 18 20"},
        {"kMonsterInfo", BattleModes::kMonsterInfo, "2 7 12 14 20"},
        {"kHiddenPortals", BattleModes::kHiddenPortals, "9 12 20"},
        {"kDefendAroundEnemyGrid", BattleModes::kDefendAroundEnemyGrid, "8 13 21"},
        {"kMeleeHitLimit", BattleModes::kMeleeHitLimit, "2 12"},
        {"kBulletsLookBack", BattleModes::kBulletsLookBack, "9"},
        {"kSkinLaserFixedPart", BattleModes::kSkinLaserFixedPart, "2 12 14 18 20"},
        {"kNoLandmines", BattleModes::kNoLandmines, "1 3 4 5"},
        {"kMinesGridToGrid", BattleModes::kMinesGridToGrid, "8 21"},
        {"kDefendersReachFurther", BattleModes::kDefendersReachFurther, "12"},
        {"kFlyHeroGrounded", BattleModes::kFlyHeroGrounded, "5"},
        {"kTransformerQuickStart", BattleModes::kTransformerQuickStart, "8 21"},
        {"kSummonSilent", BattleModes::kSummonSilent, "1 3 4 5"},
        {"kSummonCap", BattleModes::kSummonCap, "20"},
        {"kBarrackIdle", BattleModes::kBarrackIdle, "3 4 5"},
        {"kSoldierAtkFix", BattleModes::kSoldierAtkFix, "8 21"},
        {"kSoldierFarSight", BattleModes::kSoldierFarSight, "8 9 21"},
        {"kSoldierAirLast", BattleModes::kSoldierAirLast, "8 21"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Members(c.set), c.members) << c.name;
    EXPECT_FALSE(BattleModes::kPvP.Has(static_cast<BattleMode>(1 << 30)));
    EXPECT_FALSE(BattleModes::kPvP.Has(static_cast<BattleMode>(-2147483647 - 1)));
}

TEST(BattleModes, WithoutASpawnerTheModeIsIdle) {
    EXPECT_EQ(BattleModes::Current(), BattleMode::Idle);
}
