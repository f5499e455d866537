// The special enemy weapons: the black-hole gun and its field, the burn blast, the sector slash and the
// enemy summoner.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/attributes/BlackholeAttr.h"
#include "battle/fixture/BattleFixture.h"
#include "battle/hazards/BlackholeAddBehaviour.h"
#include "battle/pool/AutoDespawn.h"
#include "battle/units/UnitMgr.h"
#include "battle/weapons/BlackholeWeapon.h"
#include "battle/weapons/BurnWeapon.h"
#include "battle/weapons/Enemy31MeleeWeapon.h"
#include "battle/weapons/EnemySummonWeapon.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CollisionWorld.h"

using namespace battletest;

namespace {

// Runs special enemy weapons against real units on a stepped clock and checks whom they hurt,
// when, and by how much. The base fixture starts the fight and enlists casters and friends; the
// derived fixtures add the gunner, slasher or summoner with its templates. A test either calls a
// hit, damage or summon method directly, or runs the clock past the initial cooldown and drives a
// whole firing. Results are then read from the damage records, the event list, the log, the pools
// and UnitMgr's enemy list, so a test that reuses one of these clears it between its phases.
constexpr float kDt = 0.05f;

class EnemyWeaponTest : public BattleFixture {
protected:
    EnemyWeaponTest() { StartFight(); }
    // An enemy with one weapon of kind W that may fire every 5 s and acts 0.2 s into a firing of 0.5 s.
    template <class W>
    TestUnit Caster(engine::Vector3 at, std::function<void(W&)> setup, float damage = 0) {
        return Enlist(UnitSpec("caster")
                          .Team(UnitTeam::Enemy)
                          .Tags(UnitTag::Land)
                          .At(at)
                          .WithAttr([damage](Attr& a) { a.damage = damage; })
                          .template Weapon<W>("weapon", [setup](W& w, WeaponAttr& a) {
                              a.initFireRate = 5;
                              w.fireActionTime = 0.2f;
                              w.fireDuration = 0.5f;
                              // Runs after the shared timings are set, so a test's own setup can
                              // override any of them.
                              setup(w);
                          }));
    }
    TestUnit Friend(engine::Vector3 at, UnitTag tags = UnitTag::Land, double hp = 1000) {
        return Enlist(UnitSpec("friend").Team(UnitTeam::Friend).Tags(tags).At(at).Hp(hp));
    }
    // The damage the host dealt to each unit, in the order settled.
    std::vector<std::pair<int64_t, float>> HitsBy(const TestUnit& host) const {
        // Matches on the uids stored in the records, so a hit on a target that has since died or
        // left still counts. The host itself must still exist, because its unitId is read here.
        std::vector<std::pair<int64_t, float>> out;
        for (const DamageRecord& d : damage.records())
            if (d.attackerUid == host.unit->unitId->uid) out.emplace_back(d.targetUid, d.amount);
        return out;
    }
    static int64_t Uid(const TestUnit& u) { return u.unit->unitId->uid; }
};

// ---- the black-hole gun ----

constexpr const char* kField = R"({"name": "blackhole1", "components": [
    {"type": "Battle.Unit", "unitTag": 4}, {"type": "Battle.Attr"}, {"type": "Battle.BlackholeAttr"},
    {"type": "Battle.BlackholeAddBehaviour", "timeInterval": 0.5}]})";

