// Script view of 2D physics: bodies, colliders, hit records and the Physics2D statics.
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/script/Bind.h"
#include "engine/script/EngineTypes.h"

// A specialisation has to be declared before anything instantiates the trait for its type, so this
// one stands above the registrations that use the material.
template <>
struct engine::script::IsScriptValue<engine::PhysicsMaterial2D> : std::true_type {};
// The same rule holds for hits. A hit carries a collider handle, not component pointers, which is
// why its components are looked up when asked for.
template <>
struct engine::script::IsScriptValue<engine::RaycastHit2D> : std::true_type {};

namespace engine {

namespace {
// Default cast distance, meaning no limit. A hit's fraction is meaningful only for a finite
// length, so scripts that want it must pass a distance.
constexpr float kInf = std::numeric_limits<float>::infinity();
}

// Enums are registered first, then the value types, the components with Collider2D ahead of the
// shapes derived from it, and last the statics. Entries made from a member pointer pass no name,
// while those made from a lambda, which has none to offer, give theirs as a string. Entries with a
// getter alone cannot be assigned from script.
void RegisterPhysics2DTypes(script::TypeRegistry& reg) {
    using namespace script;

    // C++ enumerators carry no names at run time, so each is spelled out; a new body type needs
    // its line here to be reachable by name.
    Enum<RigidbodyType2D>(reg, "RigidbodyType2D")
        .Value("Dynamic", RigidbodyType2D::Dynamic)
        .Value("Kinematic", RigidbodyType2D::Kinematic)
        .Value("Static", RigidbodyType2D::Static);
    Enum<CollisionDetectionMode2D>(reg, "CollisionDetectionMode2D")
        .Value("Discrete", CollisionDetectionMode2D::Discrete)
        .Value("Continuous", CollisionDetectionMode2D::Continuous);
    Enum<ForceMode2D>(reg, "ForceMode2D")
        .Value("Force", ForceMode2D::Force)
        .Value("Impulse", ForceMode2D::Impulse);

    // Without arguments the struct's own defaults apply; with two, friction comes first and
    // bounciness second.
    Class<PhysicsMaterial2D>(reg, "PhysicsMaterial2D")
        .Constructor<[] { return PhysicsMaterial2D(); }>()
        .Constructor<[](float f, float b) {
            return PhysicsMaterial2D{f, b};
        }>()
        .Field<&PhysicsMaterial2D::friction>()
        .Field<&PhysicsMaterial2D::bounciness>();

    // The collider handle and the owner id are not registered, so scripts reach what was hit
    // through the three properties. Each read resolves the component again, so a hit kept after
    // its collider is destroyed gives nil rather than a dead object.
    Class<RaycastHit2D>(reg, "RaycastHit2D")
        .Field<&RaycastHit2D::point>(kScript | kDebug)
        .Field<&RaycastHit2D::normal>(kScript | kDebug)
        .Field<&RaycastHit2D::distance>(kScript | kDebug)
        .Field<&RaycastHit2D::fraction>(kScript | kDebug)
        .Field<&RaycastHit2D::layer>(kScript | kDebug)
        .Property<[](const RaycastHit2D& h) { return h.collider(); }>("collider", kScript | kDebug)
        .Property<[](const RaycastHit2D& h) { return h.transform(); }>("transform", kScript | kDebug)
        .Property<[](const RaycastHit2D& h) { return h.rigidbody(); }>("rigidbody", kScript | kDebug);

    // bodyType and isKinematic write the same setting. A static body reads isKinematic as false,
    // yet assigning false to it makes it dynamic, since the setter knows only those two types.
    // position and rotation have no setter: a script moves the object's transform and PushPose
    // carries that to the body. AddForce without a mode acts as a force over the next step, not as
    // an impulse.
    Class<Rigidbody2D, Behaviour>(reg, "Rigidbody2D")
        .Property<&Rigidbody2D::bodyType, &Rigidbody2D::SetBodyType>()
        .Property<&Rigidbody2D::isKinematic, &Rigidbody2D::SetIsKinematic>()
        .Property<&Rigidbody2D::velocity, &Rigidbody2D::SetVelocity>()
        .Property<&Rigidbody2D::angularVelocity, &Rigidbody2D::SetAngularVelocity>()
        .Property<&Rigidbody2D::gravityScale, &Rigidbody2D::SetGravityScale>()
        .Property<&Rigidbody2D::mass, &Rigidbody2D::SetMass>()
        .Property<&Rigidbody2D::drag, &Rigidbody2D::SetDrag>()
        .Property<&Rigidbody2D::angularDrag, &Rigidbody2D::SetAngularDrag>()
        .Property<&Rigidbody2D::freezeRotation, &Rigidbody2D::SetFreezeRotation>()
        .Property<&Rigidbody2D::collisionDetectionMode, &Rigidbody2D::SetCollisionDetectionMode>()
        .Property<&Rigidbody2D::position>(kScript | kDebug)
        .Property<&Rigidbody2D::rotation>(kScript | kDebug)
        .Method<&Rigidbody2D::AddForce>(Defaults(ForceMode2D::Force));

    // density matters only when the body's mass is 0 or less; with the default mass of 1 the
    // colliders do not change it.
    Class<Collider2D, Behaviour>(reg, "Collider2D")
        .Property<&Collider2D::isTrigger, &Collider2D::SetIsTrigger>()
        .Property<&Collider2D::offset, &Collider2D::SetOffset>()
        .Property<&Collider2D::sharedMaterial, &Collider2D::SetSharedMaterial>()
        .Property<&Collider2D::density, &Collider2D::SetDensity>()
        .Property<&Collider2D::attachedRigidbody>(kScript | kDebug);
    Class<CircleCollider2D, Collider2D>(reg, "CircleCollider2D")
        .Property<&CircleCollider2D::radius, &CircleCollider2D::SetRadius>();
    Class<BoxCollider2D, Collider2D>(reg, "BoxCollider2D")
        .Property<&BoxCollider2D::size, &BoxCollider2D::SetSize>();
    // The getter lambda returns by value, so a script that edits the list it read must assign it
    // back to change the collider. Assigning points and calling SetPoints do the same thing; both
    // take the list by value and move it on.
    Class<EdgeCollider2D, Collider2D>(reg, "EdgeCollider2D")
        .Property<[](const EdgeCollider2D& e) { return e.points(); },
                  [](EdgeCollider2D& e, std::vector<Vector2> p) { e.SetPoints(std::move(p)); }>("points")
        .Property<&EdgeCollider2D::pointCount>(kScript | kDebug)
        .Method<[](EdgeCollider2D& e, std::vector<Vector2> p) { e.SetPoints(std::move(p)); }>("SetPoints");

    // Defaults fill the trailing parameters. IgnoreLayerCollision(8, 9) therefore stops contacts
    // between the two layers, and passing false as the third argument allows them again. For the
    // casts, infinity goes to the distance and the default layers to the mask, so a script that
    // wants its own mask has to give a distance too.
    Static(reg, "Physics2D")
        .StaticProperty<&Physics2D::gravity, &Physics2D::SetGravity>()
        .StaticProperty<&Physics2D::queriesHitTriggers, &Physics2D::SetQueriesHitTriggers>()
        .StaticProperty<&Physics2D::DefaultRaycastLayers>()
        .StaticProperty<&Physics2D::AllLayers>()
        .StaticMethod<&Physics2D::IgnoreLayerCollision>(Defaults(true))
        .StaticMethod<&Physics2D::GetIgnoreLayerCollision>()
        // Raycast(origin, direction [, distance [, layerMask]]) -> hit (its collider is nil on a miss)
        .StaticMethod<&Physics2D::Raycast>(Defaults(kInf, Physics2D::DefaultRaycastLayers))
        .StaticMethod<&Physics2D::RaycastAll>(Defaults(kInf, Physics2D::DefaultRaycastLayers));
}

}  // namespace engine
