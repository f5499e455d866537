/*
 * Mirrors a collider component into the 2D physics world and keeps the two in step. Describe
 * combines the subclass's FillShape with scale, offset, material and flags; Rebuild puts the
 * result on a Rigidbody2D's body or on a static body of its own, and later changes go to it
 * through m_handle. The synced fields hold what the world was last told, so PushPose sends only
 * differences. m_system is null before OnAttached and after Release.
 */
#include "engine/physics2d/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Physics2DSystem.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace engine {
namespace {

constexpr float kDeg = 3.14159265358979f / 180.f;

// Angles above 180 become negative: 350 gives -10, while 180 stays 180.
float ZAngle(const Transform& t) {
    float z = t.eulerAngles().z;
    return z > 180 ? z - 360 : z;
}

// A point given in `local`'s frame, in the frame of a body at (origin, angle): bodies carry no scale.
Vector2 InBodyFrame(const Transform& local, Vector2 q, Vector2 origin, float angleDeg) {
    Vector3 w = local.TransformPoint({q.x, q.y, 0});
    // Rotating by the negative angle undoes the body's turn. For a body at (2, 0) turned 90
    // degrees, the world point (2, 3) is (0, 3) away and comes out as (3, 0).
    float c = std::cos(-angleDeg * kDeg), s = std::sin(-angleDeg * kDeg);
    Vector2 d{w.x - origin.x, w.y - origin.y};
    return {d.x * c - d.y * s, d.x * s + d.y * c};
}

}  // namespace

Collider2D::~Collider2D() {
    Release();
}

// Owner 0 means no collider. The cast also gives null when the id resolves to nothing or to
// another kind of object.
Collider2D* Collider2D::FromOwner(uint64_t owner) {
    if (owner == 0) return nullptr;
    return dynamic_cast<Collider2D*>(Object::Resolve(ObjectId::FromPacked(owner)));
}

Collider2D* RaycastHit2D::collider() const {
    return Collider2D::FromOwner(owner);
}
Transform* RaycastHit2D::transform() const {
    Collider2D* c = collider();
    return c ? c->transform() : nullptr;
}
Rigidbody2D* RaycastHit2D::rigidbody() const {
    Collider2D* c = collider();
    return c ? c->attachedRigidbody() : nullptr;
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    return m_rigidbody.Get();
}

ColliderDesc2D Collider2D::Describe() const {
    ColliderDesc2D d;
    FillShape(d);
    const Transform& t = *transform();
    Vector3 scale = t.lossyScale();
    // Mirrored objects have negative scale, but sizes must stay positive. With scale (-2, 3), a
    // radius of 0.5 becomes 1.5 and a 1 by 1 box becomes 2 by 3.
    Vector2 s{std::fabs(scale.x), std::fabs(scale.y)};
    Rigidbody2D* rb = m_rigidbody.Get();
    // Everything below is relative to this frame: the rigidbody's transform, or the collider's own
    // when it is static.
    const Transform& frame = rb ? *rb->transform() : t;
    Vector2 origin{frame.position().x, frame.position().y};
    float bodyAngle = ZAngle(frame);
    switch (d.shape) {
        case ColliderShape2D::Circle:
            d.radius *= std::max(s.x, s.y);
            break;
        case ColliderShape2D::Box:
            d.size = {d.size.x * s.x, d.size.y * s.y};
            // Only the turn relative to the body counts: a collider at 30 degrees on a body at -10
            // adds 40, and a static one adds 0.
            d.angle += ZAngle(t) - bodyAngle;
            break;
        case ColliderShape2D::Edge:
            for (Vector2& p : d.points)
                p = InBodyFrame(t, p + m_offset, origin, bodyAngle);
            break;
    }
    // Edge points already include the offset, so a second one here would shift them twice.
    d.offset = d.shape == ColliderShape2D::Edge ? Vector2{} : InBodyFrame(t, m_offset, origin, bodyAngle);
    d.density = m_density;
    d.friction = m_material.friction;
    d.bounciness = m_material.bounciness;
    d.isTrigger = m_isTrigger;
    d.layer = gameObject()->layer();
    d.enabled = isActiveAndEnabled();
    d.owner = Id().Packed();
    return d;
}

