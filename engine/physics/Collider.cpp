/*
 * Ties a collider component to its entry in the physics world. OnAttached creates the entry from
 * Describe and registers with the PhysicsSystem; after that OnEnable and OnDisable switch it,
 * setters push flags and shapes, and Sync sends pose and layer when they differ from the last ones
 * sent. Release ends the link, from OnRemoved or the destructor. A set m_system together with a
 * non-null m_handle means the link is live, so both are checked before the world is called.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

Collider::~Collider() {
    Release();
}

Collider* Collider::FromOwner(uint64_t owner) {
    if (owner == 0) return nullptr;
    // The cast also turns an id that belongs to some other kind of object into null.
    return dynamic_cast<Collider*>(Object::Resolve(ObjectId::FromPacked(owner)));
}

Collider* RaycastHit::collider() const {
    return Collider::FromOwner(owner);
}
Transform* RaycastHit::transform() const {
    Collider* c = collider();
    return c ? c->transform() : nullptr;
}
GameObject* RaycastHit::gameObject() const {
    Collider* c = collider();
    return c ? c->gameObject() : nullptr;
}

ColliderDesc Collider::Describe() const {
    ColliderDesc d;
    FillShape(d);
    d.layer = gameObject() ? gameObject()->layer() : 0;
    d.isTrigger = m_isTrigger;
    d.enabled = isActiveAndEnabled();
    d.owner = Id().Packed();
    return d;
}

void Collider::Sync() {
    if (!m_system || m_handle.IsNull() || !gameObject()) return;
    Transform* t = transform();
    ColliderPose pose{t->position(), t->rotation(), t->lossyScale()};
    if (!(pose.position == m_syncedPose.position) || !(pose.rotation == m_syncedPose.rotation) ||
        !(pose.scale == m_syncedPose.scale)) {
        m_system->world().SetPose(m_handle, pose);
        m_syncedPose = pose;
    }
    int layer = gameObject()->layer();
    if (layer != m_syncedLayer) {
        m_system->world().SetLayer(m_handle, layer);
        m_syncedLayer = layer;
    }
}

void Collider::OnAttached() {
    // The world collider exists (disabled) before the behaviour hooks run, so OnEnable can switch it on.
    m_system = PhysicsSystem::Get();
    if (m_system) {
        ColliderDesc d = Describe();
        d.enabled = false;
        Transform* t = transform();
        m_syncedPose = {t->position(), t->rotation(), t->lossyScale()};
        // Seeded with what Create receives, so the next Sync sends nothing unless the object has
        // moved or changed layer.
        m_syncedLayer = d.layer;
        m_handle = m_system->world().Create(d, m_syncedPose);
        m_system->Register(this);
    }
    Behaviour::OnAttached();
}

void Collider::OnEnable() {
    if (!m_system || m_handle.IsNull()) return;
    // The object may have moved while disabled, so its pose is refreshed before queries can see
    // the collider.
    Sync();
    m_system->world().SetEnabled(m_handle, true);
}

void Collider::OnDisable() {
    if (m_system && !m_handle.IsNull()) m_system->world().SetEnabled(m_handle, false);
}

void Collider::OnRemoved() {
    Behaviour::OnRemoved();
    Release();
}

void Collider::Release() {
    if (m_system && !m_handle.IsNull()) {
        m_system->world().Destroy(m_handle);
        m_system->Unregister(this);
    }
    // Clearing both makes a second Release, from the destructor after OnRemoved, do nothing.
    m_handle = {};
    m_system = nullptr;
}

void Collider::SetIsTrigger(bool value) {
    m_isTrigger = value;
    if (m_system && !m_handle.IsNull()) m_system->world().SetTrigger(m_handle, value);
}

void Collider::ShapeChanged() {
    if (!m_system || m_handle.IsNull()) return;
    m_system->world().SetDesc(m_handle, Describe());
}

Bounds Collider::bounds() const {
    if (!m_system || m_handle.IsNull() || !isActiveAndEnabled())
        return Bounds(gameObject() ? transform()->position() : Vector3{}, {});
    const_cast<Collider*>(this)->Sync();  // the bounds of where the object stands now
    return m_system->world().GetBounds(m_handle);
}

}  // namespace engine