// Puts the field's template in the catalogue and lays the ground before any test body runs. The
// gun is exercised mostly by handing it a hit, so no bullet has to fly.
class BlackholeTest : public EnemyWeaponTest {
protected:
    BlackholeTest() {
        Bullets({"bullet1", "blackhole1", "tornadohit1"}, {{"blackhole1", kField}});
        Ground(40, false);
    }
    // An enemy gunner at the origin's far side: damage 100, a field of 4 s that hurts every 100 s (so the
    // field's own damage stays out of the way), gravity 1 + 2, commander damage 0.5 unless told.
    TestUnit Gunner(float commanderDamage = 0.5f) {
        return Enlist(UnitSpec("gunner")
                          .Team(UnitTeam::Enemy)
                          .Tags(UnitTag::Land)
                          .At({0, 0, 20})
                          .WithAttr([](Attr& a) {
                              a.damage = 100;
                              a.id = 31;
                          })
                          .Also([commanderDamage](engine::GameObject& go) {
                              auto* b = go.AddComponent<BlackholeAttr>();
                              b->blackholeDuration = 4;
                              // The planted field takes this over as its damage interval. At 100 s
                              // no periodic damage falls within a test of a few seconds, which
                              // leaves the closing blast as the only source of hits.
                              b->fireRate = 100;
                              b->blackholeGravity = 1;
                              // Added to blackholeGravity for the field's pull: 1 + 2 = 3, the
                              // value the planted field is checked for.
                              b->initBlackholeGravity = 2;
                              b->commanderDamage = commanderDamage;
                          })
                          .Turret<BlackholeWeapon>("gun", [](BlackholeWeapon& w, WeaponAttr& a) {
                              GunNumbers{.range = 30}.ApplyTo(a);
                              // Serves twice: it becomes the field's exploseRange and it bounds
                              // the closing blast.
                              a.initExploseRange = 3;
                              w.targetTag = UnitTag::Land;
                              w.targetRule = TargetRule::Nearest;
                          }));
    }
    static void HitAt(BlackholeWeapon& w, engine::Vector3 p) {
        // The hit carries a point but no collider, so the call names no unit that was struck; what
        // follows comes from the position alone.
        engine::RaycastHit hit;
        hit.point = p;
        w.OnBulletHit(hit, engine::Quaternion::identity(), nullptr);
    }
    Unit* Field() const {
        // UnitMgr's list holds references that can be empty, so each is resolved before use. The
        // rfind call with position 0 can match only at the start of the name, which makes this a
        // prefix test that accepts a suffix on the instance's name. The first match wins, so a
        // test must not have two fields standing when it asks.
        for (const auto& ref : UnitMgr::Instance()->enemies)
            if (Unit* u = ref.Get(); u && u->gameObject()->GetName().rfind("blackhole1", 0) == 0) return u;
        return nullptr;
    }
};

TEST_F(BlackholeTest, SearchesAfreshOnEveryCanFire) {
    TestUnit gunner = Gunner();
    TestUnit near = Friend({0, 0, 14});
    TestUnit far = Friend({0, 0, 10});
    auto* gun = gunner.WeaponAs<BlackholeWeapon>();
    clock.Run(12, kDt);  // past the first cooldown
    // The gunner stands at z = 20, so near is 6 away and far is 10, both inside the range of 30.
    // Planting the farther one as target shows that CanFire replaces even a valid target with the
    // nearest.
    gun->target = far.unit->unitId;
    ASSERT_TRUE(gun->CheckTarget()) << "the old target is still valid";
    EXPECT_TRUE(gun->CanFire());
    EXPECT_EQ(gun->target, near.unit->unitId);

    gunner.go->GetComponent<BlackholeAttr>()->SetEnabled(false);
    // CanFire is asked again with no clock step between, so the component has to be gone at once.
    engine::Object::DestroyImmediate(gunner.go->GetComponent<BlackholeAttr>());
    EXPECT_FALSE(gun->CanFire()) << "a gun without its host's black-hole numbers never fires";
    EXPECT_TRUE(log.Has("without a BlackholeAttr"));
}

