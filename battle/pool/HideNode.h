// The decorative children of an effect that the effect setting may thin out (see EzPool::Spawn).
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace Battle {

class HideNode : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.HideNode";

    /// Filled in the template.
    std::vector<engine::Ref<engine::GameObject>> hideNodes;

    /// Shows or hides every entry.
    void SetShown(bool shown);

protected:
    /// Drops the entries that no longer exist.
    void OnEnable() override;
};

}  // namespace Battle
