#include "engine/physics/PhysicsSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ITriggerHandler.h"

namespace engine {

PhysicsSystem::PhysicsSystem() = default;
PhysicsSystem::~PhysicsSystem() {
    // Colliders die before the player's systems; any left behind must not reach back here.
    for (Collider* c : m_colliders)
        c->m_system = nullptr, c->m_handle = {};
}

PhysicsSystem* PhysicsSystem::Get() {
    Player* p = Player::Current();
    if (!p) return nullptr;
    if (auto* s = p->FindSystem<PhysicsSystem>()) return s;
    return static_cast<PhysicsSystem*>(p->AdoptSystem(std::make_unique<PhysicsSystem>()));
}

void PhysicsSystem::Register(Collider* c) {
    m_colliders.push_back(c);
}

void PhysicsSystem::Unregister(Collider* c) {
    auto it = std::find(m_colliders.begin(), m_colliders.end(), c);
    if (it == m_colliders.end()) return;
    *it = m_colliders.back();
    m_colliders.pop_back();
}

void PhysicsSystem::SyncTransforms() {
    for (Collider* c : m_colliders)
        if (c->isActiveAndEnabled()) c->Sync();
}

void PhysicsSystem::OnFrameBegin() {
    SyncTransforms();
}

void PhysicsSystem::OnFixedStep(float) {
    SyncTransforms();
    m_world.Step();
    // Copies: callbacks may create and destroy colliders, and a later step must not change the lists.
    m_enters = m_world.TriggerEnters();
    m_exits = m_world.TriggerExits();
    m_stepped = true;
}

void PhysicsSystem::OnAfterFixedStep() {
    if (!m_stepped) return;
    m_stepped = false;
    // Exits first, so a handler that keeps a contact list drops the departed before it adds the new.
    for (const TriggerPair& p : m_exits) {
        Deliver(p.ownerA, p.ownerB, false);
        Deliver(p.ownerB, p.ownerA, false);
    }
    for (const TriggerPair& p : m_enters) {
        Deliver(p.ownerA, p.ownerB, true);
        Deliver(p.ownerB, p.ownerA, true);
    }
}

void PhysicsSystem::Deliver(uint64_t self, uint64_t other, bool enter) {
    Collider* mine = Collider::FromOwner(self);
    if (!mine) return;
    GameObject* go = mine->gameObject();
    if (!go || go->IsDestroying()) return;
    Ref<Collider> otherRef(Collider::FromOwner(other));
    // Handlers as they are now; one added or removed by a callback counts from the next delivery.
    std::vector<Ref<Component>> handlers;
    for (auto& c : go->components())
        if (dynamic_cast<ITriggerHandler*>(c.get())) handlers.emplace_back(c.get());
    for (const Ref<Component>& h : handlers) {
        Component* c = h.Get();
        if (!c || c->IsDestroying()) continue;
        auto* handler = dynamic_cast<ITriggerHandler*>(c);
        if (enter)
            handler->OnTriggerEnter(otherRef);
        else
            handler->OnTriggerExit(otherRef);
    }
}

}  // namespace engine
