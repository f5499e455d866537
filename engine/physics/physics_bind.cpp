// Script view of 3D collision: the layer table, the colliders, hit records and the Physics statics.
#include <optional>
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

namespace {
constexpr float kInf = Physics::kInfinity;
int Mask(std::optional<int64_t> m, int fallback) {
    return m ? int(*m) : fallback;
}
QueryTriggerInteraction Qti(std::optional<QueryTriggerInteraction> q) {
    return q.value_or(QueryTriggerInteraction::UseGlobal);
}
}  // namespace

void RegisterPhysicsTypes(script::TypeRegistry& reg) {
    using namespace script;

    Enum<QueryTriggerInteraction>(reg, "QueryTriggerInteraction")
        .Value("UseGlobal", QueryTriggerInteraction::UseGlobal)
        .Value("Ignore", QueryTriggerInteraction::Ignore)
        .Value("Collide", QueryTriggerInteraction::Collide);

    Static(reg, "LayerMask")
        .StaticMethod<[](std::string_view n) { return LayerMask::NameToLayer(n); }>("NameToLayer")
        .StaticMethod<[](int64_t layer) { return LayerMask::LayerToName(int(layer)); }>("LayerToName")
        .StaticMethod<[](std::vector<std::string> names) {
            unsigned mask = 0;
            for (const std::string& n : names)
                if (int l = LayerMask::NameToLayer(n); l >= 0) mask |= 1u << l;
            return int(mask);
        }>("GetMask")
        .StaticMethod<[](std::string_view a) { return LayerMask::GetMask({a}); }>("GetMask")
        .StaticMethod<[](std::string_view a, std::string_view b) {
            return LayerMask::GetMask({a, b});
        }>("GetMask")
        .StaticMethod<[](std::string_view a, std::string_view b, std::string_view c) {
            return LayerMask::GetMask({a, b, c});
        }>("GetMask");

    Class<Bounds>(reg, "Bounds")
        .Constructor<[](Vector3 c, Vector3 size) { return Bounds(c, size); }>()
        .Field<&Bounds::center>("center")
        .Field<&Bounds::extents>("extents")
        .Property<&Bounds::size>("size", kScript | kDebug)
        .Property<&Bounds::min>("min", kScript | kDebug)
        .Property<&Bounds::max>("max", kScript | kDebug)
        .Method<[](const Bounds& b, Vector3 p) { return b.Contains(p); }>("Contains");

    Class<RaycastHit>(reg, "RaycastHit")
        .Field<&RaycastHit::point>("point", kScript | kDebug)
        .Field<&RaycastHit::normal>("normal", kScript | kDebug)
        .Field<&RaycastHit::distance>("distance", kScript | kDebug)
        .Property<[](const RaycastHit& h) { return h.collider(); }>("collider", kScript | kDebug)
        .Property<[](const RaycastHit& h) { return h.transform(); }>("transform", kScript | kDebug)
        .Property<[](const RaycastHit& h) { return h.gameObject(); }>("gameObject", kScript | kDebug);

    Class<Collider, Behaviour>(reg, "Collider")
        .Property<&Collider::isTrigger, &Collider::SetIsTrigger>("isTrigger")
        .Property<&Collider::bounds>("bounds", kScript | kDebug);
    Class<BoxCollider, Collider>(reg, "BoxCollider")
        .Property<&BoxCollider::center, &BoxCollider::SetCenter>("center")
        .Property<&BoxCollider::size, &BoxCollider::SetSize>("size");
    Class<SphereCollider, Collider>(reg, "SphereCollider")
        .Property<&SphereCollider::center, &SphereCollider::SetCenter>("center")
        .Property<&SphereCollider::radius, &SphereCollider::SetRadius>("radius");
    Class<CapsuleCollider, Collider>(reg, "CapsuleCollider")
        .Property<&CapsuleCollider::center, &CapsuleCollider::SetCenter>("center")
        .Property<&CapsuleCollider::radius, &CapsuleCollider::SetRadius>("radius")
        .Property<&CapsuleCollider::height, &CapsuleCollider::SetHeight>("height")
        .Property<&CapsuleCollider::direction, [](CapsuleCollider& c, int64_t d) { c.SetDirection(int(d)); }>(
            "direction");

    Static(reg, "Physics")
        .StaticProperty<[] { return Physics::DefaultRaycastLayers; }>("DefaultRaycastLayers")
        .StaticProperty<[] { return Physics::AllLayers; }>("AllLayers")
        .StaticProperty<[] { return Physics::IgnoreRaycastLayer; }>("IgnoreRaycastLayer")
        .StaticProperty<&Physics::queriesHitTriggers, &Physics::SetQueriesHitTriggers>("queriesHitTriggers")
        .StaticProperty<&Physics::autoSyncTransforms, &Physics::SetAutoSyncTransforms>("autoSyncTransforms")
        .StaticMethod<&Physics::SyncTransforms>("SyncTransforms")
        .StaticMethod<[](int64_t a, int64_t b, std::optional<bool> ignore) {
            Physics::IgnoreLayerCollision(int(a), int(b), ignore.value_or(true));
        }>("IgnoreLayerCollision")
        .StaticMethod<[](int64_t a, int64_t b) { return Physics::GetIgnoreLayerCollision(int(a), int(b)); }>(
            "GetIgnoreLayerCollision")
        // Raycast(origin, direction [, maxDistance [, layerMask [, qti]]]) -> hit?, hit
        .StaticMethod<[](Vector3 o, Vector3 d, Out<RaycastHit>& hit, std::optional<float> dist,
                         std::optional<int64_t> mask, std::optional<QueryTriggerInteraction> q) {
            return Physics::Raycast(o, d, hit.value, dist.value_or(kInf),
                                    Mask(mask, Physics::DefaultRaycastLayers), Qti(q));
        }>("Raycast")
        // Raycast(ray [, maxDistance [, layerMask [, qti]]]) -> hit?, hit
        .StaticMethod<[](const Ray& ray, Out<RaycastHit>& hit, std::optional<float> dist,
                         std::optional<int64_t> mask, std::optional<QueryTriggerInteraction> q) {
            return Physics::Raycast(ray, hit.value, dist.value_or(kInf),
                                    Mask(mask, Physics::DefaultRaycastLayers), Qti(q));
        }>("Raycast")
        .StaticMethod<[](Vector3 o, Vector3 d, std::optional<float> dist, std::optional<int64_t> mask,
                         std::optional<QueryTriggerInteraction> q) {
            return Physics::RaycastAll(Ray(o, d), dist.value_or(kInf),
                                       Mask(mask, Physics::DefaultRaycastLayers), Qti(q));
        }>("RaycastAll")
        .StaticMethod<[](const Ray& ray, std::optional<float> dist, std::optional<int64_t> mask,
                         std::optional<QueryTriggerInteraction> q) {
            return Physics::RaycastAll(ray, dist.value_or(kInf), Mask(mask, Physics::DefaultRaycastLayers),
                                       Qti(q));
        }>("RaycastAll")
        .StaticMethod<[](Vector3 o, float r, Vector3 d, std::optional<float> dist,
                         std::optional<int64_t> mask, std::optional<QueryTriggerInteraction> q) {
            return Physics::SphereCastAll(o, r, d, dist.value_or(kInf),
                                          Mask(mask, Physics::DefaultRaycastLayers), Qti(q));
        }>("SphereCastAll")
        .StaticMethod<[](Vector3 c, Vector3 half, Vector3 d, std::optional<Quaternion> rot,
                         std::optional<float> dist, std::optional<int64_t> mask,
                         std::optional<QueryTriggerInteraction> q) {
            return Physics::BoxCastAll(c, half, d, rot.value_or(Quaternion::identity()), dist.value_or(kInf),
                                       Mask(mask, Physics::DefaultRaycastLayers), Qti(q));
        }>("BoxCastAll")
        .StaticMethod<[](Vector3 c, float r, std::optional<int64_t> mask,
                         std::optional<QueryTriggerInteraction> q) {
            return Physics::OverlapSphere(c, r, Mask(mask, Physics::AllLayers), Qti(q));
        }>("OverlapSphere")
        .StaticMethod<[](Vector3 c, Vector3 half, std::optional<Quaternion> rot, std::optional<int64_t> mask,
                         std::optional<QueryTriggerInteraction> q) {
            return Physics::OverlapBox(c, half, rot.value_or(Quaternion::identity()),
                                       Mask(mask, Physics::AllLayers), Qti(q));
        }>("OverlapBox");
}

}  // namespace engine
