/*
 * Keeps game objects and the 2D world in step. A fixed step pushes poses into the world, advances
 * it, copies its contacts and pulls the body poses back; the later phase hands those contacts to
 * the handler components, once for either side. Bodies and colliders are registered as raw
 * pointers, so they must unregister before they are destroyed.
 */
#include "engine/physics2d/Physics2DSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/IContactHandler2D.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace engine {

Physics2DSystem::Physics2DSystem() = default;
Physics2DSystem::~Physics2DSystem() {
    // Components may outlive the system, so their back pointers and handles are cleared; they
    // would otherwise refer to a world that is gone.
    for (Collider2D* c : m_colliders)
        c->m_system = nullptr, c->m_handle = {}, c->m_ownBody = {};
    for (Rigidbody2D* b : m_bodies)
        b->m_system = nullptr, b->m_handle = {};
}

Physics2DSystem* Physics2DSystem::Get() {
    Player* p = Player::Current();
    if (!p) return nullptr;
    if (auto* s = p->FindSystem<Physics2DSystem>()) return s;
    return static_cast<Physics2DSystem*>(p->AdoptSystem(std::make_unique<Physics2DSystem>()));
}

template <class T>
static void Drop(std::vector<T*>& v, T* x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);  // keeps creation order: bodies and colliders sync in it
}

void Physics2DSystem::Register(Collider2D* c) {
    m_colliders.push_back(c);
}
void Physics2DSystem::Unregister(Collider2D* c) {
    Drop(m_colliders, c);
}
void Physics2DSystem::Register(Rigidbody2D* b) {
    m_bodies.push_back(b);
}
void Physics2DSystem::Unregister(Rigidbody2D* b) {
    Drop(m_bodies, b);
}

void Physics2DSystem::RebuildBelow(const GameObject* root) {
    // The loop runs over a copy, so it stays valid if a rebuild changes the registered list.
    for (Collider2D* c : std::vector<Collider2D*>(m_colliders)) {
        GameObject* go = c->gameObject();
        if (go && (go == root || go->transform()->IsChildOf(root->transform()))) c->Rebuild();
    }
}

void Physics2DSystem::OnFixedStep(float dt) {
    for (Rigidbody2D* b : m_bodies)
        b->PushPose();
    for (Collider2D* c : m_colliders)
        if (c->isActiveAndEnabled()) c->PushPose();
    m_world.Step(dt);
    m_contacts = m_world.Contacts();  // a copy: callbacks may change the world
    for (Rigidbody2D* b : m_bodies)
        b->PullPose();
    m_stepped = true;
}

void Physics2DSystem::OnAfterFixedStep() {
    if (!m_stepped) return;
    // Cleared before delivery, so one step's contacts go out once even if this phase runs again
    // without a step between.
    m_stepped = false;
    for (const Contact2D& c : m_contacts) {
        Deliver(c, true);
        Deliver(c, false);
    }
}

void Physics2DSystem::Deliver(const Contact2D& c, bool sideA) {
    Collider2D* self = Collider2D::FromOwner(sideA ? c.ownerA : c.ownerB);
    if (!self || !self->gameObject()) return;
    // A missing other side does not stop delivery: the handler still gets the event, with a null
    // collider and body.
    Collider2D* other = Collider2D::FromOwner(sideA ? c.ownerB : c.ownerA);
    Collision2D col;
    col.collider = other;
    col.otherCollider = self;
    col.rigidbody = other ? other->attachedRigidbody() : nullptr;
    col.point = c.point;
    // The record's normal points from A to B and its velocity is B's minus A's. A normal of (0, 1)
    // therefore reaches side A as (0, -1) and side B unchanged, while the velocity is negated for
    // B.
    col.normal = sideA ? -c.normal : c.normal;
    col.relativeVelocity = sideA ? c.relativeVelocity : -c.relativeVelocity;

    GameObject* targets[2] = {self->gameObject(), nullptr};
    if (Rigidbody2D* rb = self->attachedRigidbody(); rb && rb->gameObject() != targets[0])
        targets[1] = rb->gameObject();
    for (GameObject* go : targets) {
        if (!go || go->IsDestroying()) continue;
        // Handlers are gathered first because a callback may add or remove components; the
        // references are checked again before each call.
        std::vector<Ref<Component>> handlers;
        for (auto& comp : go->components())
            if (dynamic_cast<IContactHandler2D*>(comp.get())) handlers.emplace_back(comp.get());
        for (const Ref<Component>& h : handlers) {
            Component* comp = h.Get();
            if (!comp || comp->IsDestroying()) continue;
            auto* handler = dynamic_cast<IContactHandler2D*>(comp);
            switch (c.kind) {
                case ContactKind2D::CollisionEnter:
                    handler->OnCollisionEnter2D(col);
                    break;
                case ContactKind2D::CollisionExit:
                    handler->OnCollisionExit2D(col);
                    break;
                case ContactKind2D::TriggerEnter:
                    handler->OnTriggerEnter2D(col.collider);
                    break;
                case ContactKind2D::TriggerExit:
                    handler->OnTriggerExit2D(col.collider);
                    break;
            }
        }
    }
}

}  // namespace engine
