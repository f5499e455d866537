// The mine thrower: a lobbed weapon that needs no target. It throws its volley onto the enemies' approach
// (toward a random portal, or from its own side's grid toward the other's in the player-versus-player
// modes), and every shell that lands becomes a friendly mine unit. It holds at most bulletExistMaxCount mines
// at a time and stays off in the idle and editing scenes.
#pragma once

#include <memory>
#include <vector>

#include "battle/weapons/ParabolaWeapon.h"

namespace Battle {

class LandmineWeapon : public ParabolaWeapon {
public:
    static constexpr const char* kTypeName = "Battle.LandmineWeapon";

    /// The band of distances from the start point in which mines land. Defaults 2 and 3.
    float minRange = 2;
    float maxRange = 3;
    /// Mines of this weapon that are alive or being set down; shells in flight do not count.
    int createMineCount = 0;
    /// The handles of this weapon's mines.
    std::vector<std::shared_ptr<UnitId>> createMineId;

    /// Pool names of the mine unit, plain and under the commander skill.
    static constexpr const char* kMine = "mine1";
    static constexpr const char* kCommanderMine = "mine1_cmd";

    /// Not in the idle and editing modes, ammunition left, the ranged validity and fewer mines than the cap
    /// (checked before the volley only). Never looks for a target.
    bool CanFire() override;
    bool Aim() override { return true; }
    bool Aim(engine::Vector3 /*targetVector*/) override { return true; }
    using RangeWeapon::Fire;
    /// The whole volley in one call: per mine a landing point minRange to maxRange from the start point and
    /// −30 to +29 degrees off the line to the goal (draws: portal, angle, distance); the ammunition taken,
    /// a fire sound, and the firing ended without the stand clip. With no goal (no portal outside the
    /// player-versus-player modes, or no grids in them) nothing is thrown or spent and the firing ends
    /// (written once).
    void Fire() override;
    using RangeWeapon::OnBulletHit;
    /// A landed shell becomes a mine ("mine1_cmd" under the commander skill, else "mine1") at the point: the
    /// host's damage and skill flag, the weapon's exploseRange, the host as its source, registered as a
    /// friend. Nothing once the host is dead; no damage, impact or sound of its own.
    void OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                     Projectile* projectile) override;

protected:
    /// The cooldown restarts, the reload is cleared and earlier mines are forgotten.
    void OnEnable() override;
    /// The ranged reload, then dead mines are dropped from the count (last first).
    void Update() override;

private:
    /// The start point and goal of this volley's mines; false when there is none (written once).
    bool Goal(engine::Vector3& start, engine::Vector3& goal, bool drawPortal);
    void LaunchMine(engine::Transform& muzzle, engine::Vector3 landing);
    void SetUpMine(engine::GameObject& go);
    enum : uint32_t { kWarnNoGoal = 1u << 16, kWarnNoMineUnit = 1u << 17 };
};

}  // namespace Battle
