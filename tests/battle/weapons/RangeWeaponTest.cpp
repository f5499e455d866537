// The ranged weapon: reload, timings, turret, volleys, and every branch of the bullet-hit handler.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "battle/buffs/BuffMgr.h"
#include "battle/fixture/BattleFixture.h"
#include "battle/projectiles/Projectile.h"
#include "battle/shields/ForceField.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/weapons/RangeWeapon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"

using namespace battletest;

namespace {

// A quarter of a second is exact in binary, so sums of frames carry no rounding and clock times
// such as 1.5 can be compared with plain equality.
constexpr float kDt = 0.25f;

// The tests set weapon state by hand and then step the shared clock, so what they see depends on
// how many frames have run. The first frame moves no time, which is why several tests run one step
// more than the seconds suggest.
class RangeWeaponTest : public BattleFixture {
protected:
    using Setup = std::function<void(RangeWeapon&, WeaponAttr&)>;

    // A friendly tower at the origin with one turret weapon: range 30, fire rate 0.5, 4 shots, a reload of
    // 2 s, bullets of speed 20, 10 damage a hit on Land units.
    TestUnit Tower(Setup more = {}, int muzzles = 1) {
        // The setup is copied into the builder's lambda, so the lambda does not depend on the
        // lifetime of this function's parameter.
        return Make(UnitSpec("tower")
                        .Team(UnitTeam::Friend)
                        .Turret<RangeWeapon>(
                            "gun",
                            [more](RangeWeapon& w, WeaponAttr& a) {
                                GunNumbers{}.ApplyTo(a);
                                Deals(w, a, 10);
                                w.bulletLayerMask = engine::LayerMask::GetMask({"Ground"});
                                // The test's own setup runs last, so its numbers replace the
                                // defaults above. The check is needed because calling an empty
                                // std::function throws std::bad_function_call.
                                if (more) more(w, a);
                            },
                            muzzles));
    }
    // The pointer is dereferenced unchecked, so the unit has to carry a RangeWeapon.
    static RangeWeapon& Gun(const TestUnit& u) { return *u.WeaponAs<RangeWeapon>(); }
};

// The time still needed is reload - fireRate x maxAmmo / bulletCount - actionTime: emptying the
// magazine already took part of the cycle. With 3, 0.25, 4 shots and 2 bullets a volley that is 3
// - 0.5 = 2.5 s, and an action time of 0.5 s brings it down to 2 s.
TEST_F(RangeWeaponTest, TheReloadCoversWhatIsLeftOfOneCycleAtTheHostsSpeed) {
    struct Case {
        float reload, fireRate, maxAmmo;
        int bulletCount;
        // `need` is the expected needReloadTime, which the host's speed leaves alone. Speed
        // changes how fast it is worked off: at speed 2 a frame counts for 0.5 s, so 2.5 s take 5
        // frames instead of 10.
        float actionTime, speed, need;
        int frames;  // of 0.25 s until the magazine is full again
    };
    const Case cases[] = {
        {2, 0.5f, 4, 1, 0.3f, 1, -0.3f, 1},  // 2 - 0.5 x 4 - 0.3: done on the next frame
        {3, 0.25f, 4, 2, 0, 1, 2.5f, 10},
        {3, 0.25f, 4, 2, 0, 2, 2.5f, 5},  // progress at the host's speed
        {3, 0.25f, 4, 2, 0.5f, 1, 2, 8},  // the template's action time, not the scaled one
    };
    for (const Case& c : cases) {
        TestUnit t = Tower([&c](RangeWeapon& w, WeaponAttr& a) {
            a.initReloadTime = c.reload;
            a.initFireRate = c.fireRate;
            a.initMaxAmmo = c.maxAmmo;
            w.bulletCount = c.bulletCount;
            w.fireActionTime = c.actionTime;
        });
        t.attr->speed = c.speed;
        RangeWeapon& w = Gun(t);
        // Emptied by hand, so that a full magazine later on can only come from the finished
        // reload.
        w.weaponAttr->ammo = 0;
        w.StartReload();
        EXPECT_FLOAT_EQ(w.needReloadTime, c.need);
        // Stops one frame short to show that the magazine fills in one go at the end, not bit by
        // bit. In the first row this runs no frame at all, so a negative remainder must not fill
        // the magazine inside StartReload itself.
        clock.Run(c.frames - 1, kDt);
        EXPECT_EQ(w.weaponAttr->ammo, 0) << c.need;
        clock.Step(kDt);
        EXPECT_EQ(w.weaponAttr->ammo, c.maxAmmo) << c.need;
        // Switched off so that this row's tower takes no part in the frames of the rows after it.
        t.go->SetActive(false);
    }

    // A combo takes the reload to 0.2 s; a magazine that starts empty fills on the first frame.
    TestUnit t = Tower([](RangeWeapon&, WeaponAttr& a) { a.clearAmmo = true; });
    t.attr->comboRate = 0.3f;
    EXPECT_EQ(Gun(t).weaponAttr->ammo, 0);
    clock.Step(kDt);
    EXPECT_EQ(Gun(t).weaponAttr->ammo, 4);
    // A draw of 29 lies below comboRate 0.3 x 100 = 30, so the combo roll succeeds and the fixed
    // short reload replaces the computed one.
    rng.Script({Draw::Int(0, 100, 29)});
    Gun(t).StartReload();
    EXPECT_FLOAT_EQ(Gun(t).needReloadTime, 0.2f);
}

// Two quantities part ways here: the bullets that fly are limited to the whole bullets left, while
// the magazine pays the full bulletCount. With 2 left and a count of 3, two fly and 2 - 3 leaves
// -1, so code that reads the ammo must treat values below zero as empty.
TEST_F(RangeWeaponTest, AShotTakesTheFullCountAndLessThanOneBulletCountsAsEmpty) {
    Bullets({"bullet1"});
    TestUnit t = Tower([](RangeWeapon& w, WeaponAttr&) { w.bulletCount = 3; }, 3);
    RangeWeapon& w = Gun(t);
    w.weaponAttr->ammo = 2;
    w.Fire({0, 1, 10});
    EXPECT_EQ(Spawned("bullet1"), 2) << "two bullets left, two fly";
    EXPECT_EQ(w.weaponAttr->ammo, -1);
    // The muzzle index moves on by the bullets that flew, not by bulletCount; three steps over
    // three muzzles would have brought it back to 0.
    EXPECT_EQ(w.outIndex, 2);
    EXPECT_FLOAT_EQ(w.needReloadTime, 2 - 0.5f * 4 / 3) << "the reload started";
    EXPECT_FALSE(w.IsStateValid()) << "an empty magazine";

    // Half a bullet: nothing flies, and the magazine reloads rather than stay valid and fire nothing.
    TestUnit half = Tower();
    RangeWeapon& h = Gun(half);
    // Three frames bring the clock to 0.5 s. At time 0 a fresh time stamp would look the same as
    // no stamp, and the lastFireTime check below would prove nothing.
    clock.Run(3, kDt);  // the first frame leaves the clock at 0
    h.weaponAttr->ammo = 0.5f;
    EXPECT_TRUE(h.IsStateValid());
    // Drops the first tower's two bullets from the journal, since the count goes by name and not
    // by weapon.
    spawns.Clear();
    h.Fire({0, 1, 10});
    EXPECT_EQ(Spawned("bullet1"), 0);
    // The leftover half is thrown away and the ammo set to 0, rather than a whole bullet being
    // taken, which would leave -0.5.
    EXPECT_EQ(h.weaponAttr->ammo, 0);
    EXPECT_EQ(h.lastFireTime, 0) << "no shot, no time stamp";
    clock.Step(kDt);
    EXPECT_EQ(h.weaponAttr->ammo, 4) << "2 - 0.5 x 4: refilled on the next frame";
}

// The spread moves the aim point and not the finished direction: a draw is divided by 100 and
// added to one coordinate, so a spread of 50 shifts the point by up to 0.5 on an axis. The
// direction is then taken from the muzzle to the shifted point.
TEST_F(RangeWeaponTest, VolleysGoRoundTheMuzzlesAndDrawTheSpreadXYZPerBullet) {
    Bullets({"bullet1"});
    TestUnit t = Tower(
        [](RangeWeapon& w, WeaponAttr& a) {
            w.bulletCount = 2;
            a.initSpread = 50;
            a.initMaxAmmo = 10;
        },
        3);
    RangeWeapon& w = Gun(t);
    const engine::Vector3 aim{0, 1, 10};
    // One entry per bullet over two volleys of two. Multiplied by 100 they become the twelve
    // scripted draws, so 0.1 stands for a draw of 10.
    const engine::Vector3 jitter[] = {{0.1f, 0, -0.2f}, {0, 0.3f, 0}, {-0.5f, 0.5f, 0.25f}, {0, 0, 0}};
    for (const engine::Vector3& j : jitter)
        for (float v : {j.x, j.y, j.z})
            rng.Expect(Draw::Float(-50, 50, v * 100));
    rng.Strict();
    w.Fire(aim);
    w.Fire(aim);
    const std::vector<Projectile*> flying = Flying();
    ASSERT_EQ(flying.size(), 4u);
    // The muzzle index carries over from one volley to the next: the first uses 0 and 1, the
    // second 2 and then 0 again, which leaves 1 as the next.
    const int order[] = {0, 1, 2, 0};
    for (int i = 0; i < 4; ++i) {
        const engine::Vector3 muzzle = w.outters[size_t(order[i])]->position();
        EXPECT_NEAR((spawns.records()[size_t(i)].position - muzzle).Magnitude(), 0, 1e-6f) << i;
        const engine::Vector3 expected = (aim + jitter[i] - muzzle).Normalized();
        // Dividing by the bullet speed of 20 gives a unit direction that can be compared with the
        // normalized expectation.
        const engine::Vector3 got = flying[size_t(i)]->velocity / 20;
        EXPECT_NEAR((got - expected).Magnitude(), 0, 1e-5f) << i;
    }
    EXPECT_EQ(w.outIndex, 1);
    EXPECT_EQ(w.weaponAttr->ammo, 6);

    // No spread, no draws: straight at the point. An empty bullet name still turns the muzzles and takes
    // the ammunition.
    w.weaponAttr->spread = 0;
    spawns.Clear();
    w.Fire(aim);
    EXPECT_EQ(spawns.size(), 2u);
    // Three volleys of two follow the index 1 reached above: one with bullets, then two without a
    // name. The index goes 1, 0, 2, 1 and the ammo 6, 4, 2, 0, so the nameless volleys count in
    // full although nothing spawns.
    w.bullet.clear();
    w.Fire(aim);
    w.Fire(aim);
    EXPECT_EQ(spawns.size(), 2u);
    EXPECT_EQ(w.outIndex, 1);
    EXPECT_EQ(w.weaponAttr->ammo, 0);
    EXPECT_FLOAT_EQ(w.needReloadTime, 2 - 0.5f * 10 / 2) << "the reload started";
}

// The factor is k = reloadTime / initReloadTime / speed. For a reload cut from 2 to 1 at speed 2
// it is 0.25: the action moment moves from 0.4 s to 0.1 s, the duration drops to 0.25 s, and the
// clip runs at speed 4 so that it still ends together with the firing.
TEST_F(RangeWeaponTest, AShortenedReloadFiresEarlierAndShorterWithTheClipSpedUp) {
    TestUnit t = Make(
        UnitSpec("tower")
            .Child("model")
            .Also([](engine::GameObject& go) {
                // The weapon sets no fireDuration, so the one second of the attack clip supplies
                // the unscaled duration.
                go.transform()->Find("model")->gameObject()->AddComponent<engine::ClipPlayer>()->SetClips(
                    {{"attack", 1, false, {}}, {"stand", 1, true, {}}});
            })
            .Weapon<RangeWeapon>("gun", [](RangeWeapon& w, WeaponAttr& a) {
                a.initReloadTime = 2;
                w.fireActionTime = 0.4f;
            }));
    RangeWeapon& w = Gun(t);
    auto* model = t.Child("model")->GetComponent<engine::ClipPlayer>();
    const std::tuple<float, float, float> cases[] = {
        {2, 1, 1}, {1, 1, 0.5f}, {1, 2, 0.25f}};  // reload, speed, k
    for (auto [reload, speed, k] : cases) {
        w.weaponAttr->reloadTime = reload;
        t.attr->speed = speed;
        w.StartFire();
        EXPECT_FLOAT_EQ(w.realFireActionTime, 0.4f * k);
        EXPECT_FLOAT_EQ(w.realFireDuration, 1 * k) << "the clip's length scaled";
        EXPECT_FLOAT_EQ(model->GetState("attack")->speed(), 1 / k);
        // Ends this firing so that the next row's StartFire begins a new one and works out its
        // timings again.
        w.StopFire();
    }
    // No initial reload to scale by: the template's timings, written once.
    w.weaponAttr->initReloadTime = 0;
    w.StartFire();
    w.StartFire();
    EXPECT_FLOAT_EQ(w.realFireDuration, 1);
    EXPECT_FLOAT_EQ(model->GetState("attack")->speed(), 1);
    EXPECT_EQ(log.Count("scale nothing"), 1);
}

TEST_F(RangeWeaponTest, FiringShootsFromTheActionMomentAtTheFireRateUntilTheDurationEnds) {
    Bullets({"bullet1"});
    TestUnit t = Tower([](RangeWeapon& w, WeaponAttr& a) {
        a.initFireRate = 0.5f;
        a.initMaxAmmo = 10;
        w.fireDuration = 1.6f;
        w.fireActionTime = 0.5f;
    });
    TestUnit orc = Make(
        UnitSpec("orc").Team(UnitTeam::Enemy).Tags(UnitTag::Land).At({0, 0, 10}).Box({1, 2, 1}, {0, 1, 0}));
    RangeWeapon& w = Gun(t);
    w.target = GiveHandle(orc.unit);
    clock.Run(3, kDt);  // the cooldown from the enabling (the first frame leaves the clock at 0)
    w.StartFire();
    std::vector<float> shots;
    // The bound of ten frames turns a firing that does not end into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 10 && w.isFiring; ++i) {
        // Whether a call to Fire shot is read from the spawn journal, because most calls merely
        // let the firing wait.
        const size_t before = spawns.size();
        w.Fire();
        if (spawns.size() > before) shots.push_back(engine::Time::time());
        clock.Step(kDt);
    }
    EXPECT_EQ(shots, (std::vector<float>{1.0f, 1.5f, 2.0f})) << "from 0.5 s into the firing, every 0.5 s";
    EXPECT_FALSE(w.isFiring) << "1.6 s after the start";

