// The base of the death components: when the registry removes a unit whose object carries one, the
// component plays the death and returns the object to the pool itself. The kinds of death build on it.
#pragma once

#include "engine/core/Behaviour.h"

namespace Battle {

class Dead : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.Dead";

    /// Plays the death; the base does nothing.
    virtual void DoDead() {}
};

}  // namespace Battle
