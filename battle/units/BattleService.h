// The base of the battle's process-wide services (BattleAgent, UnitMgr, Spawner, EzPool, Timer): the
// service that woke last is the one Instance() names, and it is forgotten when it is destroyed, so the name
// never outlives its object.
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace Battle {

/// `T::Instance()`: the latest T to wake (a later one replaces an earlier one), or null once that one is
/// destroyed. A service that overrides Awake or OnDestroy calls the base's first.
template <class T>
class BattleService : public engine::Behaviour {
public:
    static T* Instance() {
        // Every hit asks several services: the pointer is resolved again only after an object was destroyed
        // (engine::Object::ChangeCount).
        if (s_seen == engine::Object::ChangeCount()) return s_ptr;
        s_ptr = s_instance.Get();
        s_seen = engine::Object::ChangeCount();
        return s_ptr;
    }

protected:
    void Awake() override { Name(static_cast<T*>(this)); }
    void OnDestroy() override {
        if (Instance() == static_cast<T*>(this)) Name(nullptr);
    }

private:
    static void Name(T* service) {
        s_instance = service;
        s_ptr = service;
        s_seen = engine::Object::ChangeCount();
    }

    static inline engine::Ref<T> s_instance;
    static inline T* s_ptr = nullptr;
    static inline uint64_t s_seen = 0;
};

}  // namespace Battle
