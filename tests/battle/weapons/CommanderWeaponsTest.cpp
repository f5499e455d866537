// The commander weapon variants: the stun, fury, trap and second-bullet chances at 0 and 1, the fan after a
// blade's blow, the cavalry's sliding sled and the griffin's bonus blow.
#include <gtest/gtest.h>

#include "battle/attributes/Attr.h"
#include "battle/attributes/TrapWeaponAttr.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/hazards/UnitTrap.h"
#include "battle/pool/AutoDespawn.h"
#include "battle/projectiles/KindKit.h"
#include "battle/projectiles/SleighsProjectile.h"
#include "battle/weapons/CavalryWeapon.h"
#include "battle/weapons/Commander_weapon_s_5_cmd.h"
#include "battle/weapons/Commander_weapon_t_1_2.h"
#include "battle/weapons/Commander_weapon_t_1_3.h"
#include "battle/weapons/Commander_weapon_t_1_4.h"
#include "battle/weapons/Commander_weapon_t_2_1.h"
#include "battle/weapons/Commander_weapon_t_2_5.h"
#include "battle/weapons/EliteGriffinWeapon.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

using namespace kindtest;

namespace {

class CommanderTest : public KindFixture {
protected:
    // The bullet's ray onto the unit from straight above it.
    static engine::RaycastHit HitOn(const TestUnit& u, const RangeWeapon& w) {
        // The ray starts 5 above the unit and is 10 long, so it reaches 5 below its origin. It
        // uses the weapon's own mask, and a miss fails the test here instead of handing on an
        // empty hit.
        engine::RaycastHit hit;
        const engine::Vector3 p = u.go->transform()->position();
        EXPECT_TRUE(engine::Physics::Raycast(p + engine::Vector3(0, 5, 0), engine::Vector3::down(), hit, 10,
                                             w.bulletLayerMask.value));
        return hit;
    }
    // Uid and type must both match, so buffs on other units and other buffs on this one are left
    // out.
    int BuffsOf(const TestUnit& u, BuffType type) const {
        int n = 0;
        for (const BuffRecord& b : buffs.records())
            n += b.targetUid == u.unit->GetUnitId()->uid && b.type == int(type);
        return n;
    }
};

// A draw of 1 against a rate of 1 still stuns, so a roll equal to the rate counts as a success.
// With rate 0, a boss or a dead unit, the chance isn't even rolled.
TEST_F(CommanderTest, BulletHitsStunAtRateOneOnlyLivingUnitsThatAreNoBoss) {
    Bullets({"bullet1", "impact1"});
    struct Case {
        const char* what;
        float rate;
        UnitTag tags;
        bool dead;
        bool draws;
        int stuns;
    };
    const Case cases[] = {
        {"rate 1", 1, UnitTag::Land, false, true, 1},
        {"rate 0: no draw", 0, UnitTag::Land, false, false, 0},
        {"a boss", 1, UnitTag::Land | UnitTag::Boss, false, false, 0},
        {"dead", 1, UnitTag::Land, true, false, 0},
    };
    for (const Case& c : cases) {
        TestUnit tower = Tower<Commander_weapon_t_1_2>();
        tower.attr->hitStunRate = c.rate;
        TestUnit orc = Foe("orc", {0, 0, 6}, c.tags);
        auto& w = Gun<Commander_weapon_t_1_2>(tower);
        // The hit is taken while the unit still lives, so the dead case has a real hit to hand
        // over as well.
        const engine::RaycastHit hit = HitOn(orc, w);
        if (c.dead) Kill(orc);
        // The script starts empty and gets its one draw just where a roll is due. VerifyDone then
        // shows that the draw was used.
        rng.Script({});
        if (c.draws) rng.Expect(Draw::Value(1));
        w.OnBulletHit(hit, engine::Quaternion::identity(), nullptr);
        EXPECT_EQ(BuffsOf(orc, BuffType::Stun), c.stuns) << c.what;
        rng.VerifyDone();
        rng.Free();
        Leave(tower);
        Leave(orc);
    }
}

// The fury is an attack speed buff of strength 3. It goes on over a running 2 but not over a
// running 3, so an equal one blocks it. The roll is taken at rate 1 even when the buff is blocked.
TEST_F(CommanderTest, AFuryStartsTheFiringUnlessAsStrongAnAttackSpeedRuns) {
    struct Case {
        const char* what;
        float rate;
        float running;  // an attack speed buff already on the host (0: none)
        int furies;
    };
    for (const Case c : {Case{"rate 1", 1, 0, 1}, Case{"rate 1, 2 running", 1, 2, 1},
                         Case{"rate 1, 3 running", 1, 3, 0}, Case{"rate 0", 0, 0, 0}}) {
        TestUnit tower = Tower<Commander_weapon_t_1_3>();
        tower.attr->furyRate = c.rate;
        if (c.running > 0) Weapon::GiveBuff(*tower.unit, BuffType::AttackSpeed, 10, c.running);
        // The buff given above is a record too. Clearing the log leaves the fury as the one thing
        // to be counted.
        buffs.Clear();
        rng.Script({});
        if (c.rate > 0) rng.Expect(Draw::Value(0.99f));
        auto& w = Gun<Commander_weapon_t_1_3>(tower);
        w.StartFire();
        // The firing has to start in every case, whether or not the fury comes.
        EXPECT_TRUE(w.isFiring);
        ASSERT_EQ(BuffsOf(tower, BuffType::AttackSpeed), c.furies) << c.what;
        if (c.furies) {
            EXPECT_EQ(buffs.records().back().value, 3);
            EXPECT_EQ(buffs.records().back().duration, 3);
            EXPECT_EQ(buffs.records().back().casterUid, 0);
        }
        rng.VerifyDone();
        rng.Free();
        Leave(tower);
    }
}

// The pooled object comes with a scale of 3 and an AutoDespawn of 1 s, so the test can see the
// weapon undo both when it plants the trap.
TEST_F(CommanderTest, ATrapIsPlantedOnTheGroundBelowTheHitAsAUnitOfTheHostsSide) {
    Bullets({"bullet1", "impact1", "trap1"},
            {{"trap1", R"({"name": "trap1", "scale": [3, 3, 3], "components": [
        {"type": "Battle.AutoDespawn", "time": 1}]})"}});
    Slab("Ground", 0);
    struct Case {
        const char* what;
        float rate, roll;
        std::string pool;
        int traps;
    };
    // A roll of 1 at rate 1 plants the trap, and 0.51 at rate 0.5 does not.
    const Case cases[] = {
        {"rate 1", 1, 1, "trap1", 1},
        {"rolled above the rate", 0.5f, 0.51f, "trap1", 0},
        {"no trap named", 1, 1, "", 0},
    };
    for (const Case& c : cases) {
        TestUnit tower = Tower<Commander_weapon_t_1_4>(
            [&c](Commander_weapon_t_1_4& w, WeaponAttr&) { w.createTrap = c.pool; });
        tower.attr->ceateTrapRate = c.rate;
        tower.attr->damage = 12;
        auto& w = Gun<Commander_weapon_t_1_4>(tower);
        TestUnit orc = Foe("orc", {0, 0, 6});
        // The trap of an earlier case may still be in use, so the difference is tested and not the
        // total.
        const int before = InUse("trap1");
        // Without a pool name no draw is scripted, as no trap could come of it.
        if (!c.pool.empty()) rng.Script({Draw::Value(c.roll)});
        w.OnBulletHit(HitOn(orc, w), engine::Quaternion::identity(), nullptr);
        rng.Free();
        ASSERT_EQ(InUse("trap1") - before, c.traps) << c.what;
        if (c.traps) {
            const SpawnRecord& s = spawns.records().back();
            EXPECT_EQ(s.name, "trap1");
            EXPECT_TRUE(s.forced);
            // The ray struck the top of the orc, so a height of 0 shows that the trap was put down
            // on the slab and not at the point of the hit.
            EXPECT_NEAR(s.position.y, 0, 1e-4f) << "on the ground below the hit";
            std::vector<UnitTrap*> traps;
            engine::GameObject::FindObjectsOfType(traps);
            ASSERT_FALSE(traps.empty());
            UnitTrap* trap = traps.back();
            Unit* unit = trap->GetComponent<Unit>();
            ASSERT_NE(unit, nullptr);
            EXPECT_EQ(unit->unitTeam, UnitTeam::Friend);
            EXPECT_NE(unit->GetUnitId(), nullptr);
            EXPECT_FALSE(trap->m_isBurn);
            EXPECT_EQ(trap->gameObject()->transform()->localScale(), engine::Vector3::one());
            // The scale is right at once, but the AutoDespawn is looked for after a frame has
            // passed.
            clock.Step(0.1f);
            EXPECT_EQ(trap->GetComponent<AutoDespawn>(), nullptr) << "the trap's own end returns it";
        }
        Leave(tower);
        Leave(orc);
    }
    // Above no ground: no trap, and no draw is left over.
    TestUnit tower =
        Tower<Commander_weapon_t_1_4>([](Commander_weapon_t_1_4& w, WeaponAttr&) { w.createTrap = "trap1"; });
    tower.attr->ceateTrapRate = 1;
    const int before = Spawned("trap1");
    rng.Script({Draw::Value(0)});
    engine::RaycastHit hit;
    // The hit is made by hand with just its point filled in, far off to the side of the tower and
    // its foes.
    hit.point = {100, 0, 100};
    Gun<Commander_weapon_t_1_4>(tower).OnBulletHit(hit, engine::Quaternion::identity(), nullptr);
    EXPECT_EQ(Spawned("trap1"), before);
}

// The burn damage is trap damage × host damage × (1 + 0.25 per target in range): 2 × 10 × 2 = 40
// with four targets and 2 × 10 × 1.25 = 25 with one. The struck unit counts as one of them.
TEST_F(CommanderTest, TheCrowdTrapBurnsHarderPerTargetNearTheImpactAndNotOnAForceField) {
    Bullets({"bullet1", "impact1", "trap1"});
    Slab("Ground", 0);
    struct Case {
        const char* what;
        int crowd;  // target units around the struck one, itself included
        UnitTag struckTags;
        int traps;
    };
    const Case cases[] = {
        {"four in range", 4, UnitTag::Land, 1},
        {"alone", 1, UnitTag::Land, 1},
        {"a force field struck", 1, UnitTag::Land | UnitTag::Forcefield, 0},
    };
    for (const Case& c : cases) {
        TestUnit tower = Enlist(UnitSpec("tower")
                                    .Team(UnitTeam::Friend)
                                    .WithAttr([](Attr& a) { a.damage = 10; })
                                    .Turret<Commander_weapon_t_2_5, TrapWeaponAttr>(
                                        "gun", [](Commander_weapon_t_2_5& w, TrapWeaponAttr& a) {
                                            a.initTrapRange = 3;
                                            a.initTrapTime = 4;
                                            a.initTrapDamage = 2;
                                            Deals(w, a, 1);
                                            w.createTrap = "trap1";
                                            w.bulletLayerMask = engine::LayerMask::GetMask({"Ground"});
                                        }));
        auto& w = Gun<Commander_weapon_t_2_5>(tower);
        // The addition per target is set on the attribute after the weapon is built. The cast
        // holds because the turret was made with a TrapWeaponAttr.
        static_cast<TrapWeaponAttr*>(w.weaponAttr.Get())->burnDamageAdd = 0.25f;
        std::vector<TestUnit> foes{Foe("struck", {0, 0, 6}, c.struckTags)};
        // The others stand at x -1, 0 and 1 on z 7, at most about 1.4 from the struck unit and so
        // inside the range of 3.
        for (int i = 1; i < c.crowd; ++i)
            foes.push_back(Foe("near", {float(i) - 2, 0, 7}));
        // At 6 from the struck unit this one is outside the range. If it were counted, the lone
        // case would give 30 instead of 25.
        TestUnit far = Foe("far", {0, 0, 12});
        const int before = InUse("trap1");
        w.OnBulletHit(HitOn(foes[0], w), engine::Quaternion::identity(), nullptr);
        ASSERT_EQ(InUse("trap1") - before, c.traps) << c.what;
        if (c.traps) {
            std::vector<UnitTrap*> traps;
            engine::GameObject::FindObjectsOfType(traps);
            UnitTrap* trap = traps.back();
            EXPECT_FLOAT_EQ(trap->effectDamage, 2 * 10 * (0.25f * float(c.crowd) + 1)) << c.what;
            EXPECT_EQ(trap->effectRange, 3);
            EXPECT_EQ(trap->effectTime, 4);
            EXPECT_TRUE(trap->m_isBurn);
            EXPECT_EQ(trap->GetComponent<Unit>()->unitTeam, UnitTeam::Friend);
        }
        for (const TestUnit& u : foes)
            Leave(u);
        Leave(far);
        Leave(tower);
    }
}

// Both rates cost one round, so the second bullet is free. It comes after the first in the log and
// 1 higher.
TEST_F(CommanderTest, ADoubleShotSpawnsTheSecondBulletOneAboveForOneShotsAmmunition) {
    Bullets({"bullet1"});
    for (const float rate : {1.f, 0.f}) {
        TestUnit tower = Tower<Commander_weapon_t_2_1>();
        tower.attr->doubleBulletRate = rate;
        TestUnit orc = Foe("orc", {0, 0, 6});
        auto& w = Gun<Commander_weapon_t_2_1>(tower);
        w.target = orc.unit->GetUnitId();
        const float ammo = w.weaponAttr->ammo;
        // Building the tower may already have spawned something, so the log is emptied right
        // before the shot.
        spawns.Clear();
        w.Fire(engine::Vector3{0, 0, 6});
        std::vector<engine::Vector3> at;
        for (const SpawnRecord& s : spawns.records())
            if (s.name == "bullet1") at.push_back(s.position);
        ASSERT_EQ(at.size(), rate > 0 ? 2u : 1u) << "rate " << rate;
        if (at.size() == 2) EXPECT_TRUE(Near(at[1], at[0] + engine::Vector3(0, 1, 0)));
        EXPECT_EQ(w.weaponAttr->ammo, ammo - 1);
        Leave(tower);
        Leave(orc);
    }
}

// The distances are laid out from the hero at the origin, with the wedge running along z through
// the target. Each bystander tests one limit: "inside" the middle, "beyond" the radius, "edge" and
// "aside" the angle.
TEST_F(CommanderTest, TheFanStrikesTheWedgeBehindATargetThatFacesTheHost) {
    StartFight();
    TestUnit hero = Enlist(UnitSpec("hero")
                               .Team(UnitTeam::Friend)
                               .Agent()
                               .Weapon<weapons::Commander_weapon_s_5_cmd>(
                                   "blade", [](weapons::Commander_weapon_s_5_cmd& w, WeaponAttr& a) {
                                       Deals(w, a, 10);
                                       // The 0.1 s clock step after StartFire reaches this action
                                       // time, so the Fire that follows can land the blow. The
                                       // duration of 1 s keeps the second Fire in the same firing.
                                       w.fireActionTime = 0.1f;
                                       w.fireDuration = 1;
                                   }));
    TestUnit target = Foe("target", {0, 0, 1});
    target.go->transform()->SetRotation(engine::Quaternion::Euler(0, 180, 0));  // facing the hero
    TestUnit inside = Foe("inside", {0, 0, 2});
    TestUnit beyond = Foe("beyond", {0, 0, 4});
    const float r = 2, off = 30 * 3.14159265f / 180;
    // At a distance of 2 and 30° this is (1, 0, 1.73): near enough to be struck, so the angle
    // alone spares it.
    TestUnit aside = Foe("aside", {r * std::sin(off), 0, r * std::cos(off)});
    TestUnit edge = Foe("edge", {r * std::sin(0.15f), 0, r * std::cos(0.15f)});  // 8.6° off: inside
    auto& w = *hero.WeaponAs<weapons::Commander_weapon_s_5_cmd>();
    clock.Step(0.1f);
    w.target = target.unit->GetUnitId();
    w.StartFire();
    clock.Step(0.1f);
    w.Fire();
    EXPECT_EQ(AmountsOn(target), (std::vector<float>{10, 10})) << "the blow, then the fan";
    EXPECT_EQ(AmountsOn(inside), (std::vector<float>{10}));
    EXPECT_EQ(AmountsOn(edge), (std::vector<float>{10}));
    EXPECT_TRUE(AmountsOn(beyond).empty()) << "beyond m_fanRadius";
    EXPECT_TRUE(AmountsOn(aside).empty()) << "30° off the line";
    // The target faces -z, and the fan's right edge is turned 10° from there. That is why 8.6° off
    // the line is struck and 30° is not.
    EXPECT_TRUE(
        Near(w.m_fanRight, {-std::sin(10 * 3.14159265f / 180), 0, -std::cos(10 * 3.14159265f / 180)}));
    clock.Step(0.1f);
    w.Fire();
    EXPECT_EQ(AmountsOn(inside).size(), 1u) << "one blow a firing";
}

// The host stands 5 above the ground, but the sled must start at a height of 0.3 under it, with
// the host's x and z kept.
TEST_F(CommanderTest, TheCavalrySledStartsAtTheHostOnTheGroundAndSlidesAtOnce) {
    Bullets({"bullet1", "charge1"}, {{"bullet1", R"({"name": "bullet1", "components": [
        {"type": "Battle.SleighsProjectile"}, {"type": "BoxCollider", "isTrigger": true}]})"}});
    TestUnit tower = Tower<CavalryWeapon>([](CavalryWeapon& w, WeaponAttr&) {
        w.bulletTypeStr = "Sleighs";
        w.effectName = "charge1";
    });
    tower.go->transform()->SetPosition({2, 5, 1});
    TestUnit orc = Foe("orc", {2, 0, 8});
    auto& w = Gun<CavalryWeapon>(tower);
    w.target = orc.unit->GetUnitId();
    auto* sled = Shoot<SleighsProjectile>(w, {2, 0, 8});
    ASSERT_NE(sled, nullptr);
    // The sled is already in stage 2 when it is spawned, with no frame gone by.
    EXPECT_EQ(sled->m_moveStage, 2);
    EXPECT_TRUE(Near(sled->transform()->position(), {2, 0.3f, 1}));
    ASSERT_EQ(InUse("charge1"), 1);
    // The charge effect is the last thing spawned, after the sled, and it sits at the target
    // position and not at the host.
    EXPECT_TRUE(Near(spawns.records().back().position, w.targetPosition));
    std::vector<AutoDespawn*> effects;
    engine::GameObject::FindObjectsOfType(effects);
    // There must be just one AutoDespawn in the scene, so the time checked next can only be the
    // effect's.
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->time, 2);
}

