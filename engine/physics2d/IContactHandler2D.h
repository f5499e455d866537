// Contact callbacks of the 2D colliders. A behaviour that wants them derives from IContactHandler2D as well
// as from Behaviour; the 2D physics system calls the handlers on the collider's object (and on its body's
// object when that is another) after the fixed step, in the order the contacts happened.
#pragma once

#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

/// One collision as seen from one side. Handles read null once their object is destroyed.
struct Collision2D {
    Ref<Collider2D> collider;       ///< the other collider
    Ref<Collider2D> otherCollider;  ///< this side's collider
    Ref<Rigidbody2D> rigidbody;     ///< the other collider's body, null for a static collider
    Vector2 point;                  ///< where they touched (enter only)
    Vector2 normal;                 ///< from the other collider toward this one (enter only)
    Vector2 relativeVelocity;       ///< the other's velocity minus this one's, at the contact's start
};

class IContactHandler2D {
public:
    virtual ~IContactHandler2D() = default;
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    /// Also when either collider was disabled, deactivated or destroyed.
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
    virtual void OnTriggerEnter2D(const Ref<Collider2D>& /*other*/) {}
    virtual void OnTriggerExit2D(const Ref<Collider2D>& /*other*/) {}
};

}  // namespace engine
