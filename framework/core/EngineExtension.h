// Helpers on scene objects and components that the framework's error texts and the scripts use.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine::script {
class TypeInfo;
class TypeRegistry;
}  // namespace engine::script

namespace Vorlin {

class EngineExtension {
public:
    /// The names from the scene root down to the object, joined by "/": "Canvas/Panel/Button"; a root
    /// gives its bare name. Throws std::invalid_argument for null.
    static std::string GetFullPath(const engine::Transform* transform);
    static std::string GetFullPath(const engine::GameObject* gameObject);
    static std::string GetFullPath(const engine::Component* component);

    /// The object's component of type T, added first when it has none. Throws std::invalid_argument for
    /// null.
    template <class T>
    static T* RequireComponent(engine::GameObject* gameObject) {
        if (!gameObject) throw std::invalid_argument("RequireComponent: gameObject is null");
        return gameObject->GetOrAddComponent<T>();
    }
    /// The same on the component's own object.
    template <class T>
    static T* RequireComponent(engine::Component* component) {
        if (!component) throw std::invalid_argument("RequireComponent: component is null");
        return RequireComponent<T>(component->gameObject());
    }

    /// The runtime-type form for scripts and templates: the object's component whose registered type is
    /// `type` or derives from it, else a new one made by `registry`'s factory. Throws std::invalid_argument
    /// for a null argument, a type that is not a component type, or one that cannot be created by name (an
    /// abstract base).
    static engine::Component* RequireComponent(engine::GameObject* gameObject,
                                               const engine::script::TypeInfo* type,
                                               const engine::script::TypeRegistry& registry);
    static engine::Component* RequireComponent(engine::Component* component,
                                               const engine::script::TypeInfo* type,
                                               const engine::script::TypeRegistry& registry);

    /// True for an empty object or one that has been destroyed. A raw pointer is live by the engine's
    /// rules (one call at most), so only its emptiness is tested; keep a Ref to test for destruction. An
    /// object whose Destroy is pending until the end of the frame is not null yet.
    static bool IsNull(const engine::Object* obj) { return obj == nullptr; }
    template <class T>
    static bool IsNull(const engine::Ref<T>& ref) {
        return ref.IsNull();
    }
};

}  // namespace Vorlin
