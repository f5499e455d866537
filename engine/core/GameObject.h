#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Transform;
class Scene;

namespace detail {
using CastTest = bool (*)(const Component* c);
/// Whether `c` IS-A the type whose typeid is `query`; `cast` is that type's dynamic_cast test. The answer
/// is remembered for the pair of c's dynamic type and the queried type (per thread), so each pair pays for
/// the cast once.
bool IsA(const Component* c, const std::type_info& query, CastTest cast);

template <class T>
bool CastsTo(const Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
}

/// Types a Component pointer can be static_cast down to (a plain, unambiguous base); anything else, such
/// as an interface beside Component, takes dynamic_cast on every call.
template <class T>
concept BelowComponent = std::is_base_of_v<Component, T> && requires(Component* c) {
    static_cast<T*>(c);
};

/// dynamic_cast<T*>(c) for a non-null c, with the type test remembered.
template <class T>
T* As(Component* c) {
    if constexpr (BelowComponent<T>)
        return IsA(c, typeid(T), &CastsTo<T>) ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}
}  // namespace detail

/// A node of the scene: a transform, components, a layer (0..31), a tag and an active switch. Created with
/// GameObject::Create and owned by the player; the hierarchy is kept by the transforms.
class GameObject final : public Object {
public:
    /// A new active object at the root of the active scene (the default name is "New Game Object").
    static GameObject* Create(std::string name = "New Game Object", Transform* parent = nullptr);
    ~GameObject() override;

    Transform* transform() const { return m_transform; }
    Scene* scene() const;

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    /// Activation runs Awake/OnEnable/OnDisable of the subtree's behaviours as it changes.
    void SetActive(bool value);

    int layer() const { return m_layer; }
    /// Values outside 0..31 are refused (logged).
    void SetLayer(int layer);
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(Attach(std::make_unique<T>(std::forward<A>(args)...)));
    }
    /// Adds a component by registered script type name ("Battle.Unit"); null (logged) when unknown.
    Component* AddComponent(std::string_view typeName);
    /// Attaches a component built elsewhere (the type registry's factory); runs Awake/OnEnable as due.
    Component* Attach(std::unique_ptr<Component> component);

    /// The first component in order that is a T (derived types included), skipping those being destroyed.
    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (!c->IsDestroying())
                if (T* t = detail::As<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : m_components)
            if (!c->IsDestroying())
                if (T* t = detail::As<T>(c.get())) out.push_back(t);
    }
    template <class T>
    T* GetOrAddComponent() {
        if (T* t = GetComponent<T>()) return t;
        return AddComponent<T>();
    }
    /// Depth first from this object; inactive objects are skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        WalkComponents(includeInactive, [&](Component* c) {
            found = detail::As<T>(c);
            return found != nullptr;
        });
        return found;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        WalkComponents(includeInactive, [&](Component* c) {
            if (T* t = detail::As<T>(c)) out.push_back(t);
            return false;
        });
    }
    /// This object, then its parents.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* g = this; g; g = g->ParentObject())
            if (includeInactive || g->activeInHierarchy())
                if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    /// Changes (to a value never used before, never 0) whenever a component is added, flagged for
    /// destruction or removed: what was found among the components stays true while it stays the same.
    uint64_t ComponentsStamp() const { return m_componentsStamp; }

    /// The first active object with this name in the loaded scenes, or, for a path "A/B/C", the object
    /// at that path from a root. Inactive objects are not found.
    static GameObject* Find(std::string_view nameOrPath);
    /// The first active component of type T in the loaded scenes (inactive objects are not found).
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false) {
        T* found = nullptr;
        WalkAllComponents(includeInactive, [&](Component* c) {
            found = detail::As<T>(c);
            return found != nullptr;
        });
        return found;
    }
    template <class T>
    static void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) {
        WalkAllComponents(includeInactive, [&](Component* c) {
            if (T* t = detail::As<T>(c)) out.push_back(t);
            return false;
        });
    }
    static GameObject* FindWithTag(std::string_view tag);

    /// Marks a root object (or the root of this one) to survive scene loads: it moves to the persistent
    /// scene.
    static void DontDestroyOnLoad(GameObject* go);

    /// Installs the by-name component factory (the type registry does this at start-up).
    using Factory = std::unique_ptr<Component> (*)(std::string_view typeName);
    static void SetComponentFactory(Factory factory);

private:
    friend class Transform;
    friend class Player;
    friend class Scene;
    friend class SceneManager;
    friend class Component;
    explicit GameObject(std::string name);
    GameObject* ParentObject() const;
    void DestroyNow() override;
    void UpdateActiveInHierarchy(bool parentActive);
    void CollectActivation(bool parentActive, std::vector<ObjectId>& changed);
    void RemoveComponentNow(Component* c);

    template <class F>
    void WalkComponents(bool includeInactive, F&& f) const {
        WalkComponentsImpl(
            includeInactive, [](void* ctx, Component* c) { return (*static_cast<F*>(ctx))(c); }, &f);
    }
    template <class F>
    static void WalkAllComponents(bool includeInactive, F&& f) {
        WalkAllComponentsImpl(
            includeInactive, [](void* ctx, Component* c) { return (*static_cast<F*>(ctx))(c); }, &f);
    }
    using Visitor = bool (*)(void* ctx, Component* c);  // true stops the walk
    bool WalkComponentsImpl(bool includeInactive, Visitor v, void* ctx) const;
    static void WalkAllComponentsImpl(bool includeInactive, Visitor v, void* ctx);

    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    Scene* m_scene = nullptr;  // for root objects; children answer their root's scene
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    int m_ownerIndex = -1;  // slot in the player's object list
    uint64_t m_componentsStamp = NextComponentsStamp();
    static uint64_t NextComponentsStamp() { return ++detail::g_changeCount; }
    void TouchComponents() { m_componentsStamp = NextComponentsStamp(); }
    bool m_dying = false;  // its destruction has begun
};

template <class T>
T* Component::GetComponent() const {
    return m_gameObject ? m_gameObject->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject ? m_gameObject->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return m_gameObject ? m_gameObject->GetComponentInParent<T>(includeInactive) : nullptr;
}

}  // namespace engine
