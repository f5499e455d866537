// Trigger callbacks of the 3D colliders. A behaviour that wants them derives from ITriggerHandler as well as
// from Behaviour; the physics system calls every handler on both objects of a pair after the fixed step.
#pragma once

#include "engine/core/Object.h"

namespace engine {

class Collider;

class ITriggerHandler {
public:
    virtual ~ITriggerHandler() = default;
    /// `other` began touching a collider of this object (one of them is a trigger). The handle reads null
    /// when the other collider was destroyed by an earlier callback.
    virtual void OnTriggerEnter(const Ref<Collider>& /*other*/) {}
    /// `other` stopped touching: moved away, disabled, deactivated or destroyed (then it reads null).
    virtual void OnTriggerExit(const Ref<Collider>& /*other*/) {}
};

}  // namespace engine
