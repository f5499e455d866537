// The trap and landmine throwers: the trap below a shell's hit, none on force fields or without ground; the
// mines' band and angle, goals per mode, the cap and its pruning, the mine units and their set-up.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "battle/attributes/Attr.h"
#include "battle/attributes/TrapWeaponAttr.h"
#include "battle/hazards/LandMineBehaviour.h"
#include "battle/hazards/UnitTrap.h"
#include "battle/projectiles/KindKit.h"
#include "battle/projectiles/ParabolaProjectile.h"
#include "battle/shields/ForceField.h"
#include "battle/waves/Spawner.h"
#include "battle/weapons/LandmineWeapon.h"
#include "battle/weapons/TrapWeapon.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/physics/Physics.h"

using namespace kindtest;

namespace {

// Checks what a thrower leaves on the ground once its shell lands: a burning trap or a land mine.
// Most tests skip the flight and hand the weapon a hit record directly, then look at the pools,
// the planted unit's components and the weapon's own mine list. The firing tests script the random
// draws, so the throw's goal can be worked out by hand. Planted objects take their side and
// numbers from the thrower, so its attributes must be set before the shell lands.
const char* kTrap = R"({"name": "trap1", "components": [
    {"type": "Battle.Unit"}, {"type": "Battle.Attr"}, {"type": "Battle.UnitTrap"}]})";
// The plain mine and the commander's mine differ only in name, so one builder serves both
// catalogue entries.
std::string MineUnit(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [
        {"type": "Battle.Unit"}, {"type": "Battle.Attr"}, {"type": "Battle.LandMineBehaviour", "triggerRange": 1}]})";
}

// A hit record at the point, as the shell's own ray reports it (no collider).
engine::RaycastHit At(engine::Vector3 p) {
    engine::RaycastHit hit;
    hit.point = p;
    return hit;
}

// Keeps the trap's template in the pool, so a planted trap shows up as a rise in InUse("trap1").
class TrapWeaponTest : public KindFixture {
protected:
    TrapWeaponTest() {
        StartFight();
        Bullets({"bullet1", "impact1", "trap1"}, {{"trap1", kTrap}});
    }
    TestUnit Thrower() {
        TestUnit u =
            Enlist(UnitSpec("thrower")
                       .Team(UnitTeam::Friend)
                       .Turret<TrapWeapon, TrapWeaponAttr>("gun", [](TrapWeapon& w, TrapWeaponAttr& a) {
                           GunNumbers{}.ApplyTo(a);
                           Deals(w, a, 10);
                           a.initTrapTime = 4;
                           a.initTrapRange = 2;
                           // A factor on the host's damage, not an amount: 0.5 × 30 gives the trap
                           // 15. The shell's own hit uses the 10 from Deals instead.
                           a.initTrapDamage = 0.5f;
                           w.impact = "impact1";
                           w.createTrap = "trap1";
                       }));
        u.attr->damage = 30;
        return u;
    }
    // The collider hit by a ray straight down onto the unit.
    static engine::RaycastHit Onto(const TestUnit& u) {
        engine::RaycastHit hit;
        // Starts 5 above the unit and reaches 10 down, so it meets the top of the collider, and
        // the mask keeps the ground out of the answer. A miss fails the test without stopping it,
        // and the empty hit is returned.
        EXPECT_TRUE(engine::Physics::Raycast(u.go->transform()->position() + engine::Vector3{0, 5, 0},
                                             engine::Vector3::down(), hit, 10,
                                             engine::LayerMask::GetMask({"Enemy"})));
        return hit;
    }
};

TEST_F(TrapWeaponTest, AShellPlantsABurningTrapOnTheGroundBelowItsHit) {
    Slab("Ground", 0);
    TestUnit thrower = Thrower();
    TestUnit orc = Foe("orc", {0, 0, 6});
    auto& w = Gun<TrapWeapon>(thrower);
    // The ray struck the orc's top, so the trap's place cannot be the hit point itself: the weapon
    // has to look for the ground below it.
    w.OnBulletHit(Onto(orc), engine::Quaternion::identity(), nullptr);
    EXPECT_EQ(HitsOn(orc), 1) << "the normal hit first";
    ASSERT_EQ(InUse("trap1"), 1);
    const auto* trap = engine::GameObject::FindObjectOfType<UnitTrap>();
    ASSERT_NE(trap, nullptr);
    EXPECT_TRUE(Near(trap->transform()->position(), {0, 0, 6})) << "on the ground, not on the orc's top";
    EXPECT_FLOAT_EQ(trap->effectTime, 4);
    EXPECT_FLOAT_EQ(trap->effectRange, 2);
    EXPECT_FLOAT_EQ(trap->effectDamage, 15) << "trapDamage × the host's damage";
    const Unit* unit = trap->GetComponent<Unit>();
    EXPECT_EQ(unit->unitTeam, UnitTeam::Friend) << "registered on the thrower's side";
}

