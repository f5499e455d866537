// The numbered weapons whose commander skill changes them: 119's special bullet, 121's poison cloud, 122's
// seventh attack, 124's strip, 125's rage, 126's reload and damage, 129's hop follow-up.
#include <gtest/gtest.h>

#include "battle/attributes/Attr.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/hazards/Poison.h"
#include "battle/pool/AutoDespawn.h"
#include "battle/projectiles/KindKit.h"
#include "battle/projectiles/SpringProjectile.h"
#include "battle/ships/UnitShip.h"
#include "battle/weapons/RayWeapon.h"
#include "battle/weapons/Weapon119.h"
#include "battle/weapons/Weapon121.h"
#include "battle/weapons/Weapon122.h"
#include "battle/weapons/Weapon124.h"
#include "battle/weapons/Weapon125.h"
#include "battle/weapons/Weapon126.h"
#include "battle/weapons/Weapon129.h"
#include "engine/core/Time.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/physics/Physics.h"
#include "engine/script/LuaRef.h"
#include "engine/script/ScriptState.h"

using namespace kindtest;

namespace {

// Checks numbered weapons with the host's commander skill on and off, since the skill changes
// their bullet, damage, reload or readiness. Numbered mounts the weapon on a tower whose host
// deals 10, and tests then call the spawn, hit or fire methods themselves and read the damage,
// buff and spawn records. Random draws are scripted ahead of the call that makes them and released
// with Free afterwards. Loops over cases remove their units at the end, so that one case's targets
// are not hit in the next.
class NumberedTest : public KindFixture {
protected:
    NumberedTest() {
        StartFight();
        // The poison effect gets a description of its own with a despawn timer of 2 s. That is
        // shorter than the poison's life of 3 s, which makes it matter that Weapon121 switches the
        // timer off.
        Bullets({"bullet1", "impact1", "miss1", "dragonbullet5", "bossbulle5hit", "dragonpoison1", "beam124",
                 "bombbullet5"},
                {{"dragonpoison1", R"({"name": "dragonpoison1", "components": [{"type": "Battle.AutoDespawn",
                   "time": 2}]})"}});
    }
    // A weapon of class W on a turret of a friendly tower whose host deals 10 (damage rate 1); `more` after.
    template <class W>
    TestUnit Numbered(bool commander, std::type_identity_t<std::function<void(W&, WeaponAttr&)>> more = {}) {
        // W cannot be deduced from the setup lambda, so each call names the weapon class.
        TestUnit u = Tower<W>([more](W& w, WeaponAttr& a) {
            GunNumbers{.fireRate = 0.25f, .maxAmmo = 20}.ApplyTo(a);
            a.initDamageRate = 1;
            if (more) more(w, a);
        });
        // The host's damage and skill are set once the weapon already exists, so the weapon has to
        // see later changes to them.
        u.attr->damage = 10;
        u.attr->activeCommander = commander;
        return u;
    }
    // The collider a ray straight down meets at the point (a unit's top, or nothing).
    static engine::RaycastHit Down(engine::Vector3 at) {
        engine::RaycastHit hit;
        // Only the Enemy layer is tested, so the ground never counts. The ray covers five units
        // above and below the point, and when it meets nothing the hit carries just the point,
        // which the weapons take as a miss.
        if (!engine::Physics::Raycast(at + engine::Vector3{0, 5, 0}, engine::Vector3::down(), hit, 10,
                                      engine::LayerMask::GetMask({"Enemy"})))
            hit.point = at;
        return hit;
    }
    // A missing record gives -1, so a test fails on its comparison and does not read past the end
    // of the list.
    float Amount(size_t i = 0) const { return i < damage.size() ? damage.records()[i].amount : -1; }
};

TEST_F(NumberedTest, Weapon119ShootsItsSpecialBulletOnARollOfBombRateUnderTheSkill) {
    struct Case {
        bool commander;
        int roll;  // -1: nothing is drawn
        const char* bullet;
    };
    // The rate of 0.25 is compared with a roll out of 100, and the bound is inclusive: 25 still
    // gives the special bullet and 26 does not.
    const Case cases[] = {{false, -1, "bullet1"},
                          {true, 0, "dragonbullet5"},
                          {true, 25, "dragonbullet5"},
                          {true, 26, "bullet1"},
                          {true, 99, "bullet1"}};
    for (const Case& c : cases) {
        TestUnit tower =
            Numbered<Weapon119>(c.commander, [](Weapon119& w, WeaponAttr&) { w.bombRate = 0.25f; });
        auto& w = Gun<Weapon119>(tower);
        if (c.roll >= 0)
            rng.Script({Draw::Int(0, 100, c.roll)});
        else
            rng.Script({});
        w.SpawnBullet(w.outters[0].Get(), engine::Quaternion::identity());
        rng.Free();
        // Checked first because calling back on an empty list is undefined.
        ASSERT_FALSE(Flying().empty());
        EXPECT_EQ(Flying().back()->gameObject()->GetName(), c.bullet) << c.roll;
        Flying().back()->gameObject()->SetActive(false);
        Leave(tower);
    }
}

