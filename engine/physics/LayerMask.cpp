/*
 * Keeps one process-wide table of 32 layer names, indexed by layer number, and turns names into
 * indices and bit masks. The table starts from the built-in names on first use, and later renames
 * change it for all callers. An empty string marks an unnamed layer, so the lookup and the rename
 * treat it apart from real names.
 */
#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/core/Debug.h"

namespace engine {
namespace {

std::array<std::string, LayerMask::kLayerCount> BuiltInNames() {
    std::array<std::string, LayerMask::kLayerCount> n;
    n[0] = "Default";
    n[1] = "IgnoreRaycast";
    n[2] = "Water";
    n[3] = "UI";
    n[8] = "Ground";
    n[9] = "Enemy";
    n[10] = "Friend";
    n[11] = "CameraDragLayer";
    n[12] = "Ball_Ground";
    n[13] = "Ball_Brick";
    n[14] = "Ball_Box";
    n[15] = "Ball";
    n[24] = "Building";
    return n;
}

std::array<std::string, LayerMask::kLayerCount>& Names() {
    static std::array<std::string, LayerMask::kLayerCount> names = BuiltInNames();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this test an empty name would match layer 4,
    // the first gap in the built-in table.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (names[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Names()[layer];
}

// Unsigned bits let layer 31 be set by the shift. "Water" and "Ground" under the built-in names
// give 4 | 256 = 260.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (auto n : names)
        if (int layer = NameToLayer(n); layer >= 0) mask |= 1u << layer;
    return static_cast<int>(mask);
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) {
        Debug::LogError("LayerMask.SetLayerName: layer " + std::to_string(layer) + " is outside 0..31");
        return false;
    }
    // Clearing skips the duplicate test because several layers may be unnamed. Giving a layer the
    // name it already has passes, since the lookup then returns that same layer.
    if (!name.empty()) {
        int other = NameToLayer(name);
        if (other >= 0 && other != layer) {
            Debug::LogError("LayerMask.SetLayerName: \"" + name + "\" already names layer " +
                            std::to_string(other));
            return false;
        }
    }
    Names()[layer] = std::move(name);
    return true;
}

void LayerMask::ResetLayerNames() {
    Names() = BuiltInNames();
}

}  // namespace engine