TEST_F(TrapWeaponTest, NoTrapOnAForceFieldWithoutGroundOrAfterTheThrowerDied) {
    struct Case {
        const char* what;
        bool ground, field, dead;
    };
    // The row without ground has to come first, because nothing in the loop takes a slab away
    // again. The other two rows each have ground and differ from a working throw in one thing
    // only.
    for (const Case& c : {Case{"no ground", false, false, false}, Case{"force field", true, true, false},
                          Case{"dead thrower", true, false, true}}) {
        if (c.ground) Slab("Ground", 0);
        TestUnit thrower = Thrower();
        TestUnit orc = Enlist(UnitSpec("orc")
                                  .Team(UnitTeam::Enemy)
                                  .Tags(c.field ? UnitTag::Land | UnitTag::Forcefield : UnitTag::Land)
                                  .At({0, 0, 6})
                                  .Box({1, 2, 1}, {0, 1, 0})
                                  .Hp(1000)
                                  .Also([c](engine::GameObject& go) {
                                      if (c.field) go.AddComponent<ForceField>();
                                  }));
        // Death comes before the hit, as when the thrower falls while its shell is still in the
        // air.
        if (c.dead) Kill(thrower);
        // The pool is shared by the rows, so each one compares with the count it started from.
        const int before = InUse("trap1");
        Gun<TrapWeapon>(thrower).OnBulletHit(Onto(orc), engine::Quaternion::identity(), nullptr);
        EXPECT_EQ(InUse("trap1"), before) << c.what;
        // Both leave before the next row, whose ray would otherwise meet this row's orc at the
        // same spot.
        Leave(thrower);
        Leave(orc);
    }
}

TEST_F(TrapWeaponTest, TheRangedHitAloneLeavesNoTrap) {
    Slab("Ground", 0);
    TestUnit thrower = Thrower();
    TestUnit orc = Foe("orc", {0, 0, 6});
    // The ranged hit only deals the damage; planting the trap belongs to OnBulletHit, which the
    // other tests call.
    Gun<TrapWeapon>(thrower).RangeWeaponBulletHit(Onto(orc), engine::Quaternion::identity());
    EXPECT_EQ(HitsOn(orc), 1);
    EXPECT_EQ(InUse("trap1"), 0);
}

class LandmineTest : public KindFixture {
protected:
    // Both mine templates are registered because the thrower's activeCommander flag decides which
    // of them a landed shell turns into.
    LandmineTest() {
        StartFight();
        Tables(R"({"Common": {"Crit": 1, "DiLeiTime": 100}})");  // mines wait for enemies
        Bullets({"shell", "mine1", "mine1_cmd"},
                {{"mine1", MineUnit("mine1")}, {"mine1_cmd", MineUnit("mine1_cmd")}});
    }
    // A mine thrower with a cap of `cap`, `perVolley` mines a volley and a lot of shells.
    TestUnit Layer(int cap, int perVolley = 1) {
        TestUnit u =
            Enlist(UnitSpec("layer")
                       .Team(UnitTeam::Friend)
                       .Turret<LandmineWeapon>("gun", [cap, perVolley](LandmineWeapon& w, WeaponAttr& a) {
                           // Twenty shells are more than any of these tests throws, so a refusal
                           // to fire comes from another rule than empty ammo.
                           GunNumbers{.fireRate = 0.1f, .maxAmmo = 20}.ApplyTo(a);
                           a.initBulletMax = cap;
                           a.initExploseRange = 2;
                           w.bullet = "shell";
                           w.bulletCount = perVolley;
                       }));
        u.attr->damage = 25;
        return u;
    }
    engine::GameObject* Portal(engine::Vector3 at) {
        engine::GameObject* p = engine::GameObject::Create("portal");
        p->transform()->SetPosition(at);
        // The thrower draws its goal from this list; with the list empty, a firing outside player
        // versus player throws nothing.
        spawner->portals.emplace_back(p);
        return p;
    }
    // A shell lands: a mine appears at the point.
    static void Land(LandmineWeapon& w, engine::Vector3 at) {
        w.OnBulletHit(At(at), engine::Quaternion::identity(), nullptr);
    }
    static std::vector<ParabolaProjectile*> Lobs() {
        // Other kinds of projectile are filtered out by the cast. The order of Flying() is kept,
        // and callers take the last entry as the newest throw.
        std::vector<ParabolaProjectile*> out;
        for (Projectile* p : Flying())
            if (auto* lob = dynamic_cast<ParabolaProjectile*>(p)) out.push_back(lob);
        return out;
    }
};

