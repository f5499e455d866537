// A tower that collapses into a ruin when it dies: the ruin under the tower's parent takes the intact model's
// place and sinks, or the tower plays its own death effect and leaves the ruin a little later. The ruin root
// stays in the battle (the registry's deadTowers) until the friends are cleared.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "battle/visuals/Dead.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace Battle {

class TowerRuinLife;
class UnitId;

class TowerDead : public Dead {
public:
    static constexpr const char* kTypeName = "Battle.TowerDead";

    /// Play the tower's own death effect instead of the ruin swap.
    bool UseSelfDeadEffect = false;
    /// Seconds (battle timer) before the own-effect death leaves its ruin. Default 3.
    float DelayTime = 3;
    /// The own death effect; empty spawns nothing.
    std::string EffectName;
    /// The collapse effect of the ruin swap; "towerdie1" when empty.
    std::string AppointEffect;
    /// The tower's root object, which stays as the ruin and is what the registry returns when it clears the
    /// tower.
    engine::Ref<engine::GameObject> root;

    /// The collapse (or, with UseSelfDeadEffect, the own-effect death). Called by the registry when it
    /// removes the tower, and by the scripts.
    void DoDead() override;

    /// The collapse effect used when AppointEffect is empty.
    static constexpr const char* kDefaultEffect = "towerdie1";
    /// The battle sound of every tower death.
    static constexpr const char* kSound = "tower_destroy";
    /// Seconds the tower's parent (and the own effect) take to sink to height 0.
    static constexpr float kSinkSeconds = 2;

private:
    void Collapse();
    void OwnEffectDeath();
    /// The own-effect death's end step: the tower goes, its parent sinks, the ruin is listed.
    void LeaveRuin();
    void ListRuin();
    /// The object that marks the ruin's lives (root, else the parent, else the tower itself).
    engine::GameObject* Anchor();
    /// The life marker on the anchor, made on first use; it puts the tower back together when the ruin
    /// leaves the battle, so a recycled tower comes back whole.
    TowerRuinLife* Life();

    /// What a delayed step of this death holds: the step does nothing once the component is gone, the unit
    /// carries another handle (it was registered again), or the ruin has left the battle since.
    struct Ticket {
        engine::Ref<TowerDead> self;
        std::shared_ptr<UnitId> handle;
        engine::Ref<TowerRuinLife> life;
        uint32_t lifeCount = 0;
        TowerDead* Valid() const;
    };
    Ticket TakeTicket();
};

}  // namespace Battle
