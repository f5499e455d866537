// The defended tower's temporary shield: it lapses 10 s of game time after it was last set.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace Battle {

class WallShield : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.WallShield";

    /// Seconds of game time a positive set keeps the shield.
    static constexpr float kLifetime = 10.f;

    /// The wall shield's points.
    float value = 0;
    /// The game time at which it lapses.
    float t = 0;
    /// The descendant named "shield".
    engine::Ref<engine::GameObject> shieldGo;

    /// value = max(0, v). A positive value shows the visual, enables the component and starts the 10 s anew;
    /// otherwise the visual hides and the component is disabled.
    void SetShield(float v);

protected:
    void Awake() override;
    /// Once the game time is past t: disabled, value 0, visual hidden.
    void Update() override;
    void OnDisable() override;

private:
    void ShowVisual(bool show);
};

}  // namespace Battle