TEST_F(LandmineTest, MinesLandInTheBandWithinThirtyDegreesOfThePortal) {
    TestUnit layer = Layer(10);
    Portal({0, 0, 10});  // straight along +z: 90 degrees from the x axis
    clock.RunFor(0.5f, 0.1f);
    auto& w = Gun<LandmineWeapon>(layer);
    struct Case {
        int degrees;
        float extra;  // the distance draw in [0, maxRange − minRange]
    };
    for (const Case& c : {Case{-30, 0}, Case{0, 0.5f}, Case{29, 1}}) {
        ASSERT_TRUE(w.CanFire()) << "no target needed";
        const size_t before = Lobs().size();
        // The portal's index, the angle, the distance; then the fire sound's pick.
        rng.Script({Draw::Int(0, 1, 0), Draw::Int(-30, 30, c.degrees), Draw::Float(0, 1, c.extra)});
        w.Fire();
        rng.Free();
        EXPECT_FALSE(w.isFiring) << "one call throws the volley";
        ASSERT_EQ(Lobs().size(), before + 1);
        // The draw turns the throw away from the portal's direction of 90 degrees, and the
        // distance is 2 plus the second draw. For −30 and 0 that is 60 degrees at distance 2,
        // about (1, 0, 1.73); for 29 and 1 it is 119 degrees at distance 3, about (−1.45, 0,
        // 2.62).
        const float a =
            std::numbers::pi_v<float> / 2 + static_cast<float>(c.degrees) * std::numbers::pi_v<float> / 180;
        const float d = 2 + c.extra;
        EXPECT_TRUE(Near(Lobs().back()->endPosition, {std::cos(a) * d, 0, std::sin(a) * d}, 1e-3f))
            << c.degrees;
    }
    // Three volleys of one shell each: 20 − 3 = 17.
    EXPECT_FLOAT_EQ(w.weaponAttr->ammo, 17);
}

TEST_F(LandmineTest, PlayerVersusPlayerThrowsFromTheOwnGridTowardTheOther) {
    SetMode(BattleMode::Pvp);
    engine::GameObject* grids = engine::GameObject::Create("grids");
    grids->transform()->SetPosition({0, 0, -10});
    engine::GameObject* egrids = engine::GameObject::Create("egrids");
    egrids->transform()->SetPosition({10, 0, -10});
    spawner->gridsGo = grids;
    spawner->egridsGo = egrids;
    TestUnit layer = Layer(10);
    clock.RunFor(0.5f, 0.1f);
    auto& w = Gun<LandmineWeapon>(layer);
    // The own grid at (0, 0, −10) is the starting point and the other lies along +x. With no turn
    // and a distance of 2 + 0.5, the goal is (2.5, 0, −10), wherever the thrower itself stands.
    rng.Script({Draw::Int(-30, 30, 0), Draw::Float(0, 1, 0.5f)});  // no portal is drawn
    w.Fire();
    rng.Free();
    ASSERT_EQ(Lobs().size(), 1u);
    EXPECT_TRUE(Near(Lobs().back()->endPosition, {2.5f, 0, -10}, 1e-3f));
}

TEST_F(LandmineTest, WithoutAPortalTheFiringEndsAtOnceAndSpendsNothing) {
    TestUnit layer = Layer(10);
    clock.RunFor(0.5f, 0.1f);
    auto& w = Gun<LandmineWeapon>(layer);
    // The second round shows that the abandoned firing does not block the next one and that the
    // message is not repeated.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(w.CanFire());
        w.StartFire();
        w.Fire();
        EXPECT_FALSE(w.isFiring);
    }
    EXPECT_FLOAT_EQ(w.weaponAttr->ammo, 20);
    EXPECT_TRUE(Lobs().empty());
    EXPECT_EQ(log.Count("finds no portal"), 1) << "written once";
}

