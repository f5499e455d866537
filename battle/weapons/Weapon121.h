// A dragon's lobbed gun: under the commander skill its shells leave a poison cloud on the ground below every
// hit, and its follow-up names are the dragon's own.
#pragma once

#include <string>

#include "battle/weapons/ParabolaWeapon.h"

namespace Battle {

class Weapon121 : public ParabolaWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Weapon121";

    /// The cloud's damage per pulse as a factor of the host's damage (template).
    float poisonDamageRate = 0;

    static constexpr const char* kCommanderBullet = "dragonbullet6";
    static constexpr const char* kCommanderImpact = "dragonbullet6hit";
    static constexpr const char* kCloud = "dragonpoison1";
    /// The cloud: pulses every second within 3 for 3 s.
    static constexpr float kCloudInterval = 1, kCloudRadius = 3, kCloudLife = 3;
    /// How far below a hit the cloud looks for the ground.
    static constexpr float kGroundSearch = 1000;

    /// "dragonbullet6" and "dragonbullet6hit" under the skill, else `bullet` and `impact`.
    const std::string& Bullet() const override;
    const std::string& Impact() const override;
    using RangeWeapon::OnBulletHit;
    /// The ranged hit, then under the skill the cloud "dragonpoison1" on the "Ground" below (at the hit
    /// when none lies within 1000): a unit of the host's side that poisons the other side's ground units.
    void OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                     Projectile* projectile) override;

private:
    void SpreadCloud(engine::Vector3 at);
};

}  // namespace Battle
