/*
 * Throws volleys of shells and turns each landing into a mine unit, up to a cap tested before the
 * volley. Fire gets a start and a goal from Goal, draws a landing point per shell and passes it to
 * LaunchMine; when a shell lands, OnBulletHit requests the mine and SetUpMine fills and registers
 * it. createMineCount rises at the landing but createMineId grows only once the mine is set up, so
 * the count can run ahead of the list. Update lowers both as mines die.
 */
#include "battle/weapons/LandmineWeapon.h"

#include <cmath>
#include <numbers>

#include "battle/attributes/Attr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/hazards/LandMineBehaviour.h"
#include "battle/pool/EzPool.h"
#include "battle/projectiles/ParabolaProjectile.h"
#include "battle/rules/BattleModes.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/waves/Spawner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/CollisionWorld.h"

namespace Battle {

void LandmineWeapon::OnEnable() {
    RangeWeapon::OnEnable();
    // Mines laid before the re-enabling stay in the field but no longer count toward the cap.
    createMineId.clear();
    createMineCount = 0;
}

void LandmineWeapon::Update() {
    RangeWeapon::Update();
    // Runs backwards because erasing an entry shifts only those already visited.
    for (size_t i = createMineId.size(); i-- > 0;) {
        if (!createMineId[i] || createMineId[i]->IsDead()) {
            createMineId.erase(createMineId.begin() + static_cast<std::ptrdiff_t>(i));
            // The count may already be 0 here: OnEnable can clear it while a mine is still being
            // spawned, and that mine's handle joins the list afterwards.
            if (createMineCount > 0) --createMineCount;
        }
    }
}

bool LandmineWeapon::CanFire() {
    if (BattleModes::kNoLandmines.Has(BattleModes::Current())) return false;
    const WeaponAttr* numbers = weaponAttr.Get();
    // The cap is tested against the mines already counted, not the volley to come: with a cap of
    // 3, 2 mines and a bulletCount of 4, the weapon fires and may end with 6.
    return numbers && numbers->ammo > 0 && RangeWeapon::IsStateValid() &&
           static_cast<float>(createMineCount) < numbers->bulletExistMaxCount;
}

// With drawPortal false the line runs from the own grid to the other side's; with true it runs
// from the world origin to a random portal, drawn anew on each call. On false, start and goal must
// not be used.
bool LandmineWeapon::Goal(engine::Vector3& start, engine::Vector3& goal, bool drawPortal) {
    const Spawner* spawner = Spawner::Instance();
    if (!spawner) {
        WarnOnce(kWarnNoGoal, "finds no spawner: it throws no mines");
        return false;
    }
    if (!drawPortal) {
        // A weapon without a host counts as being on the friendly side.
        const bool enemySide = host && host->unitTeam == UnitTeam::Enemy;
        const engine::GameObject* own = (enemySide ? spawner->egridsGo : spawner->gridsGo).Get();
        const engine::GameObject* other = (enemySide ? spawner->gridsGo : spawner->egridsGo).Get();
        if (!own || !other) {
            WarnOnce(kWarnNoGoal,
                     "finds no grids (\"grids\", \"egrids\") to throw between: it throws no mines");
            return false;
        }
        start = own->transform()->position();
        goal = other->transform()->position();
        return true;
    }
    const std::vector<engine::Ref<engine::GameObject>>& portals = spawner->portals;
    if (portals.empty()) {
        WarnOnce(kWarnNoGoal, "finds no portal to throw toward: it throws no mines");
        return false;
    }
    // The integer Range excludes its upper bound, so the index stays below size(); the empty list
    // was turned away above.
    const engine::GameObject* portal =
        portals[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(portals.size())))].Get();
    if (!portal) {
        WarnOnce(kWarnNoGoal, "drew a portal that is gone: that mine is not thrown");
        return false;
    }
    start = engine::Vector3::zero();
    goal = portal->transform()->position();
    return true;
}

