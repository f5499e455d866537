// A tower with one ranged weapon shoots down a marching enemy in a headless battle: nothing is scripted but
// the set-up and the behaviour's weapon step. Every hit comes from a pooled bullet found by its own ray.
#include <gtest/gtest.h>

#include "battle/fixture/BattleFixture.h"
#include "battle/projectiles/Projectile.h"
#include "battle/units/UnitMgr.h"
#include "battle/weapons/RangeWeapon.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CollisionWorld.h"

using namespace battletest;

namespace {

// The tower's gun, noting what each bullet reports before the weapon resolves it.
class WatchedGun : public RangeWeapon {
public:
    using RangeWeapon::OnBulletHit;
    void OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                     Projectile* projectile) override {
        reports.push_back({projectile != nullptr, hit.collider(), engine::Time::time()});
        RangeWeapon::OnBulletHit(hit, rotate, projectile);
    }
    struct Report {
        bool fromBullet;
        engine::Collider* collider;
        float time;
    };
    std::vector<Report> reports;
};

class ShootDownTest : public BattleFixture {};

TEST_F(ShootDownTest, ATowerShootsDownAMarchingEnemyWithBulletsFoundByTheirRays) {
    Tables(kCommonTables);
    Bullets({"bullet1", "impact1"});
    Ground(60, false);
    SetMode(BattleMode::Challenge);
    agent->showDamage = false;

    TestUnit tower = Enlist(
        UnitSpec("tower").Team(UnitTeam::Friend).Turret<WatchedGun>("gun", [](WatchedGun& w, WeaponAttr& a) {
            GunNumbers{
                .fireRate = 0.4f, .maxAmmo = 3, .reloadTime = 1.5f, .bulletSpeed = 25, .aimRotateSpeed = 240}
                .ApplyTo(a);
            Deals(w, a, 20);
            w.fireDuration = 0.3f;
            w.fireActionTime = 0.1f;
            w.impact = "impact1";
            w.targetRule = TargetRule::Nearest;
            w.bulletLayerMask = engine::LayerMask::GetMask({"Ground"});
        }));
    TestUnit orc = Enlist(UnitSpec("orc")
                              .Team(UnitTeam::Enemy)
                              .Tags(UnitTag::Land)
                              .At({8, 0, 24})
                              .Box({1, 2, 1}, {0, 1, 0})
                              .Hp(100));
    const std::shared_ptr<UnitId> orcId = orc.unit->unitId;
    auto* gun = tower.WeaponAs<WatchedGun>();
    ASSERT_EQ(gun->outters.size(), 1u);

    const float dt = 1.f / 30;
    int frame = 0;
    for (; frame < 30 * 30 && !orcId->IsDead(); ++frame) {
        // The enemy marches on the tower at 1.5 units a second.
        engine::Transform* t = orc.go->transform();
        const engine::Vector3 p = t->position();
        if (p.Magnitude() > 2) t->SetPosition(p - p.Normalized() * (1.5f * dt));
        WeaponStep(*gun);
        clock.Step(dt);
    }
    ASSERT_TRUE(orcId->IsDead()) << "still standing after " << frame << " frames:\n" << log.Dump();
    EXPECT_EQ(events.Starting("UnitDead").size(), 1u);

    // Five hits of 20, each reported by a bullet's own ray on the enemy's box, after a flight.
    ASSERT_EQ(gun->reports.size(), 5u);
    for (const WatchedGun::Report& r : gun->reports) {
        EXPECT_TRUE(r.fromBullet);
        EXPECT_EQ(r.collider, static_cast<engine::Collider*>(orc.unit->bc.Get()));
    }
    ASSERT_EQ(damage.size(), 5u);
    for (const DamageRecord& d : damage.records()) {
        EXPECT_EQ(d.attackerUid, tower.unit->unitId->uid);
        EXPECT_EQ(d.amount, 20);
    }
    EXPECT_TRUE(damage.records().back().lethal);
    EXPECT_GT(gun->reports.front().time, 0.5f) << "aimed, fired at the action moment, then flown ~25 units";

    // The bullets still in the air fly on and end; everything goes back to the pool.
    clock.Run(30 * 6, dt);
    EXPECT_EQ(InUse("bullet1"), 0);
    EXPECT_TRUE(Flying().empty());
    EXPECT_EQ(log.Errors(), 0) << log.Dump();
}

}  // namespace
