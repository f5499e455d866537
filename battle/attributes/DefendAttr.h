// Alert ranges and flight of defenders: the ranges decide when a defender starts to use a weapon.
#pragma once

#include "battle/attributes/ResetBehaviour.h"

namespace Battle {

class DefendAttr : public ResetBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.DefendAttr";

    bool reseted = false;
    float initAlertRange1 = 4;
    float initAlertRange2 = 7;
    float alertRange1 = 0;
    float alertRange2 = 0;
    float flyHeight = 0;
    float flySpeed = 0;

    /// Copies the initial alert ranges into the current ones; runs once at creation.
    void Reset() override {
        reseted = true;
        alertRange1 = initAlertRange1;
        alertRange2 = initAlertRange2;
    }

protected:
    void Awake() override { Reset(); }
};

}  // namespace Battle
