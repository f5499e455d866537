// The friendly land mine: a registered unit of the Friend side that explodes when an enemy steps within its
// trigger range, or on its own after Common.DiLeiTime seconds, hurting every unit in its blast; a commander's
// mine also knocks the survivors away.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "battle/behaviours/BaseBehaviour.h"
#include "battle/units/UnitId.h"
#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class ClipPlayer;
}

namespace Battle {

class TimerNode;
class Unit;

class LandMineBehaviour : public BaseBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.LandMineBehaviour";

    /// Sound of the explosion (template value; may be empty).
    std::string fireSound;
    /// The mine's clip player, found among its descendants at creation; may be none.
    engine::Ref<engine::ClipPlayer> anim;
    /// Physics layers the blast hits (template value).
    engine::LayerMask layerMask;
    /// Blast radius.
    float exploseRange = 0;
    /// The enemy that set the mine off.
    std::shared_ptr<UnitId> target;
    /// The unit whose weapon laid the mine: the attacker of its hits.
    engine::Ref<Unit> landMineSource;
    /// Distance (horizontal) at which an enemy sets the mine off. Default 1.
    float triggerRange = 1;
    bool exploded = false;

    /// The proximity check of each fighting frame: the mine explodes when an enemy ground unit is within
    /// triggerRange. Always true.
    bool DoSelf();

protected:
    void Awake_Behaviour() override;
    /// A new life: no target, not exploded, and the self-destruct count starts again.
    void OnEnable_Behaviour() override;
    void Disable_Behaviour() override;
    void Update_Behaviour() override;

private:
    /// At most once per life; later calls do nothing.
    void Explode();
    void StartSelfDestruct();
    void StopSelfDestruct();

    std::shared_ptr<TimerNode> m_selfDestruct;
    // Counts the object's lives (enables), so a self-destruct call left from an earlier life does nothing.
    uint32_t m_life = 0;
};

}  // namespace Battle
