// The summon weapon: silent in the idle scene and the editors, the ring of summons, their numbers fixed or
// taken from the host, the endless mode's "walle3" cap with its retry, the expiry of a summon, and a load
// that gives nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/attributes/SummonWeaponAttr.h"
#include "battle/fixture/BattleFixture.h"
#include "battle/units/UnitMgr.h"
#include "battle/weapons/SummonWeapon.h"
#include "engine/core/Transform.h"
#include "support/Near.h"

using namespace battletest;

namespace {

// At this step the 0.2 s action moment falls 4 frames into a firing and the 0.5 s end falls 10
// frames in, which is what the frame counts given to Drive rest on.
constexpr float kDt = 0.05f;

// The agent radius of 0.5 sets the size of the summon ring. The model carries no weapon and no
// damage or health numbers, so what the tests read on a summon was written by the summoning
// weapon.
constexpr const char* kWalle = R"({"name": "walle3", "components": [
    {"type": "Battle.Unit", "unitTag": 1}, {"type": "Battle.Attr"}, {"type": "Battle.Health"},
    {"type": "NavMeshAgent", "radius": 0.5}]})";

class SummonWeaponTest : public BattleFixture {
protected:
    // Builds the arena first and enlists the summoner last, with host numbers (damage 80, health
    // 1000) that differ from the weapon's own (25, 300), so a test can tell which source a summon
    // was given.
    SummonWeaponTest() {
        StartFight();
        Ground(40);
        Bullets({"walle3"}, {{"walle3", kWalle}});
        host = Enlist(
            UnitSpec("summoner")
                .Team(UnitTeam::Friend)
                .Tags(UnitTag::Tower)
                .Hp(1000)
                .WithAttr([](Attr& a) {
                    a.damage = 80;
                    a.id = 7;
                })
                .Weapon<SummonWeapon, SummonWeaponAttr>("summon", [](SummonWeapon& w, SummonWeaponAttr& a) {
                    w.summonModel = "walle3";
                    w.fireActionTime = 0.2f;
                    w.fireDuration = 0.5f;
                    a.initFireRate = 5;
                    a.initSummonCount = 3;
                    a.initHealth = 300;
                    a.initDamage = 25;
                    a.Reset();
                }));
        weapon = host.WeaponAs<SummonWeapon>();
        // The cast is unchecked and holds because the weapon was built with SummonWeaponAttr
        // beside it. Tests change the live numbers through this pointer before they fire.
        numbers = static_cast<SummonWeaponAttr*>(weapon->weaponAttr.Get());
    }
    // The registered friends other than the summoner.
    std::vector<Unit*> Summons() const {
        // Keeps the registry's order, which the ring test relies on when it pairs summon i with
        // position i. Empty references are skipped, and friends a test enlists by hand are counted
        // as well.
        std::vector<Unit*> out;
        for (const auto& ref : UnitMgr::Instance()->friends)
            if (Unit* u = ref.Get(); u && u != host.unit) out.push_back(u);
        return out;
    }
    // Past the cooldown, then one firing driven to its end.
    void OneFiring() {
        // 5.1 s clears the 5 s fire rate; 12 frames of 0.05 s make 0.6 s, enough for both the
        // action moment and the 0.5 s end.
        clock.RunFor(5.1f, kDt);
        Drive(*weapon, 12, kDt);
    }
    TestUnit host;
    SummonWeapon* weapon = nullptr;
    SummonWeaponAttr* numbers = nullptr;
};

TEST_F(SummonWeaponTest, NeverFiresInTheIdleSceneOrTheEditors) {
    // The cooldown is over before the modes are tried, so a refusal comes from the mode; the
    // Challenge checks at the end confirm that the weapon was ready.
    clock.RunFor(5.1f, kDt);
    const BattleMode silent[] = {BattleMode::Idle, BattleMode::EditTower, BattleMode::EditTowerMain,
                                 BattleMode::EditHero};
    for (BattleMode m : silent) {
        SetMode(m);
        EXPECT_FALSE(weapon->CanFire()) << static_cast<int>(m);
        EXPECT_FALSE(weapon->CanUse(100, 100)) << static_cast<int>(m);
    }
    SetMode(BattleMode::Challenge);
    EXPECT_TRUE(weapon->CanFire());
    EXPECT_TRUE(weapon->Aim());
}

