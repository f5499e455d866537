// Hero 8's hand turrets: one beam weapon owns the numbers, the beam time and the reload, and drives the first
// weaponCount of its hands every frame; each hand picks its own target in a cone before it, turns its gun
// and burns it, its hits going through this weapon's hit handling.
#pragma once

#include <vector>

#include "battle/weapons/RayWeapon.h"

namespace weapons {
class Hero8HandWeapon;
}

namespace Battle {

class Hero8AllHandWeaponAttr;

class Hero8AllHandWeapon : public RayWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Hero8AllHandWeapon";

    /// The hands, in order; the first weaponCount of them work (template).
    std::vector<engine::Ref<weapons::Hero8HandWeapon>> weapons;

    /// The numbers as the hands' own kind, or null.
    Hero8AllHandWeaponAttr* handAttr() const;
    /// How many hands work: weaponCount, held to the hands there are.
    size_t WorkingHands() const;

    /// Not passive and beam time left: the hands carry their own muzzles.
    bool IsStateValid() override;
    /// The fire sound, and each working hand starts afresh.
    void StartFire() override;
    /// Each working hand's frame, then the beam time spent (the reload and the end when it runs out).
    void Fire() override;
    /// Every hand, working or not, stops and turns its gun back.
    void StopFire() override;

protected:
    void Awake() override;
    /// The base enable without the ray weapon's own beam: the hands keep theirs.
    void OnEnable() override;
};

}  // namespace Battle