    w.StartFire();
    // The target dies right after the start, long before the 1.6 s are over, so the duration
    // cannot be what ends this firing.
    orc.unit->unitId->SetIsDead(true);
    w.Fire();
    EXPECT_FALSE(w.isFiring) << "the target died";
}

// A call to Aim turns by at most one frame's share, 180 x 0.25 = 45 degrees, and returns true once
// the weapon points at the spot. A quarter turn to the side therefore takes two calls.
TEST_F(RangeWeaponTest, TheTurretYawsOnItsBaseAndPitchesOnItsGun) {
    TestUnit t = Tower([](RangeWeapon&, WeaponAttr& a) { a.initAimRotateSpeed = 180; });
    RangeWeapon& w = Gun(t);
    engine::Transform* base = w.towerBase.Get();
    engine::Transform* gun = w.towerGun.Get();
    ASSERT_TRUE(base && gun);
    clock.Step(kDt);  // the first frame has no time
    clock.Step(kDt);  // steps of 45 degrees
    EXPECT_FALSE(w.Aim(engine::Vector3{10, 1, 0}));
    EXPECT_NEAR(base->eulerAngles().y, 45, 1e-3f);
    clock.Step(kDt);
    EXPECT_TRUE(w.Aim(engine::Vector3{10, 1, 0}));
    EXPECT_NEAR(base->eulerAngles().y, 90, 1e-3f);
    EXPECT_NEAR(gun->localEulerAngles().x, 0, 1e-3f);
    // The base already faces this way, so only the pitch is left. The point lies 10 above the gun
    // and 10 away, which is 45 degrees; upward pitch is negative about x and reads as 360 - 45 =
    // 315. No frame passes in between, so the step belongs to the call and not to the frame.
    EXPECT_TRUE(w.Aim(engine::Vector3{10, 1 + 10, 0})) << "45 degrees up in one step";
    EXPECT_NEAR(gun->localEulerAngles().x, 315, 1e-3f);

    // Without a base the gun turns freely; a turn within aimDir counts as aimed.
    w.towerBase = nullptr;
    // Turned back to face along z in world space, so the same point lies 90 degrees to the side
    // again and needs two steps of 45.
    gun->SetRotation(engine::Quaternion::identity());
    EXPECT_FALSE(w.Aim(engine::Vector3{10, 1, 0}));
    EXPECT_TRUE(w.Aim(engine::Vector3{10, 1, 0}));
    EXPECT_NEAR(gun->eulerAngles().y, 90, 1e-3f);

    // With no gun, Aim reports true at once, even for a point straight behind; returning false
    // would keep such a weapon waiting to be aimed.
    w.towerGun = nullptr;
    EXPECT_TRUE(w.Aim(engine::Vector3{0, 0, -10})) << "nothing to turn";
    EXPECT_EQ(log.Count("no turret gun"), 1);
}