TEST_F(NumberedTest, Weapon119sSpecialHitExplodesOverBombRangeWithItsOwnImpactAndNoMissEffect) {
    TestUnit tower = Numbered<Weapon119>(true, [](Weapon119& w, WeaponAttr&) {
        w.missImpact = "miss1";
        // With a range of 1.5 the unit 1.2 aside is caught and the one 3 aside is not.
        w.bombRange = 1.5f;
    });
    TestUnit orc = Foe("orc", {0, 0, 6});
    TestUnit near = Foe("near", {1.2f, 0, 6});
    TestUnit far = Foe("far", {3, 0, 6});
    auto& w = Gun<Weapon119>(tower);
    // A roll of 0 makes the next bullet the special one.
    rng.Script({Draw::Int(0, 100, 0)});
    w.SpawnBullet(w.outters[0].Get(), engine::Quaternion::identity());
    // The pointer is kept because the weapon tells a special hit from a plain one by the
    // projectile it is given.
    Projectile* special = Flying().back();
    w.OnBulletHit(Down({0, 0, 6}), engine::Quaternion::identity(), special);
    EXPECT_EQ(HitsOn(orc), 1);
    EXPECT_EQ(HitsOn(near), 1) << "within the bomb range";
    EXPECT_EQ(HitsOn(far), 0);
    EXPECT_EQ(Spawned("bossbulle5hit"), 1);
    EXPECT_EQ(Spawned("impact1"), 0);
    // No unit stands at z 20, so Down returns a hit without a collider and the weapon treats it as
    // a miss.
    w.OnBulletHit(Down({0, 0, 20}), engine::Quaternion::identity(), special);
    EXPECT_EQ(Spawned("miss1"), 0) << "a special miss shows nothing";
    EXPECT_EQ(Spawned("bossbulle5hit"), 2) << "but its own impact";
    // Without a projectile the hit counts as plain, so the ordinary miss effect returns even
    // though the skill is on.
    w.OnBulletHit(Down({0, 0, 20}), engine::Quaternion::identity(), nullptr);
    EXPECT_EQ(Spawned("miss1"), 1) << "a plain miss";
}

TEST_F(NumberedTest, Weapon121LeavesAPoisonCloudOnTheGroundUnderTheSkillOnly) {
    // The cloud is laid on the ground, so there has to be some below the orc.
    Slab("Ground", 0);
    for (bool commander : {false, true}) {
        TestUnit tower =
            Numbered<Weapon121>(commander, [](Weapon121& w, WeaponAttr&) { w.poisonDamageRate = 0.4f; });
        TestUnit orc = Foe("orc", {0, 0, 6});
        auto& w = Gun<Weapon121>(tower);
        EXPECT_EQ(w.Bullet(), commander ? "dragonbullet6" : "bullet1");
        EXPECT_EQ(w.Impact(), commander ? "dragonbullet6hit" : "impact1");
        // The hit is on the orc's top, while the cloud is later expected at height 0. The weapon
        // must therefore look for the ground below and not use the hit point.
        w.OnBulletHit(Down({0, 0, 6}), engine::Quaternion::identity(), nullptr);
        EXPECT_EQ(HitsOn(orc), 1) << "the ranged hit first";
        EXPECT_EQ(InUse("dragonpoison1"), commander ? 1 : 0);
        Leave(tower);
        Leave(orc);
    }
    // The case without the skill leaves no cloud, so the one found here belongs to the second
    // round.
    const auto* poison = engine::GameObject::FindObjectOfType<Poison>();
    ASSERT_NE(poison, nullptr);
    EXPECT_TRUE(Near(poison->transform()->position(), {0, 0, 6})) << "on the ground below the orc's top";
    EXPECT_FLOAT_EQ(poison->updateInterval, 1);
    EXPECT_FLOAT_EQ(poison->raduis, 3);
    // The host's damage of 10 times poisonDamageRate 0.4.
    EXPECT_FLOAT_EQ(poison->damage, 4);
    EXPECT_FLOAT_EQ(poison->lifeTime, 3);
    // Left running, the timer of 2 s would take the cloud away a second before its poison ends.
    EXPECT_FALSE(poison->GetComponent<AutoDespawn>()->enabled()) << "the cloud ends with its poison";
    EXPECT_EQ(poison->GetComponent<Unit>()->unitTeam, UnitTeam::Friend);
}

