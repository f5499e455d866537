// The hero's impact shell: a lob that deals the hero's skill damage and leaves a stun field where it lands,
// pulsing every 0.5 s while the field lasts; a commander's field also strikes one unit inside with lightning
// at each pulse. Its hits carry no on-hit effects.
#pragma once

#include "battle/weapons/ParabolaWeapon.h"

namespace Battle {

class HeroAttr;

class ParabolaWeaponImpact : public ParabolaWeapon {
public:
    static constexpr const char* kTypeName = "Battle.ParabolaWeaponImpact";

    /// Factor of the commander lightning's damage on the skill damage (set by the scripts).
    float damageRate = 0;
    /// The host's hero attributes, taken at creation: skill2Args[0] is the skill damage.
    engine::Ref<HeroAttr> heroAttr;

    /// Seconds between pulses of the field, and the stun each pulse gives.
    static constexpr float kPulseInterval = 0.5f;
    static constexpr float kPulseStun = 0.7f;
    /// Pool name of the lightning of a commander's field.
    static constexpr const char* kLightning = "lightninghit1";

    /// The hero's skill damage (no attack factor) on a live unit.
    void DamageTarget(const std::shared_ptr<UnitId>& unit) override;
    using RangeWeapon::OnBulletHit;
    /// The ranged hit's damage, impact, shake and sound, without on-hit effects; the regular impact, when the
    /// pool hands it out, lasts weaponAttr.stunDuration and starts the stun field there.
    void OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                     Projectile* projectile) override;
    /// One pulse of the field with `time` seconds left: nothing once time − 0.5 is not above 0; otherwise a
    /// 0.7 s stun on each live unit inside that is not a boss, the commander's lightning on one unit drawn at
    /// random, and the next pulse 0.5 s later on the battle timer.
    void Stun(engine::Vector3 center, float time);

    enum : uint32_t { kWarnNoSkillDamage = 1u << 16, kWarnNoTimer = 1u << 17 };

protected:
    /// The ranged creation step, then the host's HeroAttr.
    void Awake() override;

private:
    /// skill2Args[0], or none (written once) when the host has no hero attributes or an empty list.
    const float* SkillDamage();
};

}  // namespace Battle