void LandmineWeapon::Fire() {
    WeaponAttr* numbers = Numbers();
    engine::Transform* muzzle = outters.empty() ? nullptr : outters.front().Get();
    if (!numbers || !muzzle) {
        isFiring = false;
        return;
    }
    const bool gridToGrid = BattleModes::kMinesGridToGrid.Has(BattleModes::Current());
    // Nothing to throw toward: the firing ends here rather than waiting for ever; nothing is spent.
    engine::Vector3 start, goal;
    if (gridToGrid && !Goal(start, goal, false)) {
        isFiring = false;
        return;
    }
    if (!gridToGrid && (!Spawner::Instance() || Spawner::Instance()->portals.empty())) {
        // Called only for its warning: without a spawner or portals it fails before drawing
        // anything.
        Goal(start, goal, true);
        isFiring = false;
        return;
    }
    for (int i = 0; i < bulletCount; ++i) {
        // Each shell draws its own portal, and one that is gone costs only that shell; the
        // ammunition below is still taken for the whole volley.
        if (!gridToGrid && !Goal(start, goal, true)) continue;
        const float angle = std::atan2(goal.z - start.z, goal.x - start.x);
        const float b = static_cast<float>(engine::Random::Range(-30, 30)) * std::numbers::pi_v<float> / 180;
        const float dist = engine::Random::Range(0.f, maxRange - minRange) + minRange;
        // From the origin toward a goal at (0, 0, 10) the angle is 90 degrees; a draw of -30 turns
        // it to 60, and a distance of 2 lands the mine at about x 1, z 1.73.
        targetPosition = {start.x + std::cos(angle + b) * dist, start.y,
                          start.z + std::sin(angle + b) * dist};
        LaunchMine(*muzzle, targetPosition);
    }
    numbers->ammo -= static_cast<float>(bulletCount);
    // Ammunition can drop below zero, as 1 left minus a volley of 3 gives -2, so the test is for
    // not above 0 rather than equal to 0.
    if (!(numbers->ammo > 0) && HostAlive()) StartReload();
    TryPlayFireSound();
    isFiring = false;
}

void LandmineWeapon::LaunchMine(engine::Transform& muzzle, engine::Vector3 landing) {
    SpawnWhileStanding(Bullet(), muzzle.position(),
                       [aimed = target, landing](RangeWeapon& w, Unit&, engine::GameObject& go) {
                           // The lob reads its end point from the weapon when it is launched, which may be
                           // after later mines of the volley were aimed.
                           auto& mines = static_cast<LandmineWeapon&>(w);
                           mines.targetPosition = landing;
                           go.GetOrAddComponent<ParabolaProjectile>()->Init(&mines, aimed);
                       });
}

void LandmineWeapon::OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion /*rotate*/,
                                 Projectile* /*projectile*/) {
    if (!HostAlive()) return;
    // Counted before the spawn answers, so that CanFire already sees the place as taken; the paths
    // on which no mine results give it back.
    ++createMineCount;
    EzPool::TrySpawn(
        CommanderSkill() ? kCommanderMine : kMine, hit.point,
        [self = engine::Ref<LandmineWeapon>(this), shooter = host->GetUnitId()](engine::GameObject* go) {
            // The answer may come after the weapon or its host is gone, hence the Ref and the
            // captured handle. A mine whose shooter has died goes back to the pool, and without
            // the weapon there is no count left to correct.
            LandmineWeapon* w = self.Get();
            if (go && (!w || !shooter || shooter->IsDead())) {
                EzPool::Despawn(go);
                go = nullptr;
            }
            if (!w) return;
            if (go) w->SetUpMine(*go);
            // A mine that never came (or went back) holds no place under the cap.
            else if (w->createMineCount > 0)
                --w->createMineCount;
        },
        true);
}

void LandmineWeapon::SetUpMine(engine::GameObject& go) {
    Unit* mine = go.GetComponent<Unit>();
    UnitMgr* mgr = UnitMgr::Instance();
    if (!mine || !mgr) {
        WarnOnce(kWarnNoMineUnit, "lays mines without a Battle.Unit (or without a registry): none is laid");
        EzPool::Despawn(&go);
        // Gives the place back here because the spawn callback does so only when it has no object
        // to pass on.
        if (createMineCount > 0) --createMineCount;
        return;
    }
    Attr* mineAttr = go.GetOrAddComponent<Attr>();
    // The damage is copied at the landing, so later changes to the host's value do not reach this
    // mine.
    mineAttr->damage = attr ? attr->damage : 0.f;
    mineAttr->activeCommander = CommanderSkill();
    if (LandMineBehaviour* behaviour = go.GetComponent<LandMineBehaviour>()) {
        behaviour->exploseRange = weaponAttr ? weaponAttr->exploseRange : 0.f;
        behaviour->landMineSource = host;
    }
    mgr->AddFriend(mine);
    // Update polls this handle to learn of the mine's death and free its place.
    createMineId.push_back(mine->GetUnitId());
}

}  // namespace Battle