void Collider2D::Rebuild() {
    if (!m_system || !gameObject()) return;
    PhysicsWorld2D& w = m_system->world();
    w.DestroyCollider(m_handle);
    w.DestroyBody(m_ownBody);
    m_handle = {};
    m_ownBody = {};
    Rigidbody2D* rb = gameObject()->GetComponentInParent<Rigidbody2D>(true);
    // A rigidbody that has no world body yet cannot carry a collider, so this one is treated as
    // static.
    if (rb && rb->handle().IsNull()) rb = nullptr;
    // Must be set before Describe runs, which picks its frame from it.
    m_rigidbody = rb;
    const Transform& t = *transform();
    Body2DHandle body;
    if (rb) {
        body = rb->handle();
    } else {
        BodyDesc2D bd;
        bd.type = BodyType2D::Static;
        bd.position = {t.position().x, t.position().y};
        bd.angle = ZAngle(t);
        bd.owner = Id().Packed();
        // Set only on this branch, so a null m_ownBody tells PushPose that a rigidbody does the
        // moving.
        m_ownBody = body = w.CreateBody(bd);
    }
    m_handle = w.CreateCollider(body, Describe());
    // Records what the new collider was built from, so the next PushPose finds nothing to send
    // unless something changes.
    m_syncedLayer = gameObject()->layer();
    m_syncedPosition = t.position();
    m_syncedAngle = ZAngle(t);
    m_syncedScale = t.lossyScale();
}

// Called by both OnRemoved and the destructor; clearing m_system makes the second call do nothing
// to the world.
void Collider2D::Release() {
    if (m_system) {
        m_system->world().DestroyCollider(m_handle);
        m_system->world().DestroyBody(m_ownBody);
        m_system->Unregister(this);
    }
    m_handle = {};
    m_ownBody = {};
    m_system = nullptr;
}

void Collider2D::OnAttached() {
    m_system = Physics2DSystem::Get();
    if (m_system) {
        m_system->Register(this);
        Rebuild();
    }
    Behaviour::OnAttached();
}

void Collider2D::OnEnable() {
    if (!m_system) return;
    if (!m_system->world().IsValid(m_handle)) {
        Rebuild();  // its body went away meanwhile
        return;
    }
    // Catches up on layer, scale and pose first, so the collider is not enabled at an outdated
    // place.
    PushPose();
    m_system->world().SetColliderEnabled(m_handle, true);
}

void Collider2D::OnDisable() {
    if (m_system) m_system->world().SetColliderEnabled(m_handle, false);  // ends its contacts
}

void Collider2D::OnRemoved() {
    Behaviour::OnRemoved();
    Release();
}

void Collider2D::PushPose() {
    if (!m_system || !gameObject()) return;
    PhysicsWorld2D& w = m_system->world();
    const Transform& t = *transform();
    int layer = gameObject()->layer();
    if (layer != m_syncedLayer) {
        w.SetLayer(m_handle, layer);
        m_syncedLayer = layer;
    }
    Vector3 scale = t.lossyScale();
    // A new scale alters the described sizes and offsets, on a rigidbody too, so this comes before
    // the return below.
    if (!(scale == m_syncedScale)) {
        m_syncedScale = scale;
        ShapeChanged();
    }
    if (m_ownBody.IsNull()) return;  // on a Rigidbody2D, which moves itself
    Vector3 p = t.position();
    float a = ZAngle(t);
    if (p == m_syncedPosition && a == m_syncedAngle) return;
    w.SetTransform(m_ownBody, {p.x, p.y}, a);
    m_syncedPosition = p;
    m_syncedAngle = a;
}

void Collider2D::ShapeChanged() {
    // With no valid collider the new value just stays in its member, and the next Rebuild picks it
    // up through Describe.
    if (m_system && m_system->world().IsValid(m_handle)) m_system->world().SetDesc(m_handle, Describe());
}

void Collider2D::SetIsTrigger(bool value) {
    m_isTrigger = value;
    // Trigger and material changes have their own world calls, so they skip the full description
    // that ShapeChanged sends.
    if (m_system) m_system->world().SetTrigger(m_handle, value);
}
void Collider2D::SetOffset(Vector2 o) {
    m_offset = o;
    ShapeChanged();
}
void Collider2D::SetSharedMaterial(PhysicsMaterial2D m) {
    m_material = m;
    if (m_system) m_system->world().SetMaterial(m_handle, m.friction, m.bounciness);
}
void Collider2D::SetDensity(float d) {
    m_density = d;
    ShapeChanged();
}

}  // namespace engine