// ---- the hit handler ----

enum class Struck { Unit, Ground };

// One row of the hit table. The name also becomes part of the test's name, so it has to be unique
// and made of letters, digits or underscores.
struct HitCase {
    const char* name;
    // Runs once the tower and the three enemies exist and just before the hit, so it can change
    // the weapon and the struck unit alike.
    std::function<void(RangeWeapon&, WeaponAttr&, TestUnit& struck)> setup;
    Struck at;
    std::string expected;  // what the hit did, in journal order: hits, buffs, effects
    // A text that must appear in the log exactly once. When null, the row must leave no errors in
    // the log.
    const char* logs = nullptr;
};

// Lets a failing test print the row's name where googletest would otherwise dump the struct's
// bytes.
std::ostream& operator<<(std::ostream& os, const HitCase& c) {
    return os << c.name;
}

class HitHandlerTest : public RangeWeaponTest, public ::testing::WithParamInterface<HitCase> {
protected:
    // A type outside the table is shown as its number, so an unexpected buff still produces a
    // readable mismatch.
    std::string BuffName(int32_t type) const {
        static const std::map<int32_t, const char*> names = {
            {2, "Stun"},           {5, "Vulnerable"}, {13, "HitBack1"}, {14, "HitBack2"},
            {15, "DownMoveSpeed"}, {16, "Poison"},    {19, "Frozen"}};
        const auto it = names.find(type);
        return it != names.end() ? it->second : std::to_string(type);
    }
};

