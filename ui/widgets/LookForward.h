// A 2-D element turned to face (or face away from) a target.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

namespace Pelk {

/// Once per frame turns the object about z so its +y axis points at `target` (away from it when `forward`
/// is off), from the world x and y of both. Does nothing while `target` is empty.
class LookForward : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Pelk.LookForward";

    engine::Ref<engine::Transform> target;
    bool forward = true;

protected:
    void Update() override;
};

}  // namespace Pelk
