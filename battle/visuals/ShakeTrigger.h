// Starts a camera shake at an impact point (a stomp, a heavy shell landing).
#pragma once

#include "engine/anim/CameraShake.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"

namespace Battle {

class ShakeTrigger : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.ShakeTrigger";

    /// The bounce shake to start (template value).
    engine::BounceShakeParams shakeParams;

    /// Hands a bounce shake with sourcePosition as its source to the camera shakers; its strength falls off
    /// with each camera's distance from the source.
    void Stomp(engine::Vector3 sourcePosition);
};

}  // namespace Battle
