// Base of the battle's resettable components: the attribute components, the barrack, the tower force field
// and every unit behaviour.
#pragma once

#include "engine/core/Behaviour.h"

namespace Battle {

class ResetBehaviour : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.ResetBehaviour";

    /// A pause flag for the scripts; the base Reset clears it.
    bool isPause = false;

    virtual void Reset() { isPause = false; }
};

}  // namespace Battle
