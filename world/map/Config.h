// The world map's fixed numbers: the camera's soft margin, the drag ray length and the sea grid.
#pragma once

#include <limits>

namespace world {

/// Values fixed at type initialisation; scripts read them as `Config.size` and so on.
struct Config {
    /// Soft margin beyond the drag and pinch limits, world units.
    static constexpr float CameraPadding = 0.5f;
    /// Length of the drag rays (the largest float).
    static constexpr float maxNum = std::numeric_limits<float>::max();
    /// Edge of one sea tile, world units.
    static constexpr float size = 110;
    /// Small cells per sea-tile edge.
    static constexpr int gridCellNum = 5;
    /// Sea grid extent; kept for the scripts.
    static constexpr int seaGridNum = 100;
};

}  // namespace world
