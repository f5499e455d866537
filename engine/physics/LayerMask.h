// The 32 physics layers shared by game objects, 3D colliders and 2D colliders, and the masks built from them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// A set of layers as bits (bit n = layer n). Converts to and from int so masks combine with | and &.
struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }

    static constexpr int kLayerCount = 32;
    static constexpr int kEverything = -1;

    /// The layer index of a name, or -1 when no layer has that name (names are case-sensitive).
    static int NameToLayer(std::string_view name);
    /// The name of a layer; empty when the layer is unnamed or outside 0..31.
    static std::string LayerToName(int layer);
    /// The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    /// Names (or, with an empty name, clears) a layer; content tables call this at start-up. Refuses
    /// (logged) an index outside 0..31 or a name already used by another layer.
    static bool SetLayerName(int layer, std::string name);
    /// Back to the built-in table: 0 "Default", 1 "IgnoreRaycast", 2 "Water", 3 "UI", 8 "Ground", 9 "Enemy",
    /// 10 "Friend", 11 "CameraDragLayer", 12 "Ball_Ground", 13 "Ball_Brick", 14 "Ball_Box", 15 "Ball",
    /// 24 "Building".
    static void ResetLayerNames();
};

namespace Layers {
inline constexpr int kDefault = 0;
inline constexpr int kIgnoreRaycast = 1;
/// Every layer but "IgnoreRaycast": the mask queries use when none is given.
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycast);
}  // namespace Layers

}  // namespace engine
