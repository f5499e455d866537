/*
 * Keeps a body of the 2D world and the transform of its game object in step. The body is created
 * on attach and destroyed in Release; between the two, enabling and disabling only switch it in
 * and out of the simulation. PushPose carries transform moves to the body before a step and
 * PullPose carries the body's motion back after it; both compare with the last recorded pose and
 * skip what has not changed. Setters store into m_desc as well as the world, so the component also
 * answers while it has no system.
 */
#include "engine/physics2d/Rigidbody2D.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Physics2DSystem.h"

namespace engine {
namespace {
// The z angle of a rotation, degrees in (-180, 180].
float ZAngle(const Transform& t) {
    // An Euler angle of 270 becomes -90, while exactly 180 stays 180.
    float z = t.eulerAngles().z;
    return z > 180 ? z - 360 : z;
}
}  // namespace

// After OnRemoved this does nothing, because Release has already cleared m_system.
Rigidbody2D::~Rigidbody2D() {
    Release();
}

void Rigidbody2D::OnAttached() {
    m_system = Physics2DSystem::Get();
    if (m_system) {
        Transform* t = transform();
        m_desc.position = {t->position().x, t->position().y};
        m_desc.angle = ZAngle(*t);
        // The body starts out of the simulation and OnEnable brings it in, so a component attached
        // while inactive does not take part in steps.
        m_desc.enabled = false;
        m_desc.owner = Id().Packed();
        m_handle = m_system->world().CreateBody(m_desc);
        // Matches the pose the body was created with, so the next PushPose acts only if the
        // transform has moved since.
        m_writtenPosition = t->position();
        m_writtenAngle = m_desc.angle;
        m_system->Register(this);
    }
    Behaviour::OnAttached();
    if (m_system) m_system->RebuildBelow(gameObject());  // colliders already here join this body
}

// PushPose skips disabled components, so moves made in the meantime are handed over here instead
// of waiting for the next step.
void Rigidbody2D::OnEnable() {
    if (!m_system || m_handle.IsNull()) return;
    m_system->world().SetBodyEnabled(m_handle, true);
    PushPose();
}

void Rigidbody2D::OnDisable() {
    if (m_system && !m_handle.IsNull()) m_system->world().SetBodyEnabled(m_handle, false);
}

void Rigidbody2D::OnRemoved() {
    Behaviour::OnRemoved();
    Release();
}

void Rigidbody2D::Release() {
    // Makes a second call harmless, and with m_system null the getters fall back to m_desc.
    if (!m_system || m_handle.IsNull()) {
        m_system = nullptr;
        return;
    }
    Physics2DSystem* system = m_system;
    system->world().DestroyBody(m_handle);  // takes the colliders on it along
    system->Unregister(this);
    // Cleared before RebuildBelow, so code that asks for handle() during the rebuild gets null and
    // not the destroyed body.
    m_handle = {};
    m_system = nullptr;
    GameObject* go = gameObject();
    if (go && !go->IsDestroying()) system->RebuildBelow(go);  // they become static where they stand
}

void Rigidbody2D::PushPose() {
    if (!m_system || m_handle.IsNull() || !isActiveAndEnabled()) return;
    Transform* t = transform();
    Vector3 p = t->position();
    float a = ZAngle(*t);
    // An unmoved transform must not reach SetTransform, which wakes the body and would keep it
    // from coming to rest.
    if (p == m_writtenPosition && a == m_writtenAngle) return;
    m_system->world().SetTransform(m_handle, {p.x, p.y}, a);
    m_writtenPosition = p;
    m_writtenAngle = a;
}

void Rigidbody2D::PullPose() {
    // A static body is not moved by a step, so there is nothing to pull; PushPose still serves it.
    if (!m_system || m_handle.IsNull() || !isActiveAndEnabled() || m_desc.type == BodyType2D::Static) return;
    Transform* t = transform();
    Vector2 p = m_system->world().GetPosition(m_handle);
    float a = m_system->world().GetAngle(m_handle);
    Vector3 now = t->position();
    // The world has no depth, so the object keeps its own z. A resting body leaves the transform
    // unwritten.
    if (p.x != m_writtenPosition.x || p.y != m_writtenPosition.y) t->SetPosition({p.x, p.y, now.z});
    if (a != m_writtenAngle) {
        Vector3 e = t->eulerAngles();
        t->SetEulerAngles({e.x, e.y, a});
    }
    // What the transform reads back, so the next push sees no move of its own making.
    m_writtenPosition = t->position();
    m_writtenAngle = ZAngle(*t);
    if (std::fabs(m_writtenAngle - a) < 1e-3f) m_writtenAngle = a;
}

Vector2 Rigidbody2D::velocity() const {
    return m_system ? m_system->world().GetVelocity(m_handle) : m_desc.velocity;
}
void Rigidbody2D::SetVelocity(Vector2 v) {
    // Kept so that a component without a system still reads it back, and a later OnAttached
    // creates the body with it.
    m_desc.velocity = v;
    if (m_system) m_system->world().SetVelocity(m_handle, v);
}
float Rigidbody2D::angularVelocity() const {
    return m_system ? m_system->world().GetAngularVelocity(m_handle) : m_desc.angularVelocity;
}
void Rigidbody2D::SetAngularVelocity(float d) {
    m_desc.angularVelocity = d;
    if (m_system) m_system->world().SetAngularVelocity(m_handle, d);
}
void Rigidbody2D::SetBodyType(RigidbodyType2D t) {
    // Converts by number, so both enums must keep equal values for equal types.
    m_desc.type = BodyType2D(int(t));
    if (m_system) m_system->world().SetBodyType(m_handle, m_desc.type);
}
void Rigidbody2D::SetGravityScale(float s) {
    m_desc.gravityScale = s;
    if (m_system) m_system->world().SetGravityScale(m_handle, s);
}
void Rigidbody2D::SetMass(float m) {
    m_desc.mass = m;
    if (m_system) m_system->world().SetMass(m_handle, m);
}
void Rigidbody2D::SetDrag(float d) {
    m_desc.linearDamping = d;
    // The world takes both dampings in one call, so the angular one is passed again unchanged from
    // m_desc.
    if (m_system) m_system->world().SetDamping(m_handle, m_desc.linearDamping, m_desc.angularDamping);
}
void Rigidbody2D::SetAngularDrag(float d) {
    m_desc.angularDamping = d;
    if (m_system) m_system->world().SetDamping(m_handle, m_desc.linearDamping, m_desc.angularDamping);
}
void Rigidbody2D::SetFreezeRotation(bool f) {
    m_desc.fixedRotation = f;
    if (m_system) m_system->world().SetFixedRotation(m_handle, f);
}
void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D m) {
    m_desc.bullet = m == CollisionDetectionMode2D::Continuous;
    if (m_system) m_system->world().SetBullet(m_handle, m_desc.bullet);
}
Vector2 Rigidbody2D::position() const {
    return m_system ? m_system->world().GetPosition(m_handle) : m_desc.position;
}
float Rigidbody2D::rotation() const {
    return m_system ? m_system->world().GetAngle(m_handle) : m_desc.angle;
}
void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    // Without a system the force is dropped; unlike the setters, nothing is stored for later.
    if (m_system) m_system->world().AddForce(m_handle, force, mode == ForceMode2D::Impulse);
}

}  // namespace engine