TEST_F(NumberedTest, Weapon122sSeventhAttacksAreTightAndHeavierUnderTheSkill) {
    struct Case {
        bool commander;
        int attack;
        float spread, rate;
    };
    // Each seventh attack counts, so 7 and 14 change and 6 does not. The spread falls to a tenth,
    // 4 to 0.4, and the damage rate rises by damageIncRate, 1 + 0.5 = 1.5.
    const Case cases[] = {{true, 6, 4, 1}, {true, 7, 0.4f, 1.5f}, {true, 14, 0.4f, 1.5f}, {false, 7, 4, 1}};
    for (const Case& c : cases) {
        TestUnit tower = Numbered<Weapon122>(c.commander, [](Weapon122& w, WeaponAttr& a) {
            a.initSpread = 4;
            w.damageIncRate = 0.5f;
            w.fireDuration = 1;
        });
        TestUnit orc = Foe("orc", {0, 0, 6});
        clock.RunFor(0.5f, 0.1f);
        auto& w = Gun<Weapon122>(tower);
        w.target = orc.unit->GetUnitId();
        // StartFire adds one to the count, so it is set to one less than the attack under test.
        w.attackCount = c.attack - 1;
        w.StartFire();
        EXPECT_EQ(w.attackCount, c.attack);
        // The shot's jitter is drawn within the spread of that attack.
        rng.Script({Draw::Float(-c.spread, c.spread, 0), Draw::Float(-c.spread, c.spread, 0),
                    Draw::Float(-c.spread, c.spread, 0)});
        w.Fire();
        rng.Free();
        // The narrow spread holds for the shot alone; left in place it would also tighten the
        // attacks that follow.
        EXPECT_FLOAT_EQ(w.weaponAttr->spread, 4) << "restored";
        damage.Clear();
        // The count still stands at this attack, so the blow is 10 × 1.5 = 15 on a seventh attack
        // under the skill and 10 otherwise.
        w.DamageTarget(orc.unit->GetUnitId());
        EXPECT_FLOAT_EQ(Amount(), 10 * c.rate) << c.attack;
        Leave(tower);
        Leave(orc);
    }
}

TEST_F(NumberedTest, Weapon124sStripHitsAheadAndAboveButNotBesideOncePerFiring) {
    struct Case {
        engine::Vector3 at;
        bool hit;
    };
    // The units are boxes one wide, so at 1.1 aside the near edge is at 0.6, outside the half
    // width of 0.5, and at 0.9 it is at 0.4, inside. At 103 the near edge is at 102.5, past the
    // strip's length of 100.
    const Case cases[] = {
        {{0, 0, 60}, true},      // 60 along the target direction
        {{1.1f, 0, 30}, false},  // its box 0.6 to 1.6 aside of a strip 0.5 wide each way
        {{0.9f, 0, 30}, true},   // touching the strip
        {{0, 20, 30}, true},     // in the air above the strip
        {{0, 0, 103}, false},    // beyond its length
    };
    TestUnit tower = Numbered<Weapon124>(false, [](Weapon124& w, WeaponAttr&) {
        w.bullet = "beam124";
        w.damageRate = 2;
        w.fireDuration = 1;
    });
    auto& w = Gun<Weapon124>(tower);
    TestUnit aim = Foe("aim", {0, 0, 10});
    clock.RunFor(0.5f, 0.1f);
    EXPECT_FALSE(w.IsStateValid()) << "never without the skill";
    tower.attr->activeCommander = true;
    EXPECT_TRUE(w.IsStateValid());
    std::vector<TestUnit> units;
    for (const Case& c : cases)
        units.push_back(Foe("u", c.at, UnitTag::Air));
    // The target lies straight ahead on z, which sets the direction the strip is laid along.
    w.target = aim.unit->GetUnitId();
    w.StartFire();
    w.Fire();
    // The second call in the same firing must add no hits, which is why the counts below are 1 and
    // not 2.
    w.Fire();
    for (size_t i = 0; i < units.size(); ++i)
        EXPECT_EQ(HitsOn(units[i]), cases[i].hit ? 1 : 0) << "case " << i;
    EXPECT_EQ(HitsOn(aim), 1);
    EXPECT_FLOAT_EQ(Amount(), 20) << "damageRate × attack × the host's damage";
    EXPECT_TRUE(w.hited);
    EXPECT_EQ(InUse("beam124"), 1);
    // This passes the firing's length of 1 s. The stop itself happens in the next Fire call, which
    // also returns the beam.
    clock.RunFor(1.2f, 0.1f);
    w.Fire();
    EXPECT_FALSE(w.isFiring);
    EXPECT_EQ(InUse("beam124"), 0) << "the beam goes back at the stop";
}

