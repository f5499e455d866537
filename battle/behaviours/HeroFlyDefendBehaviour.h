// The flying hero: it defends from the air at DefendAttr.flyHeight, flying by its transform at flySpeed (no
// agent, no knock-back, no pull), takes the first usable weapon, keeps it after its firing ended, has no
// passive follow-up, and flies home after 5 s without enemies.
#pragma once

#include "battle/behaviours/DefenderBehaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class ClipPlayer;
}

namespace Battle {

class Unit;

class HeroFlyDefendBehaviour : public DefenderBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.HeroFlyDefendBehaviour";

    /// The first named-clip player on the unit's object or below it.
    engine::Ref<engine::ClipPlayer> anim;
    /// The hero's unit, cached at creation.
    engine::Ref<Unit> host;

    /// 0 in the hero editor, else DefendAttr.flyHeight (0 without one).
    float FlyHeight() const;
    /// One frame of defence with the alert ranges.
    void DoSelf();

protected:
    void Awake_Behaviour() override;
    void OnEnable_Behaviour() override;
    /// The stun test (no forced stop), then DoSelf.
    void Update_Behaviour() override;
    bool MoveToAttackPointAndAim() override;
    /// Answers whether the hero is home.
    bool GoHome() override;

private:
    /// One frame of flight toward `goal` at flySpeed, facing it at the hero's own height.
    void FlyToward(engine::Vector3 goal);
    float FlySpeed() const;
};

}  // namespace Battle
