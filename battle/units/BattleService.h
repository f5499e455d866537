// The base of the battle's process-wide services (BattleAgent, UnitMgr, Spawner, EzPool, Timer): the
// service that woke last is the one Instance() names, and it is forgotten when it is destroyed, so the name
// never outlives its object.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace Battle {

/// `T::Instance()`: the latest T to wake (a later one replaces an earlier one), or null once that one is
/// destroyed. A service that overrides Awake or OnDestroy calls the base's first.
template <class T>
class BattleService : public engine::Behaviour {
public:
    static T* Instance() { return s_instance.Get(); }

protected:
    void Awake() override { s_instance = static_cast<T*>(this); }
    void OnDestroy() override {
        if (s_instance.Get() == static_cast<T*>(this)) s_instance.Reset();
    }

private:
    static inline engine::Ref<T> s_instance;
};

}  // namespace Battle
