/*
 * Builds readable scene paths and finds or adds components by runtime type. The game object and
 * component overloads check their own argument, then forward to the overload that does the work,
 * so an error text names the kind of argument that was null.
 */
#include "framework/core/EngineExtension.h"

#include <vector>

#include "engine/core/Transform.h"
#include "engine/script/TypeRegistry.h"

namespace Vorlin {

std::string EngineExtension::GetFullPath(const engine::Transform* transform) {
    if (!transform) throw std::invalid_argument("GetFullPath: transform is null");
    std::vector<const engine::Transform*> chain;
    // Collects the transforms from the object up to its root. The loop below walks them backwards
    // so that the root's name comes first.
    for (const engine::Transform* t = transform; t; t = t->parent())
        chain.push_back(t);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin()) path += '/';
        path += (*it)->GetName();
    }
    return path;
}

std::string EngineExtension::GetFullPath(const engine::GameObject* gameObject) {
    if (!gameObject) throw std::invalid_argument("GetFullPath: gameObject is null");
    return GetFullPath(gameObject->transform());
}

std::string EngineExtension::GetFullPath(const engine::Component* component) {
    if (!component) throw std::invalid_argument("GetFullPath: component is null");
    return GetFullPath(component->transform());
}

engine::Component* EngineExtension::RequireComponent(engine::GameObject* gameObject,
                                                     const engine::script::TypeInfo* type,
                                                     const engine::script::TypeRegistry& registry) {
    if (!gameObject) throw std::invalid_argument("RequireComponent: gameObject is null");
    if (!type) throw std::invalid_argument("RequireComponent: type is null");
    if (!type->IsComponentType())
        throw std::invalid_argument("RequireComponent: " + type->name + " is not a component type");
    for (const auto& c : gameObject->components()) {
        // A component waiting for destruction does not count as present, so a fresh one is
        // attached even while the old one is still in the list.
        if (c->IsDestroying()) continue;
        // A component the registry does not know gives null here and is passed over.
        const engine::script::TypeInfo* have = registry.TypeOf(c.get());
        if (have && have->IsA(type)) return c.get();
    }
    // Tested only once no match was found: an abstract base without a factory is still a valid
    // request when a derived component is already there.
    if (!type->createComponent)
        throw std::invalid_argument("RequireComponent: " + type->name + " cannot be created by name");
    return gameObject->Attach(type->createComponent());
}

engine::Component* EngineExtension::RequireComponent(engine::Component* component,
                                                     const engine::script::TypeInfo* type,
                                                     const engine::script::TypeRegistry& registry) {
    if (!component) throw std::invalid_argument("RequireComponent: component is null");
    return RequireComponent(component->gameObject(), type, registry);
}

}  // namespace Vorlin