TEST_F(BlackholeTest, APlantedFieldWorksForItsDurationThenGoesWithTheClosingBlast) {
    TestUnit gunner = Gunner();
    // Distances from the field's ground point (0, 0, 5), against a blast range of 3: inBlast 1,
    // justOutside 3.1, outside 4. The flier is only 1 away and is spared by its tag, since the gun
    // targets land units.
    TestUnit inBlast = Friend({1, 0, 5});
    TestUnit justOutside = Friend({0, 0, 8.1f});
    TestUnit outside = Friend({4, 0, 5});
    TestUnit air = Friend({0, 0, 6}, UnitTag::Air);
    auto* gun = gunner.WeaponAs<BlackholeWeapon>();
    HitAt(*gun, {0, 1.5f, 5});
    EXPECT_TRUE(HitsBy(gunner).empty()) << "the bullet itself deals nothing";

    Unit* field = Field();
    ASSERT_NE(field, nullptr) << log.Dump();
    EXPECT_EQ(field->transform()->position(), engine::Vector3(0, 0, 5)) << "on the ground below the hit";
    EXPECT_EQ(field->unitTeam, UnitTeam::Enemy);
    EXPECT_EQ(field->cachedAttr->damage, 100);
    EXPECT_EQ(field->cachedAttr->id, 31);
    const auto* pull = field->GetComponent<BlackholeAddBehaviour>();
    EXPECT_EQ(pull->exploseRange, 3);
    EXPECT_EQ(pull->blackholeGravity, 3);
    EXPECT_EQ(pull->m_checkDamageInterval, 100) << "the host's fire rate";
    // Shares ownership of the id, so death can still be asked about after the field's object has
    // left the enemy list.
    const std::shared_ptr<UnitId> fieldId = field->unitId;

    // 3.8 s stops just short of the 4 s duration and the next 0.3 s carries the clock to 4.1 s, so
    // the end is pinned between the two checks.
    clock.RunFor(3.8f, kDt);
    EXPECT_FALSE(fieldId->IsDead()) << "still at work before 4 s";
    EXPECT_TRUE(HitsBy(gunner).empty());
    clock.RunFor(0.3f, kDt);
    EXPECT_TRUE(fieldId->IsDead());
    EXPECT_EQ(Field(), nullptr);
    // 0.5 × 100 to each land unit within 3 of the field's ground point.
    EXPECT_EQ(HitsBy(gunner), (std::vector<std::pair<int64_t, float>>{{Uid(inBlast), 50.f}}));
    EXPECT_EQ(Spawned("tornadohit1"), 1);
    clock.RunFor(2.1f, kDt);
    EXPECT_EQ(InUse("tornadohit1"), 0) << "the blast's effect leaves after 2 s";
    (void)justOutside, (void)outside, (void)air;
}

TEST_F(BlackholeTest, AFieldThatEndedEarlyOrLostItsGunGivesNoBlast) {
    TestUnit gunner = Gunner();
    TestUnit victim = Friend({1, 0, 5});
    auto* gun = gunner.WeaponAs<BlackholeWeapon>();

    HitAt(*gun, {0, 0.5f, 5});
    Unit* field = Field();
    ASSERT_NE(field, nullptr);
    clock.RunFor(1, kDt);
    UnitMgr::Instance()->RemoveEnemy(field->gameObject(), true);
    // Cleared after the removal by hand, so a UnitDead found later could come only from the
    // field's timer running out. The clock then reaches 5 s, past the 4 s at which that would
    // happen.
    events.Clear();
    clock.RunFor(4, kDt);
    EXPECT_TRUE(HitsBy(gunner).empty());
    EXPECT_TRUE(events.Starting("UnitDead").empty()) << "not removed a second time";

    HitAt(*gun, {0, 0.5f, 5});
    ASSERT_NE(Field(), nullptr);
    // Only the gun's object goes; the gunner stays. Ending the field is the gun's work, so with
    // the gun gone the field is still standing after 4.5 s.
    engine::Object::Destroy(gun->gameObject());
    clock.RunFor(4.5f, kDt);
    EXPECT_TRUE(HitsBy(gunner).empty());
    EXPECT_NE(Field(), nullptr) << "the timer of a gun that is gone does nothing";
    (void)victim;
}

TEST_F(BlackholeTest, WithoutGroundBelowTheFieldStandsAtTheHit) {
    TestUnit gunner = Gunner();
    // The ray down finds nothing here, so the field keeps the hit's own height of 2 instead of
    // dropping to 0.
    HitAt(*gunner.WeaponAs<BlackholeWeapon>(), {30, 2, 30});  // beyond the 40 wide ground
    ASSERT_NE(Field(), nullptr);
    EXPECT_EQ(Field()->transform()->position(), engine::Vector3(30, 2, 30));
}

