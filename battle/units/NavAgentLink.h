// The navigation-mesh agent of a unit as the battle core drives it: its speed and radius. Attribute and
// weapon code reach the agent only through this component, so the agent component of the engine plugs in
// behind it in one place.
#pragma once

#include "engine/core/Behaviour.h"

namespace Battle {

class NavAgentLink : public engine::Behaviour {
public:
    /// Units per second.
    virtual float speed() const = 0;
    virtual void SetSpeed(float unitsPerSecond) = 0;
    /// The agent's body radius.
    virtual float radius() const = 0;
};

}  // namespace Battle
