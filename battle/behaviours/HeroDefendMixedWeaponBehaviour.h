// The mixed-weapon hero: its first weapon while the magazine holds ammunition, then its second (the gun mount
// m_rotateRoot turned back to rest); it waits while an enemy is within alertRange1 and walks home after 5 s
// without one.
#pragma once

#include "battle/behaviours/DefenderBehaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"

namespace engine {
class ClipPlayer;
class Transform;
}  // namespace engine

namespace Battle {

class HeroDefendMixedWeaponBehaviour : public DefenderBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.HeroDefendMixedWeaponBehaviour";

    /// The first named-clip player on the unit's object or below it.
    engine::Ref<engine::ClipPlayer> anim;
    /// The turning gun mount (template); its local rotation at creation is its rest.
    engine::Ref<engine::Transform> m_rotateRoot;

    /// One frame of defence with the alert ranges.
    void DoSelf();

protected:
    void Awake_Behaviour() override;
    /// As the defending hero's, and the gun mount back to rest.
    void OnEnable_Behaviour() override;
    void Update_Behaviour() override;
    bool MoveToAttackPointAndAim() override;
    bool GoHome() override;

private:
    void RestMount();
    engine::Quaternion m_rest = engine::Quaternion::identity();
};

}  // namespace Battle