TEST_F(NumberedTest, Weapon125GivesTheHostRageUnderTheSkillOnly) {
    TestUnit tower = Enlist(
        UnitSpec("tower").Team(UnitTeam::Friend).Weapon<Weapon125>("rage", [](Weapon125& w, WeaponAttr& a) {
            GunNumbers{.fireRate = 0.25f}.ApplyTo(a);
            w.duration = 6;
        }));
    auto& w = Gun<Weapon125>(tower);
    clock.RunFor(0.5f, 0.1f);
    EXPECT_FALSE(w.CanUse(0, 0));
    tower.attr->activeCommander = true;
    // Both ranges are zero and no target was set, so only the skill and the cooldown decide.
    ASSERT_TRUE(w.CanUse(0, 0)) << "no target or alert range needed";
    EXPECT_TRUE(w.Aim({100, 0, 100}));
    w.StartFire();
    ASSERT_EQ(buffs.size(), 1u);
    EXPECT_EQ(buffs.records()[0].type, static_cast<int32_t>(BuffType::Anger));
    EXPECT_FLOAT_EQ(buffs.records()[0].duration, 6);
    // The rage goes to the weapon's own host and not to a target.
    EXPECT_EQ(buffs.records()[0].targetUid, tower.unit->GetUnitId()->uid);
    EXPECT_FALSE(w.CanUse(0, 0)) << "cooling down";
}

TEST_F(NumberedTest, Weapon126ReloadsFiveTimesFasterAndHitsHarderUnderTheSkill) {
    struct Case {
        bool commander;
        float reloadSeconds, amount;
        const char* bullet;
    };
    // The reload of 5 s shrinks to a fifth, 1 s, and the damage grows by damageRate, 10 × 3 = 30.
    for (const Case& c : {Case{false, 5, 10, "bullet1"}, Case{true, 1, 30, "bombbullet5"}}) {
        TestUnit tower = Numbered<Weapon126>(c.commander, [](Weapon126& w, WeaponAttr& a) {
            a.initReloadTime = 5;
            w.damageRate = 3;
        });
        TestUnit orc = Foe("orc", {0, 0, 6});
        auto& w = Gun<Weapon126>(tower);
        EXPECT_EQ(w.Bullet(), c.bullet);
        // Emptying the magazine starts the reload whose length is measured below.
        w.weaponAttr->ammo = 0;
        float waited = 0;
        // The limit of 10 s ends the wait if the reload never completes; the check on the time
        // then fails.
        while (!(w.weaponAttr->ammo > 0) && waited < 10) {
            clock.Step(0.1f);
            waited += 0.1f;
        }
        // The tolerance covers one step of 0.1 s plus the rounding gathered by adding up the
        // steps.
        EXPECT_NEAR(waited, c.reloadSeconds, 0.15f) << c.commander;
        damage.Clear();
        w.DamageTarget(orc.unit->GetUnitId());
        EXPECT_FLOAT_EQ(Amount(), c.amount) << c.commander;
        Leave(tower);
        Leave(orc);
    }
}

