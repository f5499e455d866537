// The close-combat weapon of soldiers, melee enemies and several heroes (Util::IsMeleeWeapon tests for it):
// reach edge to edge (both bodies' radii plus the range), the whole host turns toward the target, one blow
// per firing at the action moment, an optional blast around the target, knock-back of Land units.
#pragma once

#include <optional>

#include "battle/weapons/Weapon.h"
#include "engine/physics/LayerMask.h"

namespace Battle {

class MeleeWeapon : public Weapon {
public:
    static constexpr const char* kTypeName = "Battle.MeleeWeapon";

    /// Knock-back kind: 0 none, 1 short, 2 long.
    int hitBack = 0;
    /// A length derived hero weapons read.
    float fireLength = 0;
    /// The host's body radius, taken from its navigation agent at the first reach test.
    std::optional<float> hostRaduis;
    /// The blow of the current firing has been struck.
    bool fired = false;
    /// Radius of SerachEnemy and MeeleCanFire around the host. Default 5.
    float searchRange = 5;
    /// No knock-back more than kHitLimitDistance from the centre in the modes of BattleModes::kMeleeHitLimit.
    bool m_hitLimit = false;
    /// Each blow also explodes around the target, on m_bombMask.
    bool m_canBomb = false;
    engine::LayerMask m_bombMask;

    /// The distance from the world origin beyond which m_hitLimit holds the knock-back back.
    static constexpr float kHitLimitDistance = 12;

    /// The reach test: a live visible target within hostRaduis + its radius + weaponAttr.range
    /// (horizontally) of this weapon.
    bool CheckTarget() override;
    using Weapon::Aim;
    /// Turns the host toward the point (heights ignored); aimed when the cosine to it reaches aimDir.
    bool Aim(engine::Vector3 targetPosition) override;
    void StartFire() override;
    /// The firing ends after fireDuration; the blow falls once at fireActionTime; the combo is rolled every
    /// frame.
    void Fire() override;
    /// The base damage, then the knock-back.
    void DamageTarget(const std::shared_ptr<UnitId>& unit) override;

    /// The melee chase's search: a new target within searchRange when the kept one is gone (a live one is
    /// kept however far away).
    bool SerachEnemy();
    /// CanFire with searchRange as the search radius.
    bool MeeleCanFire();
    /// The blast of weaponAttr.exploseRange at the target's ground point: DamageTarget on each unit of a
    /// target tag.
    void Bomb(const std::shared_ptr<UnitId>& target);

    /// A unit's body radius for the reach: its navigation agent's, obstacle's or sphere's radius, or its
    /// box's x size, times its local x scale; 0 without any of them.
    static float BodyRadius(const Unit& unit);
};

}  // namespace Battle
