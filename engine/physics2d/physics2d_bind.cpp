// Script view of 2D physics: bodies, colliders, hit records and the Physics2D statics.
#include <limits>
#include <optional>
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

template <>
struct engine::script::IsScriptValue<engine::PhysicsMaterial2D> : std::true_type {};
template <>
struct engine::script::IsScriptValue<engine::RaycastHit2D> : std::true_type {};

namespace engine {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
}

void RegisterPhysics2DTypes(script::TypeRegistry& reg) {
    using namespace script;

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

    Class<PhysicsMaterial2D>(reg, "PhysicsMaterial2D")
        .Constructor<[] { return PhysicsMaterial2D(); }>()
        .Constructor<[](float f, float b) {
            return PhysicsMaterial2D{f, b};
        }>()
        .Field<&PhysicsMaterial2D::friction>("friction")
        .Field<&PhysicsMaterial2D::bounciness>("bounciness");

    Class<RaycastHit2D>(reg, "RaycastHit2D")
        .Field<&RaycastHit2D::point>("point", kScript | kDebug)
        .Field<&RaycastHit2D::normal>("normal", kScript | kDebug)
        .Field<&RaycastHit2D::distance>("distance", kScript | kDebug)
        .Field<&RaycastHit2D::fraction>("fraction", kScript | kDebug)
        .Field<&RaycastHit2D::layer>("layer", kScript | kDebug)
        .Property<[](const RaycastHit2D& h) { return h.collider(); }>("collider", kScript | kDebug)
        .Property<[](const RaycastHit2D& h) { return h.transform(); }>("transform", kScript | kDebug)
        .Property<[](const RaycastHit2D& h) { return h.rigidbody(); }>("rigidbody", kScript | kDebug);

    Class<Rigidbody2D, Behaviour>(reg, "Rigidbody2D")
        .Property<&Rigidbody2D::bodyType, &Rigidbody2D::SetBodyType>("bodyType")
        .Property<&Rigidbody2D::isKinematic, &Rigidbody2D::SetIsKinematic>("isKinematic")
        .Property<&Rigidbody2D::velocity, &Rigidbody2D::SetVelocity>("velocity")
        .Property<&Rigidbody2D::angularVelocity, &Rigidbody2D::SetAngularVelocity>("angularVelocity")
        .Property<&Rigidbody2D::gravityScale, &Rigidbody2D::SetGravityScale>("gravityScale")
        .Property<&Rigidbody2D::mass, &Rigidbody2D::SetMass>("mass")
        .Property<&Rigidbody2D::drag, &Rigidbody2D::SetDrag>("drag")
        .Property<&Rigidbody2D::angularDrag, &Rigidbody2D::SetAngularDrag>("angularDrag")
        .Property<&Rigidbody2D::freezeRotation, &Rigidbody2D::SetFreezeRotation>("freezeRotation")
        .Property<&Rigidbody2D::collisionDetectionMode, &Rigidbody2D::SetCollisionDetectionMode>(
            "collisionDetectionMode")
        .Property<&Rigidbody2D::position>("position", kScript | kDebug)
        .Property<&Rigidbody2D::rotation>("rotation", kScript | kDebug)
        .Method<[](Rigidbody2D& b, Vector2 f, std::optional<ForceMode2D> m) {
            b.AddForce(f, m.value_or(ForceMode2D::Force));
        }>("AddForce");

    Class<Collider2D, Behaviour>(reg, "Collider2D")
        .Property<&Collider2D::isTrigger, &Collider2D::SetIsTrigger>("isTrigger")
        .Property<&Collider2D::offset, &Collider2D::SetOffset>("offset")
        .Property<&Collider2D::sharedMaterial, &Collider2D::SetSharedMaterial>("sharedMaterial")
        .Property<&Collider2D::density, &Collider2D::SetDensity>("density")
        .Property<&Collider2D::attachedRigidbody>("attachedRigidbody", kScript | kDebug);
    Class<CircleCollider2D, Collider2D>(reg, "CircleCollider2D")
        .Property<&CircleCollider2D::radius, &CircleCollider2D::SetRadius>("radius");
    Class<BoxCollider2D, Collider2D>(reg, "BoxCollider2D")
        .Property<&BoxCollider2D::size, &BoxCollider2D::SetSize>("size");
    Class<EdgeCollider2D, Collider2D>(reg, "EdgeCollider2D")
        .Property<[](const EdgeCollider2D& e) { return e.points(); },
                  [](EdgeCollider2D& e, std::vector<Vector2> p) { e.SetPoints(std::move(p)); }>("points")
        .Property<&EdgeCollider2D::pointCount>("pointCount", kScript | kDebug)
        .Method<[](EdgeCollider2D& e, std::vector<Vector2> p) { e.SetPoints(std::move(p)); }>("SetPoints");

    Static(reg, "Physics2D")
        .StaticProperty<&Physics2D::gravity, &Physics2D::SetGravity>("gravity")
        .StaticProperty<&Physics2D::queriesHitTriggers, &Physics2D::SetQueriesHitTriggers>(
            "queriesHitTriggers")
        .StaticProperty<[] { return Physics2D::DefaultRaycastLayers; }>("DefaultRaycastLayers")
        .StaticProperty<[] { return Physics2D::AllLayers; }>("AllLayers")
        .StaticMethod<[](int64_t a, int64_t b, std::optional<bool> ignore) {
            Physics2D::IgnoreLayerCollision(int(a), int(b), ignore.value_or(true));
        }>("IgnoreLayerCollision")
        .StaticMethod<[](int64_t a, int64_t b) {
            return Physics2D::GetIgnoreLayerCollision(int(a), int(b));
        }>("GetIgnoreLayerCollision")
        // Raycast(origin, direction [, distance [, layerMask]]) -> hit (its collider is nil on a miss)
        .StaticMethod<[](Vector2 o, Vector2 d, std::optional<float> dist, std::optional<int64_t> mask) {
            return Physics2D::Raycast(o, d, dist.value_or(kInf),
                                      mask ? int(*mask) : Physics2D::DefaultRaycastLayers);
        }>("Raycast")
        .StaticMethod<[](Vector2 o, Vector2 d, std::optional<float> dist, std::optional<int64_t> mask) {
            return Physics2D::RaycastAll(o, d, dist.value_or(kInf),
                                         mask ? int(*mask) : Physics2D::DefaultRaycastLayers);
        }>("RaycastAll");
}

}  // namespace engine