// Built on the base fixture, because BlackholeTest's constructor would already have put
// "blackhole1" in the catalogue.
TEST_F(EnemyWeaponTest, AFieldThatCannotSpawnIsWrittenAndPlantsNothing) {
    Bullets({"bullet1"});  // no "blackhole1" in the catalogue
    Ground(40, false);
    TestUnit gunner = Enlist(UnitSpec("gunner")
                                 .Team(UnitTeam::Enemy)
                                 .Also([](engine::GameObject& go) { go.AddComponent<BlackholeAttr>(); })
                                 .Turret<BlackholeWeapon>("gun"));
    engine::RaycastHit hit;
    hit.point = {0, 1, 5};
    gunner.WeaponAs<BlackholeWeapon>()->OnBulletHit(hit, engine::Quaternion::identity(), nullptr);
    clock.Run(3, kDt);
    EXPECT_TRUE(log.Has("Get blackhole1 FromPool is Null")) << log.Dump();
    EXPECT_EQ(UnitMgr::Instance()->enemies.size(), 1u) << "only the gunner";
    EXPECT_TRUE(damage.records().empty());
}

// ---- the burn blast ----

TEST_F(EnemyWeaponTest, TheBurnBlastBurnsTheOtherSidesGroundUnitsOncePerFiring) {
    TestUnit burner = Caster<BurnWeapon>(
        {},
        [](BurnWeapon& w) {
            w.BurnRange = 3;
            // Multiplies the host's damage: 2 × 10 gives the 20 expected for each unit burnt.
            w.BurnRate = 2;
        },
        10);
    // Two land units that one blast kills, a land unit out of range, a flier in range, a unit of its side.
    TestUnit a = Friend({2, 0, 0}, UnitTag::Land, 20);
    TestUnit b = Friend({0, 0, 2.9f}, UnitTag::Land, 15);
    TestUnit far = Friend({0, 0, 4});
    TestUnit flier = Friend({1, 0, 0}, UnitTag::Air);
    TestUnit mate = Enlist(UnitSpec("mate").Team(UnitTeam::Enemy).Tags(UnitTag::Land).At({0, 0, 1}));
    auto* w = burner.WeaponAs<BurnWeapon>();
    // Passes the 5 s initial cooldown that Caster sets.
    clock.RunFor(5.1f, kDt);
    ASSERT_TRUE(w->CanFire()) << "it needs no target";
    Drive(*w, 20, kDt);
    EXPECT_EQ(HitsBy(burner), (std::vector<std::pair<int64_t, float>>{{Uid(a), 20.f}, {Uid(b), 20.f}}));
    EXPECT_EQ(events.Starting("UnitDead").size(), 2u) << "both die in the one walk";
    EXPECT_FALSE(w->isFiring);
    // The blast falls on the first step at or after fireActionTime. With steps of 0.05 s that is
    // at most one step late, hence the window from 0.2 up to 0.25.
    const float blastAt = w->lastFireTime - w->lastStartFireTime;
    EXPECT_TRUE(blastAt >= 0.2f && blastAt < 0.25f) << blastAt << ": the cooldown counts from the blast";
    (void)far, (void)flier, (void)mate;
}

// ---- the sector slash ----

