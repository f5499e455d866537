// Base of the framework's process-wide service components (GameApp, UpdateManager, RoutineRunner, ...).
#pragma once

#include <string_view>
#include <typeindex>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Vorlin {

namespace detail {
/// What is known of one singleton type for the current engine player.
struct SingletonState {
    engine::Ref<engine::Component> instance;
    bool destroyed = false;  // final for the player's life
    bool warnForDestroyed = true;
};
}  // namespace detail

/// The part shared by every singleton type: the persistent root object "SingletonBehaviour" under which
/// all registered singletons sit, surviving every scene load. Singleton state lives with the engine player,
/// so a new player (a test, a restarted engine) starts with no instances.
class SingletonBehaviourBase : public engine::Behaviour {
public:
    /// The root's transform; a new root object is made (and marked to survive loads) when there is none or
    /// it was destroyed. Null without an engine player.
    static engine::Transform* Parent();

protected:
    using TypeState = detail::SingletonState;
    /// The state of one singleton type for the current player; null without a player.
    static TypeState* StateOf(std::type_index type);
    static void WarnDestroyed(std::string_view typeName);

    /// Registration, run from Awake: returns false (and has destroyed this object) for a duplicate.
    bool Register(TypeState& state, std::string_view typeName);
};

/// CRTP base: `class GameApp : public SingletonBehaviour<GameApp>` with
/// `static constexpr const char* kTypeName = "Vorlin.GameApp";` (the name used in its object's name and in
/// the warnings). A second component of the type destroys its own object with the Warn line
/// "<type> (Singleton) already exists"; after the registered one is destroyed, Instance answers null and
/// warns "<type> (Singleton) already destroyed, Returning null." once.
template <class T>
class SingletonBehaviour : public SingletonBehaviourBase {
public:
    /// The registered instance, else an active one found in the loaded scenes, else a new one on a new
    /// object. Null once the registered instance has been destroyed, and without an engine player.
    static T* Instance() {
        TypeState* s = StateOf(typeid(T));
        if (!s) return nullptr;
        if (s->destroyed) {
            if (s->warnForDestroyed) {
                s->warnForDestroyed = false;
                WarnDestroyed(T::kTypeName);
            }
            return nullptr;
        }
        if (auto* live = static_cast<T*>(s->instance.Get())) return live;
        T* found = engine::GameObject::FindObjectOfType<T>();
        if (found && found->IsDestroying()) found = nullptr;
        s->instance = found;
        if (!found) {
            if (engine::GameObject* go = engine::GameObject::Create()) go->AddComponent<T>();  // registers
        }
        return static_cast<T*>(s->instance.Get());
    }

protected:
    /// End of registration; services override it instead of Awake.
    virtual void OnAwake() {}
    /// When the component is destroyed; overrides call the base first.
    virtual void OnTeardown() {
        TypeState* s = StateOf(typeid(T));
        if (s && s->instance.Get() == this) {
            s->instance.Reset();
            s->destroyed = true;
        }
    }

    void Awake() final {
        TypeState* s = StateOf(typeid(T));
        if (s && Register(*s, T::kTypeName)) OnAwake();
    }
    void OnDestroy() final { OnTeardown(); }
};

}  // namespace Vorlin