TEST_F(SummonWeaponTest, ASummonRingAtTwiceTheAgentRadiusInSixtyDegreeStepsWithFixedNumbers) {
    OneFiring();
    const std::vector<Unit*> summons = Summons();
    ASSERT_EQ(summons.size(), 3u);
    // Radius 2 x 0.5 = 1 at 0, 60 and 120 degrees: cos 60 = 0.5, sin 60 = sqrt(3)/2, and cos 120 =
    // -0.5.
    const engine::Vector3 expected[] = {
        {1, 0, 0}, {0.5f, 0, std::sqrt(3.f) / 2}, {-0.5f, 0, std::sqrt(3.f) / 2}};
    for (size_t i = 0; i < 3; ++i) {
        const engine::Vector3 p = summons[i]->transform()->position();
        vtest::ExpectNear({p.x, 0, p.z}, expected[i], 1e-3f);  // the agent stands on the mesh's surface
        // Damage is the weapon's 25 and not the host's 80, while the id 7 is taken from the host.
        EXPECT_EQ(summons[i]->cachedAttr->damage, 25);
        EXPECT_EQ(summons[i]->cachedAttr->id, 7);
        const Health* h = summons[i]->GetComponent<Health>();
        EXPECT_EQ(h->health, 300);
        EXPECT_EQ(h->maxHealth, 300);
        EXPECT_EQ(summons[i]->weapons.size(), 0u);
    }
    EXPECT_TRUE(weapon->summoned);
    EXPECT_FALSE(weapon->isFiring);
    EXPECT_TRUE(weapon->isLoadPool);
    EXPECT_EQ(weapon->currentSummonNum, 3);
}

TEST_F(SummonWeaponTest, AHealthDamageRateTakesTheHostsNumbers) {
    // A rate above zero replaces the fixed numbers: 0.5 x 80 = 40 damage and 0.5 x 1000 = 500
    // health.
    numbers->healthDamageRate = 0.5f;
    OneFiring();
    for (Unit* u : Summons()) {
        EXPECT_EQ(u->cachedAttr->damage, 40);
        EXPECT_EQ(u->GetComponent<Health>()->health, 500);
        EXPECT_EQ(u->GetComponent<Health>()->maxHealth, 500);
    }
}

TEST_F(SummonWeaponTest, TheEndlessCapHoldsTheGroupBackAndTheFiringRetriesUntilFliersAreGone) {
    SetMode(BattleMode::EndLessBattle);
    std::vector<TestUnit> fliers;
    for (int i = 0; i < 15; ++i)
        fliers.push_back(Enlist(UnitSpec("walle3(Clone)").Team(UnitTeam::Friend).Tags(UnitTag::Air)));
    // Set by hand to match the 15 fliers. With 3 more to come the group is held back, while 12 and
    // 3 pass further down.
    weapon->currentSummonNum = 15;
    clock.RunFor(5.1f, kDt);
    Drive(*weapon, 6, kDt);  // past the action moment: held back every frame
    EXPECT_FALSE(weapon->summoned);
    EXPECT_EQ(Summons().size(), 15u);

    // An inactive flier drops out of the recount but stays registered, which is why the last check
    // finds 15 + 3 = 18 friends.
    for (int i = 0; i < 3; ++i)
        fliers[static_cast<size_t>(i)].go->SetActive(false);
    Drive(*weapon, 1, kDt);
    EXPECT_TRUE(weapon->summoned) << "the same firing tries again and comes through";
    EXPECT_EQ(weapon->currentSummonNum, 15) << "recounted to 12, then 3 more";
    EXPECT_EQ(Summons().size(), 18u);
}

TEST_F(SummonWeaponTest, ASummonDiesAfterItsDurationUnlessItsHandleIsStale) {
    numbers->duration = 2;
    numbers->summonCount = 2;
    OneFiring();
    std::vector<Unit*> summons = Summons();
    ASSERT_EQ(summons.size(), 2u);
    // The new handle replaces the one the pending expiry holds, so that expiry no longer reaches
    // this unit and it outlives its duration.
    GiveHandle(summons[1]);  // registered again since: the expiry's handle reads dead
    clock.RunFor(2.f, kDt);
    const std::vector<Unit*> left = Summons();
    EXPECT_EQ(left, std::vector<Unit*>{summons[1]});
    EXPECT_EQ(events.Starting("UnitDead").size(), 1u);
}

TEST_F(SummonWeaponTest, ALoadThatGivesNothingSkipsTheUnitsAndStillEndsTheSummon) {
    weapon->summonModel = "missing_model";
    OneFiring();
    EXPECT_TRUE(weapon->summoned);
    EXPECT_TRUE(weapon->isLoadPool);
    EXPECT_TRUE(Summons().empty());
    // One line for each of the 3 summons: a failed load skips its own unit and the loop goes on.
    EXPECT_EQ(log.Count("summon of \"missing_model\" gave no object; that unit is skipped"), 3);
}

}  // namespace