TEST_F(NumberedTest, Weapon129sHopsDealTheBlowsShareOrTheirOwnDamage) {
    struct Case {
        std::optional<float> blow;
        float perHop;
    };
    // A blow of 100 passes on its share of 0.5, so each hop deals 50. With no blow given the
    // weapon uses its own damage, 0.5 × 20 = 10.
    for (const Case& c : {Case{100.f, 50}, Case{std::nullopt, 10}}) {
        TestUnit tower = Numbered<Weapon129>(true, [](Weapon129& w, WeaponAttr& a) {
            a.initDamageRate = 0.5f;
            w.triggerRate = 1;
        });
        tower.attr->damage = 20;  // the weapon's own hop: 0.5 × 20
        TestUnit orc = Foe("orc", {0, 0, 6});
        auto& w = Gun<Weapon129>(tower);
        // Counting from the number already in flight makes the check hold for just the bullet
        // spawned here.
        const size_t before = Flying().size();
        w.TrySpawnBullet(orc.unit->GetUnitId(), c.blow);
        ASSERT_EQ(Flying().size(), before + 1);
        auto* hop = dynamic_cast<SpringProjectile*>(Flying().back());
        ASSERT_NE(hop, nullptr);
        EXPECT_EQ(hop->jumpCount, 4);
        damage.Clear();
        // The hit names the hop because the damage handed on from the blow is kept for that
        // projectile.
        w.OnBulletHit(hop, orc.go->transform()->position(), orc.unit->GetUnitId());
        EXPECT_FLOAT_EQ(Amount(), c.perHop);
        hop->gameObject()->SetActive(false);
        Leave(tower);
        Leave(orc);
    }
}

TEST_F(NumberedTest, Weapon129NeverFiresNeverTriggersWithoutTheSkillAndSkipsShips) {
    // With a trigger rate of 1 chance cannot explain a refusal, so it has to come from the missing
    // skill.
    TestUnit tower = Numbered<Weapon129>(false, [](Weapon129& w, WeaponAttr&) { w.triggerRate = 1; });
    auto& w = Gun<Weapon129>(tower);
    TestUnit orc = Foe("orc", {0, 0, 6});
    // An enemy land unit with a body that could be hit; the UnitShip component is what the weapon
    // must turn down.
    TestUnit ship = Enlist(UnitSpec("ship")
                               .Team(UnitTeam::Enemy)
                               .Tags(UnitTag::Land)
                               .At({0, 0, 8})
                               .Box({1, 2, 1}, {0, 1, 0})
                               .Also([](engine::GameObject& go) { go.AddComponent<UnitShip>(); }));
    clock.RunFor(0.5f, 0.1f);
    EXPECT_FALSE(w.IsStateValid());
    EXPECT_FALSE(w.TryTrigger());
    // Even a direct request with a valid target and a blow's damage spawns nothing without the
    // skill.
    w.TrySpawnBullet(orc.unit->GetUnitId(), 100.f);
    EXPECT_TRUE(Flying().empty());
    w.target = orc.unit->GetUnitId();
    EXPECT_TRUE(w.CheckTarget());
    w.target = ship.unit->GetUnitId();
    EXPECT_FALSE(w.CheckTarget());
    EXPECT_FALSE(w.CanUse(30, 30));
}

}  // namespace

namespace {

TEST_F(NumberedTest, ScriptsReachTheKindsByTheirOwnNames) {
    // Both weapons have the skill, so the differing IsStateValid results in the script come from
    // their classes: the strip can fire by itself, the hop weapon only follows up.
    TestUnit strip = Numbered<Weapon124>(true);
    TestUnit hop = Numbered<Weapon129>(true);
    TestUnit beam = Tower<RayWeapon>();
    TestUnit orc = Foe("orc", {0, 0, 6});
    clock.RunFor(0.5f, 0.1f);
    Lua().SetGlobal("strip", strip.WeaponAs<Weapon124>());
    Lua().SetGlobal("hop", hop.WeaponAs<Weapon129>());
    Lua().SetGlobal("beam", beam.WeaponAs<RayWeapon>());
    Lua().SetGlobal("orc", orc.unit);
    // The script first writes fields and spawns a hop, then joins what it reads into one line. The
    // strip has not fired, so hited is still false, and the last value compares the capitalised
    // property with the field behind it.
    const std::string seen =
        Lua()
            .DoString(
                "strip.damageRate = 3; hop.triggerRate = 1; hop:TrySpawnBullet(orc.unitId, 100); "
                "return table.concat({Battle.Weapon124.maxLength, strip.halfSize.y, tostring(strip.hited), "
                "tostring(strip:IsStateValid()), tostring(hop:IsStateValid()), beam.Bullet, "
                "tostring(beam.BulletLayerMask == beam.bulletLayerMask)}, ' ')",
                "test")
            .ToString();
    EXPECT_EQ(seen, "100.0 1.5 false true false bullet1 true");
    // Reading the field from C++ shows that the script changed the weapon itself and not a copy.
    EXPECT_EQ(strip.WeaponAs<Weapon124>()->damageRate, 3);
    EXPECT_EQ(hop.WeaponAs<Weapon129>()->damageDict.size(), 1u) << "the follow-up carries the blow's damage";
}

}  // namespace