// The gun's own hit is 10 and the bonus is 2 × 25 = 50. The other foe is just 1 further on, within
// the range of 3, and must get nothing, since the bonus goes to one unit.
TEST_F(CommanderTest, TheGriffinsBonusBlowIsTwiceTheHostsDamageOnTheUnitNearestTheHit) {
    Bullets({"bullet1", "impact1"});
    TestUnit tower =
        Tower<EliteGriffinWeapon>([](EliteGriffinWeapon&, WeaponAttr& a) { a.initExploseRange = 3; });
    tower.attr->damage = 25;
    TestUnit orc = Foe("orc", {0, 0, 6});
    TestUnit other = Foe("other", {0, 0, 7});
    auto& w = Gun<EliteGriffinWeapon>(tower);
    // The current range starts out as a copy of the init number, before the next line sets it to
    // 0.
    EXPECT_EQ(w.weaponAttr->exploseRange, 3);
    w.weaponAttr->exploseRange = 0;  // the current number plays no part: the hit itself stays single
    w.OnBulletHit(HitOn(orc, w), engine::Quaternion::identity(), nullptr);
    EXPECT_EQ(AmountsOn(orc), (std::vector<float>{10, 50}));
    EXPECT_TRUE(AmountsOn(other).empty());
    Kill(tower);
    w.OnBulletHit(HitOn(orc, w), engine::Quaternion::identity(), nullptr);
    // The third amount is the gun's own hit, which still counts after the host's death. A bonus
    // would have made it four.
    EXPECT_EQ(AmountsOn(orc).size(), 3u) << "a dead host deals no bonus";
}

}  // namespace
