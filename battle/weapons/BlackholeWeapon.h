// The black-hole gun: its bullet deals nothing itself but plants a black-hole field on the ground under the
// hit, a registered unit of the shooter's side that pulls and hurts the other side's ground units for the
// host's BlackholeAttr.BlackholeDuration, then goes, with a closing blast when the host has commander
// damage. The host's numbers are its BlackholeAttr.
#pragma once

#include <memory>

#include "battle/weapons/RangeWeapon.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class GameObject;
}

namespace Battle {

class BlackholeWeapon : public RangeWeapon {
public:
    static constexpr const char* kTypeName = "Battle.BlackholeWeapon";

    /// Pool names of the field and of the closing blast's effect.
    static constexpr const char* kFieldPool = "blackhole1";
    static constexpr const char* kBlastPool = "tornadohit1";

    /// The "Ground" layer, where the field is placed; set at creation.
    engine::LayerMask groundLayerMask;

    /// Valid (the ranged weapon's test, and a BlackholeAttr on the host), then always a fresh search: the
    /// old target is replaced even while it is still in range.
    bool CanFire() override;
    using RangeWeapon::OnBulletHit;
    /// No damage and no impact: the field is planted at the ground below the hit point (the point itself
    /// when there is no ground within 1000 below).
    void OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                     Projectile* projectile) override;
    /// The closing blast: the "tornadohit1" effect at the field's ground point for 2 s, and `commnaderExtra`
    /// from the host to each unit of the target side and tags within weaponAttr.exploseRange of it.
    void DoCommanderEffect(float commnaderExtra, engine::GameObject* field);

    enum : uint32_t { kWarnNoBlackholeAttr = 1u << 16 };

protected:
    void Awake() override;

private:
    void PlantField(engine::Vector3 hitPoint);
    void EndField(const std::shared_ptr<UnitId>& field, float damage);
};

}  // namespace Battle