// %g drops trailing zeros and rounds to six digits, so 10 prints as "10" and 0.3f as "0.3", which
// keeps the expected texts short and free of float noise.
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// The handler is called directly with the result of a real ray cast, so no bullet has to fly. What
// it did is then rebuilt from the three journals into one line of text and compared with the row.
TEST_P(HitHandlerTest, Resolves) {
    const HitCase& c = GetParam();
    Tables(kCommonTables);
    Bullets({"impact1", "miss1", "shield_hit1", "shield_hit2"});
    Ground(60, false);
    UnitMgr* mgr = UnitRegistry();
    TestUnit tower = Tower([](RangeWeapon& w, WeaponAttr&) { w.impact = "impact1"; });
    // Separate from the weapon's 10 damage a hit: this is the host's own damage, by which poison
    // is scaled. A value of 0.5 gives 0.5 x 100 = 50.
    tower.attr->damage = 100;
    mgr->AddFriend(tower.unit);
    const auto enemy = [this](const char* name, engine::Vector3 at) {
        return Enlist(
            UnitSpec(name).Team(UnitTeam::Enemy).Tags(UnitTag::Land).At(at).Box({1, 2, 1}, {0, 1, 0}));
    };
    TestUnit struck = enemy("struck", {0, 0, 10});
    // 1.5 to the side of the struck unit, so a radius of 2 reaches it, while "far", 4 behind,
    // stays outside. From the ground spot at z 6 a radius of 5 takes in both "struck" and "near"
    // but not "far", which is 8 away.
    TestUnit near = enemy("near", {1.5f, 0, 10});
    TestUnit far = enemy("far", {0, 0, 14});
    RangeWeapon& w = Gun(tower);
    c.setup(w, *w.weaponAttr.Get(), struck);
    std::map<int64_t, std::string> names = {{tower.unit->unitId->uid, "tower"},
                                            {struck.unit->unitId->uid, "struck"},
                                            {near.unit->unitId->uid, "near"},
                                            {far.unit->unitId->uid, "far"}};

    // The bullet's ray, from above the struck unit straight down onto it, or beside it onto the ground.
    const engine::Vector3 from = c.at == Struck::Unit ? engine::Vector3{0, 5, 10} : engine::Vector3{0, 5, 6};
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(from, engine::Vector3::down(), hit, 10, w.bulletLayerMask));
    // Clears the journal so that the effects listed below come from the hit alone.
    spawns.Clear();
    w.OnBulletHit(hit, engine::Quaternion::identity(), nullptr);

    // The text is grouped by journal, with hits first, then buffs, then effects. Order is checked
    // within a group, but not between, say, a buff and the damage of the same hit.
    std::string got;
    const auto add = [&got](const std::string& s) { got += (got.empty() ? "" : "; ") + s; };
    for (const DamageRecord& d : damage.records())
        add("hit " + names[d.targetUid] + " " + Num(d.amount));
    for (const BuffRecord& b : buffs.records())
        add(BuffName(b.type) + " " + names[b.targetUid] + " " + Num(b.duration) + " " + Num(b.value) +
            (b.casterUid ? " by " + names[b.casterUid] : ""));
    for (const SpawnRecord& s : spawns.records())
        add("fx " + s.name);
    EXPECT_EQ(got, c.expected);
    if (c.logs)
        EXPECT_EQ(log.Count(c.logs), 1) << log.Dump();
    else
        EXPECT_EQ(log.Errors(), 0) << log.Dump();
}