TEST_F(LandmineTest, TheCapCountsLiveMinesAndADeadOneFreesItsPlaceAfterTheNextFrame) {
    TestUnit layer = Layer(3, 2);
    Portal({10, 0, 0});
    clock.RunFor(0.5f, 0.1f);
    auto& w = Gun<LandmineWeapon>(layer);
    Land(w, {1, 0, 1});
    Land(w, {2, 0, 1});
    EXPECT_EQ(w.createMineCount, 2);
    ASSERT_TRUE(w.CanFire());
    // Two live mines are below the cap of 3, so the volley is allowed, and its two shells bring
    // the count to 4. The goals are drawn freely here, as only the numbers matter.
    w.Fire();  // both shells of the volley: the cap is checked before it only
    for (ParabolaProjectile* lob : Lobs())
        Land(w, lob->endPosition);
    EXPECT_EQ(w.createMineCount, 4);
    EXPECT_EQ(w.createMineId.size(), 4u);
    EXPECT_FALSE(w.CanFire());
    // Dead mines keep their entries until the weapon's next step, so indices 0 and 1 still name
    // the first two mines while they are being removed.
    for (int i = 0; i < 2; ++i)
        Leave(Collect(w.createMineId[static_cast<size_t>(i)]->unit->gameObject()));
    EXPECT_FALSE(w.CanFire()) << "until the weapon's step has pruned the dead";
    clock.Step(0.1f);
    EXPECT_EQ(w.createMineCount, 2);
    EXPECT_TRUE(w.CanFire());
}

TEST_F(LandmineTest, ALandedShellBecomesAFriendlyMineWithTheHostsNumbers) {
    for (bool commander : {false, true}) {
        TestUnit layer = Layer(3);
        // Set before the shell lands, since the flag is read at that moment to pick the template
        // and is copied to the mine.
        layer.attr->activeCommander = commander;
        auto& w = Gun<LandmineWeapon>(layer);
        Land(w, {3, 0, 4});
        ASSERT_EQ(w.createMineId.size(), 1u);
        const Unit* mine = w.createMineId[0]->unit.Get();
        ASSERT_NE(mine, nullptr);
        // One is right in both rounds although the first round's mine is not removed: each round
        // counts a different template.
        EXPECT_EQ(InUse(commander ? "mine1_cmd" : "mine1"), 1) << commander;
        EXPECT_TRUE(Near(mine->transform()->position(), {3, 0, 4}));
        EXPECT_EQ(mine->unitTeam, UnitTeam::Friend);
        const Attr* a = mine->GetComponent<Attr>();
        EXPECT_FLOAT_EQ(a->damage, 25);
        EXPECT_EQ(a->activeCommander, commander);
        const auto* behaviour = mine->GetComponent<LandMineBehaviour>();
        EXPECT_FLOAT_EQ(behaviour->exploseRange, 2);
        EXPECT_EQ(behaviour->landMineSource.Get(), layer.unit);
        Leave(layer);
    }
}

TEST_F(LandmineTest, NoMinesInTheIdleAndEditingScenesNorFromADeadThrower) {
    TestUnit layer = Layer(3);
    Portal({10, 0, 0});
    clock.RunFor(0.5f, 0.1f);
    auto& w = Gun<LandmineWeapon>(layer);
    for (BattleMode m :
         {BattleMode::Idle, BattleMode::EditTower, BattleMode::EditTowerMain, BattleMode::EditHero}) {
        SetMode(m);
        EXPECT_FALSE(w.CanFire()) << static_cast<int>(m);
    }
    // The counter-check: with the mode changed and nothing else, the weapon may fire, so the
    // refusals above came from the mode and not from the cooldown or the cap.
    SetMode(BattleMode::Challenge);
    EXPECT_TRUE(w.CanFire());
    Kill(layer);
    // A shell that lands after its thrower's death leaves no mine and does not raise the count.
    Land(w, {1, 0, 1});
    EXPECT_EQ(w.createMineCount, 0);
    EXPECT_EQ(InUse("mine1"), 0);
}

}  // namespace