class SectorSlashTest : public EnemyWeaponTest {
protected:
    SectorSlashTest() {
        slasher = Enlist(UnitSpec("slasher")
                             .Team(UnitTeam::Enemy)
                             .Tags(UnitTag::Land)
                             .Weapon<Enemy31MeleeWeapon>("blade", [](Enemy31MeleeWeapon& w, WeaponAttr& a) {
                                 // Shorter than the 4 units the cone reaches: this range decides
                                 // whether a firing may begin, while the slash can still strike
                                 // units standing farther off.
                                 a.initRange = 3;
                                 a.initFireRate = 10;
                                 a.initAimRotateSpeed = 3600;
                                 Deals(w, a, 10);
                                 w.fireActionTime = 0.2f;
                                 w.fireDuration = 0.5f;
                             }));
        blade = slasher.WeaponAs<Enemy31MeleeWeapon>();
    }
    // A ground point measured from +z, turning toward +x, which is why the sine goes to x. Off(3,
    // 5) is about (0.26, 0, 2.99); negative degrees fall on the −x side.
    static engine::Vector3 Off(float distance, float degrees) {
        const float r = degrees * engine::Mathf::Deg2Rad;
        return {distance * std::sin(r), 0, distance * std::cos(r)};
    }
    TestUnit slasher;
    Enemy31MeleeWeapon* blade = nullptr;
};

TEST_F(SectorSlashTest, TheConeHitsOnlyFriendsWithinTenDegreesAndFourUnits) {
    // The direction to the target, straight along +z, is the cone's axis. Against it inCone lies
    // at 5 degrees and wide at 15, while beyond is on the axis but 5 units away. The mate stands
    // inside the cone and is passed over for its team.
    TestUnit target = Friend({0, 0, 2}, UnitTag::Land, 5);
    TestUnit inCone = Friend(Off(3, 5), UnitTag::Air, 5);  // whatever the weapon's target tags
    TestUnit wide = Friend(Off(3, 15));
    TestUnit beyond = Friend({0, 0, 5});
    TestUnit enemy = Enlist(UnitSpec("mate").Team(UnitTeam::Enemy).Tags(UnitTag::Land).At({0, 0, 3}));
    blade->target = target.unit->unitId;
    blade->DamageSectorEnemy();
    EXPECT_EQ(HitsBy(slasher),
              (std::vector<std::pair<int64_t, float>>{{Uid(target), 10.f}, {Uid(inCone), 10.f}}));
    EXPECT_EQ(events.Starting("UnitDead").size(), 2u) << "both die in the one walk over the friends";

    damage.Clear();
    blade->target.reset();
    blade->DamageSectorEnemy();
    EXPECT_TRUE(damage.records().empty()) << "no target, no direction";
    (void)wide, (void)beyond, (void)enemy;
}

TEST_F(SectorSlashTest, AFiringStrikesTheConeOnceAtTheActionMoment) {
    TestUnit target = Friend({0, 0, 2});
    TestUnit beside = Friend(Off(2.5f, -8));
    clock.RunFor(10.1f, kDt);
    ASSERT_TRUE(WeaponStep(*blade)) << "in reach and aimed";
    // Brings the firing to 0.1 s, half way to the action moment at 0.2 s. The Drive that follows
    // runs through the rest of it, and the exact list of two hits shows that the cone is not
    // struck again before it ends.
    clock.Step(0.1f);
    WeaponStep(*blade);
    EXPECT_TRUE(damage.records().empty()) << "before the action moment";
    Drive(*blade, 10, kDt);
    EXPECT_EQ(HitsBy(slasher),
              (std::vector<std::pair<int64_t, float>>{{Uid(target), 10.f}, {Uid(beside), 10.f}}));
    EXPECT_FALSE(blade->isFiring);
}

TEST(SectorAngleTest, GetAngleIsUnsignedDegreesAndZeroForZeroVectors) {
    struct Case {
        engine::Vector3 from, to;
        float degrees;
    };
    // The lengths differ on purpose, as only direction may count. (0, 0, 1) against (1, 0, −1) has
    // cosine −1/√2, hence 135. A zero vector has no direction, and dividing by its length would
    // give NaN, which EXPECT_NEAR rejects, so those rows also show that none gets out.
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, 2}, 90},   {{1, 0, 0}, {3, 0, 0}, 0}, {{1, 0, 0}, {-1, 0, 0}, 180},
        {{0, 0, 1}, {1, 0, -1}, 135}, {{}, {1, 0, 0}, 0},        {{1e-8f, 0, 0}, {1, 0, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Enemy31MeleeWeapon::GetAngle(c.from, c.to), c.degrees, 1e-3f)
            << c.from.x << "," << c.from.z << " / " << c.to.x << "," << c.to.z;
}

