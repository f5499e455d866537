// Script view of 3D collision: the layer table, the colliders, hit records and the Physics statics.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsScriptValues.h"
#include "engine/physics/SphereCollider.h"
#include "engine/script/Bind.h"
#include "engine/script/EngineTypes.h"

namespace engine {

// Fills `reg` with the script names of the 3D collision types. Several C++ callables may share one
// script name, as GetMask and Raycast do, and they differ only in their parameters.
void RegisterPhysicsTypes(script::TypeRegistry& reg) {
    using namespace script;

    // UseGlobal leaves the choice to Physics.queriesHitTriggers; it is also the default bound for
    // the queries below.
    Enum<QueryTriggerInteraction>(reg, "QueryTriggerInteraction")
        .Value("UseGlobal", QueryTriggerInteraction::UseGlobal)
        .Value("Ignore", QueryTriggerInteraction::Ignore)
        .Value("Collide", QueryTriggerInteraction::Collide);

    // GetMask is bound four times: for a list of names, and for one, two or three separate names.
    // The list form builds its mask itself, while the fixed forms pass a braced list to
    // LayerMask::GetMask.
    Static(reg, "LayerMask")
        .StaticMethod<[](std::string_view n) { return LayerMask::NameToLayer(n); }>("NameToLayer")
        .StaticMethod<[](int64_t layer) { return LayerMask::LayerToName(int(layer)); }>("LayerToName")
        .StaticMethod<[](std::vector<std::string> names) {
            // Unsigned, so that shifting a bit into position 31 is well defined. A name whose
            // layer comes back negative adds nothing, a repeated name sets the same bit again, and
            // an empty list gives 0. Layers 2 and 5 give 4 | 32 = 36.
            unsigned mask = 0;
            for (const std::string& n : names)
                if (int l = LayerMask::NameToLayer(n); l >= 0) mask |= 1u << l;
            // The 32 bits are kept as they are, so a mask that includes layer 31 reaches the
            // script as a negative number.
            return int(mask);
        }>("GetMask")
        .StaticMethod<[](std::string_view a) { return LayerMask::GetMask({a}); }>("GetMask")
        .StaticMethod<[](std::string_view a, std::string_view b) {
            return LayerMask::GetMask({a, b});
        }>("GetMask")
        .StaticMethod<[](std::string_view a, std::string_view b, std::string_view c) {
            return LayerMask::GetMask({a, b, c});
        }>("GetMask");

    // Only center and extents can be written; size, min and max have a getter and no setter.
    // Scripts hold a copy, so changing a Bounds read from a collider does not move that collider.
    Class<Bounds>(reg, "Bounds")
        .Constructor<[](Vector3 c, Vector3 size) { return Bounds(c, size); }>()
        .Field<&Bounds::center>()
        .Field<&Bounds::extents>()
        .Property<&Bounds::size>(kScript | kDebug)
        .Property<&Bounds::min>(kScript | kDebug)
        .Property<&Bounds::max>(kScript | kDebug)
        .Method<[](const Bounds& b, Vector3 p) { return b.Contains(p); }>("Contains");

    // The last three entries call their accessor on each read, whereas point, normal and distance
    // are plain stored data.
    Class<RaycastHit>(reg, "RaycastHit")
        .Field<&RaycastHit::point>(kScript | kDebug)
        .Field<&RaycastHit::normal>(kScript | kDebug)
        .Field<&RaycastHit::distance>(kScript | kDebug)
        .Property<[](const RaycastHit& h) { return h.collider(); }>("collider", kScript | kDebug)
        .Property<[](const RaycastHit& h) { return h.transform(); }>("transform", kScript | kDebug)
        .Property<[](const RaycastHit& h) { return h.gameObject(); }>("gameObject", kScript | kDebug);

    // isTrigger and bounds are bound once here, and the three shapes below name Collider as their
    // base. bounds has no setter.
    Class<Collider, Behaviour>(reg, "Collider")
        .Property<&Collider::isTrigger, &Collider::SetIsTrigger>()
        .Property<&Collider::bounds>(kScript | kDebug);
    Class<BoxCollider, Collider>(reg, "BoxCollider")
        .Property<&BoxCollider::center, &BoxCollider::SetCenter>()
        .Property<&BoxCollider::size, &BoxCollider::SetSize>();
    // Writes must go through the setters: they call ShapeChanged after storing, which binding the
    // bare members would skip.
    Class<SphereCollider, Collider>(reg, "SphereCollider")
        .Property<&SphereCollider::center, &SphereCollider::SetCenter>()
        .Property<&SphereCollider::radius, &SphereCollider::SetRadius>();
    // The direction setter takes the script's 64-bit integer and narrows it to the int that
    // SetDirection expects.
    Class<CapsuleCollider, Collider>(reg, "CapsuleCollider")
        .Property<&CapsuleCollider::center, &CapsuleCollider::SetCenter>()
        .Property<&CapsuleCollider::radius, &CapsuleCollider::SetRadius>()
        .Property<&CapsuleCollider::height, &CapsuleCollider::SetHeight>()
        .Property<&CapsuleCollider::direction,
                  [](CapsuleCollider& c, int64_t d) { c.SetDirection(int(d)); }>();

    // The tail of every cast: maxDistance, layerMask, qti.
    const auto cast =
        Defaults(Physics::kInfinity, Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal);
    // Defaults fill parameters from the end, so each list must match the tail of its function in
    // order and type. `cast` fits the ray and sphere casts; BoxCastAll has an orientation before
    // maxDistance and needs four values, and the overlaps have no distance and start from
    // AllLayers. Raycast(o, d, 10) thus runs with distance 10, DefaultRaycastLayers and UseGlobal.
    Static(reg, "Physics")
        .StaticProperty<&Physics::DefaultRaycastLayers>()
        .StaticProperty<&Physics::AllLayers>()
        .StaticProperty<&Physics::IgnoreRaycastLayer>()
        .StaticProperty<&Physics::queriesHitTriggers, &Physics::SetQueriesHitTriggers>()
        .StaticProperty<&Physics::autoSyncTransforms, &Physics::SetAutoSyncTransforms>()
        .StaticMethod<&Physics::SyncTransforms>()
        .StaticMethod<&Physics::IgnoreLayerCollision>(Defaults(true))
        .StaticMethod<&Physics::GetIgnoreLayerCollision>()
        // Raycast(origin, direction [, maxDistance [, layerMask [, qti]]]) -> hit?, hit
        .StaticMethod<[](Vector3 o, Vector3 d, Out<RaycastHit>& hit, float dist, int mask,
                         QueryTriggerInteraction q) {
            // The record is written into the Out parameter, which the script gets as a second
            // result after the bool.
            return Physics::Raycast(o, d, hit.value, dist, mask, q);
        }>("Raycast", cast)
        // Raycast(ray [, maxDistance [, layerMask [, qti]]]) -> hit?, hit
        .StaticMethod<[](const Ray& ray, Out<RaycastHit>& hit, float dist, int mask,
                         QueryTriggerInteraction q) {
            // Passing hit.value selects the C++ overload that fills a record, not the one that
            // only answers whether something was hit.
            return Physics::Raycast(ray, hit.value, dist, mask, q);
        }>("Raycast", cast)
        .StaticMethod<[](Vector3 o, Vector3 d, float dist, int mask, QueryTriggerInteraction q) {
            // The C++ side has only a Ray form of RaycastAll, so origin and direction are packed
            // into one here.
            return Physics::RaycastAll(Ray(o, d), dist, mask, q);
        }>("RaycastAll", cast)
        .StaticMethod<&Physics::RaycastAll>(cast)
        .StaticMethod<&Physics::SphereCastAll>(cast)
        .StaticMethod<&Physics::BoxCastAll>(Defaults(Quaternion::identity(), Physics::kInfinity,
                                                     Physics::DefaultRaycastLayers,
                                                     QueryTriggerInteraction::UseGlobal))
        .StaticMethod<&Physics::OverlapSphere>(
            Defaults(Physics::AllLayers, QueryTriggerInteraction::UseGlobal))
        .StaticMethod<&Physics::OverlapBox>(
            Defaults(Quaternion::identity(), Physics::AllLayers, QueryTriggerInteraction::UseGlobal));
}

}  // namespace engine