void Nothing(RangeWeapon&, WeaponAttr&, TestUnit&) {}

// Rows state what differs from a plain tower with an impact effect. An addBuffs text is read as
// triples of type, duration and value, so "16;3;0.5" is Poison for 3 s at 0.5.
const HitCase kHitCases[] = {
    {"ADirectHitDamagesTheUnit", Nothing, Struck::Unit, "hit struck 10; fx impact1"},
    {"AUnitWithoutATargetTagTakesNoDamageButTheEffects",
     [](RangeWeapon& w, WeaponAttr&, TestUnit& u) {
         // The weapon targets Land, so an Air unit takes no damage, yet the knock-back and the
         // impact still follow.
         u.unit->unitTag = UnitTag::Air;
         w.hitBack = 1;
     },
     Struck::Unit, "HitBack1 struck 0.5 0; fx impact1"},
    {"TheGroundShowsTheMissEffect", [](RangeWeapon& w, WeaponAttr&, TestUnit&) { w.missImpact = "miss1"; },
     Struck::Ground, "fx miss1"},
    {"TheGroundShowsTheImpactWithoutAMissEffect", Nothing, Struck::Ground, "fx impact1"},
    {"NoImpactNoEffect", [](RangeWeapon& w, WeaponAttr&, TestUnit&) { w.impact.clear(); }, Struck::Unit,
     "hit struck 10"},
    {"AnExplosionDamagesEveryUnitInItsRadiusOnce",
     [](RangeWeapon&, WeaponAttr& a, TestUnit&) { a.exploseRange = 2; }, Struck::Unit,
     "hit struck 10; hit near 10; fx impact1"},
    {"AnExplosionOnTheGroundStillDamages", [](RangeWeapon&, WeaponAttr& a, TestUnit&) { a.exploseRange = 5; },
     Struck::Ground, "hit struck 10; hit near 10; fx impact1"},
    {"AStunningExplosionStunsAllButBosses",
     [](RangeWeapon& w, WeaponAttr& a, TestUnit&) {
         a.exploseRange = 2;
         a.stunDuration = 1.5f;
         w.isStun = true;
     },
     Struck::Unit, "hit struck 10; hit near 10; Stun struck 1.5 0; Stun near 1.5 0; fx impact1"},
    {"AForceFieldTakesTheHitWithoutExplosionOrImpact",
     [](RangeWeapon&, WeaponAttr& a, TestUnit& u) {
         // The field ends the handling early: "near" stands within the radius of 2 and is still
         // not hit, and the shield's effect takes the place of the impact.
         u.go->AddComponent<ForceField>();
         a.exploseRange = 2;
     },
     Struck::Unit, "hit struck 10; fx shield_hit1"},
    {"AForceFieldWithoutATargetTagShowsTheBigShieldOnly",
     [](RangeWeapon& w, WeaponAttr&, TestUnit& u) {
         u.go->AddComponent<ForceField>();
         u.unit->unitTag = UnitTag::Air;
         w.bigWeapon = true;
     },
     Struck::Unit, "fx shield_hit2"},
    {"TheLongKnockBack", [](RangeWeapon& w, WeaponAttr&, TestUnit&) { w.hitBack = 2; }, Struck::Unit,
     "hit struck 10; HitBack2 struck 1 0; fx impact1"},
    {"ABossTakesNoOnHitEffects",
     [](RangeWeapon& w, WeaponAttr& a, TestUnit& u) {
         // Land stays set so that the damage still arrives. Boss then blocks all four effects set
         // below: knock-back, freezing count, extra buffs and ice.
         u.unit->unitTag = UnitTag::Land | UnitTag::Boss;
         w.hitBack = 2;
         w.isStunBulletCount = true;
         w.addBuffs = "16;3;0.5";
         a.iceDuration = 2;
     },
     Struck::Unit, "hit struck 10; fx impact1"},
    {"IceStunsForWhatExceedsTheDefenceButHalfASecondAtLeast",
     [](RangeWeapon&, WeaponAttr& a, TestUnit& u) {
         a.iceDuration = 2;
         // 2 - 1.8 leaves 0.2 s, which is raised to the minimum of 0.5 s. The row after this one
         // leaves exactly 0, and that is not raised.
         u.attr->iceDefendTime = 1.8f;
     },
     Struck::Unit, "hit struck 10; Stun struck 0.5 0; fx impact1"},
    {"IceUnderTheDefenceDoesNothing",
     [](RangeWeapon&, WeaponAttr& a, TestUnit& u) {
         a.iceDuration = 2;
         u.attr->iceDefendTime = 2;
     },
     Struck::Unit, "hit struck 10; fx impact1"},
    {"APoisonBuffScalesWithTheHostsDamage",
     [](RangeWeapon& w, WeaponAttr& a, TestUnit&) {
         w.addBuffs = "16;3;0.5";
         // Added to the triple's value before scaling: (0.5 + 0.1) x 100 = 60.
         a.extraPoisionDamage = 0.1f;
     },
     Struck::Unit, "hit struck 10; Poison struck 3 60 by tower; fx impact1"},
    {"ASlowScalesWithTheUnitsOwnSpeed",
     [](RangeWeapon& w, WeaponAttr& a, TestUnit& u) {
         w.addBuffs = "15;2;0.25;5;4;0.3";
         // The slow becomes (0.25 + 0.25) x 4 = 2, an amount of speed and not a share. The second
         // triple, Vulnerable, keeps its 0.3 unscaled.
         a.extraDownSpeedValue = 0.25f;
         u.attr->originSpeed = 4;
     },
     Struck::Unit,
     "hit struck 10; DownMoveSpeed struck 2 2 by tower; Vulnerable struck 4 0.3 by tower; fx impact1"},
    {"ABadTypeIsWrittenAndItsTripleSkipped",
     [](RangeWeapon& w, WeaponAttr&, TestUnit&) { w.addBuffs = "x;1;2;16;3;0.5;7;bad;1;2"; }, Struck::Unit,
     "hit struck 10; Poison struck 3 50 by tower; fx impact1", "buff解析出错!x"},
    {"AnIncompleteLastTripleIsSkipped",
     [](RangeWeapon& w, WeaponAttr&, TestUnit&) { w.addBuffs = "16;3;0.5;2;4"; }, Struck::Unit,
     "hit struck 10; Poison struck 3 50 by tower; fx impact1", "incomplete last entry"},
    {"FreezingHitsAreCounted",
     [](RangeWeapon& w, WeaponAttr& a, TestUnit& u) {
         w.isStunBulletCount = true;
         a.stunBulletExtraTime = 1;
         // With the count at 1, this single hit is enough to freeze the unit.
         u.attr->stunBulletEffectCount = 1;
     },
     Struck::Unit, "hit struck 10; Frozen struck 4 0; fx impact1"},
};

INSTANTIATE_TEST_SUITE_P(Hits, HitHandlerTest, ::testing::ValuesIn(kHitCases),
                         [](const ::testing::TestParamInfo<HitCase>& info) {
                             return std::string(info.param.name);
                         });

// The parsed list is kept together with the text it came from. Three hits with the same bad text
// write one error, and assigning a new text is enough to have it parsed again.
TEST_F(RangeWeaponTest, ExtraBuffsAreParsedOncePerText) {
    TestUnit tower = Tower([](RangeWeapon& w, WeaponAttr&) { w.addBuffs = "y;1;1"; });
    TestUnit orc = Make(UnitSpec("orc").Team(UnitTeam::Enemy).Tags(UnitTag::Land));
    GiveHandle(orc.unit);
    RangeWeapon& w = Gun(tower);
    for (int i = 0; i < 3; ++i)
        w.BulletHitAddBuff(orc.unit);
    EXPECT_EQ(log.Count("buff解析出错!y"), 1);
    w.addBuffs = "2;1.5;0";
    w.BulletHitAddBuff(orc.unit);
    ASSERT_EQ(w.ExtraBuffs().size(), 1u);
    EXPECT_EQ(orc.buffs->stun, 1);
}

}  // namespace