// ---- the summoner ----

constexpr const char* kGruntTables = R"({"Common": {"Crit": 1},
    "Enemy": [{"Id": 1001, "Model": "grunt", "Hp": 50, "Atk": 2, "MoveSpeed": 1, "ModelSize": 1}]})";
// The name must equal "Model" in the table's row for enemy 1001, since that is the template a
// summon asks for.
constexpr const char* kGrunt = R"({"name": "grunt", "components": [{"type": "Battle.Unit", "unitTag": 4}]})";

class SummonTest : public EnemyWeaponTest {
protected:
    // The pool starts without "grunt". Tests that want grunts to appear add the template
    // themselves, and the failure test relies on its absence.
    SummonTest() {
        Tables(kGruntTables);
        Pool();
        spawner->enemyHp = 1;
        summoner = Caster<EnemySummonWeapon>({0, 0, 10}, [](EnemySummonWeapon& w) {
            w.enemyId = 1001;
            w.count = 3;
            w.offsetForward = 2;
        });
        // Turns the summoner at z = 10 to face −z, so an offsetForward of 2 puts the summoning
        // point at (0, 0, 8).
        summoner.go->transform()->LookAt(engine::Vector3::zero());
        call = summoner.WeaponAs<EnemySummonWeapon>();
    }
    std::vector<engine::Vector3> Grunts() const {
        std::vector<engine::Vector3> out;
        for (const auto& ref : UnitMgr::Instance()->enemies)
            if (const Unit* u = ref.Get(); u && u != summoner.unit) out.push_back(u->transform()->position());
        return out;
    }
    TestUnit summoner;
    EnemySummonWeapon* call = nullptr;
};

TEST_F(SummonTest, EachFiringSummonsCountEnemiesAtOnePointAhead) {
    Bullets({"grunt"}, {{"grunt", kGrunt}});
    clock.RunFor(5.1f, kDt);
    Drive(*call, 20, kDt);
    const engine::Vector3 ahead{0, 0, 8};
    EXPECT_EQ(Grunts(), (std::vector<engine::Vector3>{ahead, ahead, ahead}));
    EXPECT_EQ(events.Starting("SpawnEnemy").size(), 3u);
    EXPECT_TRUE(call->summoned);
    EXPECT_FALSE(call->isFiring);
}

TEST_F(SummonTest, ACountBeyondAWavesEntryIsCut) {
    Bullets({"grunt"}, {{"grunt", kGrunt}});
    // One above the limit of 500: 501 are asked for, 500 appear, and the cut is logged once.
    call->count = Spawner::kMaxEntryCount + 1;
    call->Summon();
    EXPECT_EQ(Grunts().size(), size_t(Spawner::kMaxEntryCount));
    EXPECT_EQ(log.Count("summons 501 at once; 500 come"), 1);
}

TEST_F(SummonTest, NothingComesWhenTheTemplateFailsOrTheSummonerIsGoneByThen) {
    clock.RunFor(5.1f, kDt);
    call->StartFire();
    call->Summon();  // no "grunt" in the catalogue
    // The flag marks that the summon was tried, not that anything came: it is set although the
    // template cannot load.
    EXPECT_TRUE(call->summoned);
    clock.Run(3, kDt);
    EXPECT_TRUE(Grunts().empty());
    EXPECT_TRUE(log.Has("summon of \"grunt\" did not load"));

    Assets({{"grunt.prefab", kGrunt}}, 2);
    call->Summon();
    // The order matters: the summon is requested first and the summoner removed while the load is
    // still pending, so the answer arrives with nobody left to summon for.
    UnitMgr::Instance()->RemoveEnemy(summoner.go, false);
    clock.Run(4, kDt);
    EXPECT_TRUE(Grunts().empty());
    EXPECT_TRUE(log.Has("answered after its summoner was gone"));
}

}  // namespace
