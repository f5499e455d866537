// The gold an enemy drops, written at each set-up and paid out by the registry when the enemy is removed.
#pragma once

#include "engine/core/Component.h"

namespace Battle {

class DropItem : public engine::Component {
public:
    static constexpr const char* kTypeName = "Battle.DropItem";

    float gold = 0;
};

}  // namespace Battle
