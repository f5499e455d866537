// Tap-to-aim of the main tower: a finger tap on an enemy hands it to the main tower's first weapon, the aim
// state tells the scripts whether it is in reach, and the battle agent's events report the tap. In the first
// levels of the challenge mode it also reports, every frame, an enemy inside the tower's range for a hint.
#pragma once

#include <memory>

#include "battle/barrack/AimState.h"
#include "battle/units/UnitId.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
struct FingerTap;
}

namespace Battle {

class Unit;
class Weapon;

class AimTarget : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.AimTarget";

    /// The player's main tower, set by the scripts; its first weapon is the one aimed.
    engine::Ref<Unit> mainTower;
    /// The mask of the layer "Enemy", computed at creation (0 when the layer is missing).
    int layerMask = 0;
    AimState aimState = AimState::Null;
    /// The unit tapped last.
    std::shared_ptr<UnitId> target;
    /// The enemy reported by the challenge hint.
    std::shared_ptr<UnitId> inRangeTarget;
    /// Read and written through IsEnabled. Default false.
    bool isEnabled = false;

    bool IsEnabled() const { return isEnabled; }
    /// Without a main tower nothing happens (not even the value is kept). Otherwise the first weapon's
    /// autoFindTarget follows the value, false also clears the aim, and the value is kept. Taps are handled
    /// either way.
    void SetIsEnabled(bool value);
    /// target = unit and aimState = Null; then, with a main tower: no unit clears the first weapon's target,
    /// a unit sharing a tag with the weapon's targetTag becomes its target, and any other clears it and
    /// gives Forbid.
    void SetTarget(std::shared_ptr<UnitId> unit);

    /// The sphere cast of a tap: radius and reach in world units.
    static constexpr float kTapRadius = 1.5f;
    static constexpr float kTapDistance = 2000;
    /// A hit farther than this from the finger on the screen (pixels) is never picked.
    static constexpr float kPickBound = 1000;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnTap(const engine::FingerTap& tap);
    /// The main tower's first weapon; null without a main tower or when it has none (logged once).
    Weapon* FirstWeapon();
    /// The challenge hint: the first live enemy within range of this component, reported every frame.
    void HintEnemyInRange(float range);

    engine::EventToken m_tapToken = 0;
    bool m_loggedNoWeapon = false;
};

}  // namespace Battle
