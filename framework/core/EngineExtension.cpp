#include "framework/core/EngineExtension.h"

#include <vector>

#include "engine/core/Transform.h"

namespace Vorlin {

std::string EngineExtension::GetFullPath(const engine::Transform* transform) {
    if (!transform) throw std::invalid_argument("GetFullPath: transform is null");
    std::vector<const engine::Transform*> chain;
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

}  // namespace Vorlin
