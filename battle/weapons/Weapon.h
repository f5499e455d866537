// The base of every weapon of a battle unit: a component on a child of the unit, with its numbers in a
// sibling WeaponAttr and the unit's in its Attr. Unit behaviours drive it; the battle core reads and writes
// the members below.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/units/BattleEnums.h"
#include "battle/units/UnitId.h"
#include "battle/weapons/WeaponTriggerType.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class ClipPlayer;
}

namespace Battle {

class Attr;
class Unit;
class WeaponAttr;

class Weapon : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.Weapon";

    /// The current target; a handle that reads as dead counts as no target.
    std::shared_ptr<UnitId> target;
    /// A target must carry at least one of these tags (template).
    UnitTag targetTag = UnitTag::None;
    /// The side searched for targets, the other side of the unit; written at registration.
    UnitTeam targetTeam = UnitTeam::None;
    TargetRule targetRule = TargetRule::None;
    WeaponTriggerType triggerType = WeaponTriggerType::Cd;
    /// Clip played when firing ends.
    std::string standAnimName = "stand";
    /// The owning unit: the one found among the parents at creation, unless set before.
    engine::Ref<Unit> host;
    /// The owner's numbers, set by the unit at its set-up.
    engine::Ref<Attr> attr;
    /// The weapon's own numbers, set by the unit when the weapon's object has them.
    engine::Ref<WeaponAttr> weaponAttr;
    /// While set, the weapon may search a new target itself. Default true.
    bool autoFindTarget = true;
    /// A firing is under way.
    bool isFiring = false;
    /// Every named-clip player on the host's object and its descendants, inactive ones included.
    std::vector<engine::Ref<engine::ClipPlayer>> anim;
    /// The aim seed, 0 to 9999.
    int seed = 0;
    /// Game time at which the seed was last drawn.
    float lastSetSeed = 0;

    /// Ends the fire state: isFiring off, and each existing player tries its stand clip.
    virtual void StopFire();
    /// The aim seed, drawn again in [0, 10000) once at least 2 s of game time have passed since the last
    /// draw; a weapon therefore keeps aiming at one spot of a boss for 2 s at a time.
    virtual int GetSeed();

    /// Seconds of game time a seed is kept.
    static constexpr float kSeedInterval = 2.f;

protected:
    void Awake() override;
};

}  // namespace Battle
