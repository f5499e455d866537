// Switches on the main camera's depth texture, which the sea shader reads.
#pragma once

#include "engine/core/Behaviour.h"

namespace world {

class EnableCameraDepthMode : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "EnableCameraDepthMode";

protected:
    void Awake() override;
};

}  // namespace world
