// One finger the world map's touch router tracks from its down to its up on the drag panel.
#pragma once

#include <memory>

#include "engine/math/Vector.h"

namespace engine {
class BaseEventData;
}

namespace world {

struct FingerData {
    /// The finger went down on the drag panel itself (false: over another UI element lying on it).
    bool flag = false;
    /// Not used by the client.
    std::shared_ptr<engine::BaseEventData> data;
    /// The finger's last screen position (z 0).
    engine::Vector3 prePosition;
    int id = 0;
};

}  // namespace world
