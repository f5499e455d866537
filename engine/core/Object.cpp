/*
 * Gives each object a numbered slot in a shared table and retires it on destruction, so old
 * handles read null. Destroy flags an object, then queues its handle or, without a player,
 * destroys it directly.
 */
#include "engine/core/Object.h"

#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/PlayerImpl.h"

namespace engine {

namespace {
using Slot = detail::ObjectSlot;
// Slot 0 is never used, so a zero handle is always null.
std::vector<Slot>& Slots() {
    static std::vector<Slot> s(1);
    return s;
}
std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> f;
    return f;
}
int32_t g_nextInstanceId = 1;
}  // namespace

Object::Object() : Object(std::string{}) {}

Object::Object(std::string name) : m_name(std::move(name)), m_instanceId(g_nextInstanceId++) {
    auto& slots = Slots();
    uint32_t index;
    if (!FreeSlots().empty()) {
        index = FreeSlots().back();
        FreeSlots().pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
        // Growth may move the table, so the view Resolve reads is refreshed.
        detail::g_objectSlots = {slots.data(), static_cast<uint32_t>(slots.size())};
    }
    Slot& s = slots[index];
    s.obj = this;
    // A reused slot gets a new stamp: after {5, 1} dies, its successor is {5, 2} and the old
    // handle no longer matches.
    if (++s.stamp == 0) s.stamp = 1;  // stamp 0 means null
    m_id = {index, s.stamp};
}

Object::~Object() {
    auto& slots = Slots();
    if (m_id.index < slots.size() && slots[m_id.index].obj == this) {
        slots[m_id.index].obj = nullptr;
        FreeSlots().push_back(m_id.index);
        ++detail::g_changeCount;
    }
}

bool Object::MarkDestroying() {
    if (m_destroying) return false;
    m_destroying = true;
    OnDestroyFlagged();
    return true;
}

void Object::Destroy(Object* o) {
    if (!o || !o->MarkDestroying()) return;
    if (Player::Impl* p = CurrentImpl()) {
        p->destroyQueue.push_back(o->Id());
    } else {
        o->DestroyNow();
    }
}

void Object::DestroyImmediate(Object* o) {
    if (!o) return;
    if (!o->m_destroying) {
        o->m_destroying = true;
        o->OnDestroyFlagged();
    }
    // Runs even if the object was already flagged, so one waiting in the queue can still be
    // destroyed now.
    o->DestroyNow();
}

}  // namespace engine
