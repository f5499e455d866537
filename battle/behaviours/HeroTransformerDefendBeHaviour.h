// The transforming hero: a walking robot that defends with its first weapon, and on a timer a standing turret
// that fires its second weapon at whatever it can reach; its third, the heat weapon, fires on its own in
// either form. Each switch plays a transformation clip during which the hero stands still; the clip counts
// toward the new form's time.
#pragma once

#include <optional>
#include <vector>

#include "battle/behaviours/DefenderBehaviour.h"
#include "engine/core/Object.h"

namespace engine {
class ClipPlayer;
class Transform;
}  // namespace engine

namespace Battle {

class HeroTransformerDefendBeHaviour : public DefenderBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.HeroTransformerDefendBeHaviour";

    /// Every named-clip player on the unit's object or below it, inactive ones included.
    std::vector<engine::Ref<engine::ClipPlayer>> anim;
    /// "Character/Rotate" below the unit's second child, found when enabled: the turning upper body, set
    /// level at each switch.
    engine::Ref<engine::Transform> rotate;
    /// A transformation clip plays.
    bool isTransforming = false;
    /// Turret form (else robot form).
    bool isTurretMode = false;
    /// Seconds in robot form before turning into a turret. Default 30.
    float robotDuration = 30;
    /// Seconds in turret form: the second of HeroAttr.skill1Args, read once it is there and then kept.
    std::optional<float> turretDuration;
    /// Seconds in the current form; seconds without a usable robot weapon.
    float time = 0;
    /// Host weapons 0, 1 and 2, taken at creation.
    engine::Ref<Weapon> robotWeapon;
    engine::Ref<Weapon> turretWeapon;
    engine::Ref<Weapon> heatWeapon;

    /// The robot's first stint in the quick-start modes: it starts at this many seconds of robotDuration.
    static constexpr float kQuickStartTime = 22;
    /// Seconds without a usable robot weapon before the robot walks home (strictly more).
    static constexpr float kHomeAfter = 5;

    /// Reads the turret duration from the hero's skill arguments while it has none.
    void SetTurretDuration();
    void ToTurret();
    void ToRobot();

protected:
    void Awake_Behaviour() override;
    void OnEnable_Behaviour() override;
    /// Knock-back and the stun test (no pull, no forced stop), then the form's step.
    void Update_Behaviour() override;
    bool MoveToAttackPointAndAim() override;
    bool GoHome() override;

private:
    void Transform(bool toTurret);
    void SetRotateLevel();
    void WorkHeatWeapon();
    /// The current weapon of the form: fire it, drop it once unusable, or approach (or aim) and start it.
    void WorkCurrent(float r1, float r2);

    enum : uint32_t { kWarnNoRotate = 1u << 8, kWarnWeapons = 1u << 9 };
};

}  // namespace Battle
