// The world map's sea: a square window of copies of one sea tile around the camera's look point, moved
// with the camera; tiles that leave the window wait, inactive, in a pool for the next ones that enter.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
}

namespace world {

/// Tile (x, z) covers world x from originPos.x + 110·x to originPos.x + 110·(x + 1), and z likewise; its
/// object is named "x-z" and stands at the tile's centre. Indices are whole numbers of any sign.
class SeaLoadManager : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "SeaLoadManager";
    /// The widest window a script may ask for (a half-width of 32 tiles is 4225 tiles).
    static constexpr int kMaxExt = 32;

    /// The live instance; cleared when it is destroyed.
    static SeaLoadManager* inst();

    /// World origin of the tile grid; ProjManager sets it to its cameraLookPos.
    engine::Vector3 originPos;
    /// Window half-width in tiles (1: a 3 x 3 window).
    int ext = 1;
    /// Deactivated tiles ready for reuse, last in first out.
    std::vector<engine::Ref<engine::GameObject>> Pool;
    /// The sea tile template.
    engine::Ref<engine::GameObject> seaObj;

    /// UpdateSea for the tile that holds `pos`.
    void UpdateSeaByPos(engine::Vector3 pos);
    /// Places the window around tile (x, z), then pools the tiles outside the window around the camera's
    /// look point (around (x, z) when the map has no camera controller).
    void UpdateSea(int x, int z);
    bool hasLoadedDiBiao(int x, int z) const;
    /// A tile object: the last pooled one, activated, or a new copy of seaObj at the scene root (null, and
    /// nothing made, while seaObj is unset). The indices are not used.
    engine::GameObject* loadDiBiao(int x, int z);
    /// The placed tile (x, z), or null.
    engine::GameObject* TileAt(int x, int z) const;
    /// How many tiles are placed.
    size_t LoadedCount() const { return m_order.size(); }

    /// (floor((pos.x - originPos.x) / 110), floor((pos.z - originPos.z) / 110)).
    static engine::Vector2 getGridByPos(engine::Vector3 pos, engine::Vector3 originPos);
    static engine::Vector2 getGridIndexByPos(engine::Vector3 pos, engine::Vector3 originPos) {
        return getGridByPos(pos, originPos);
    }
    /// Centre of tile (x, z): originPos + (110·x + 55, 0, 110·z + 55).
    static engine::Vector3 getPosBySeaGrid(engine::Vector3 originPos, int x, int z);
    /// Centre of a small cell of edge 22: originPos + (22·x + 11, 22·z + 11, 0). The second index offsets
    /// the height, not z.
    static engine::Vector3 getPosByCellIndex(engine::Vector3 originPos, int x, int z);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static uint64_t Key(int x, int z) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(z); }
    static int KeyX(uint64_t k) { return int32_t(uint32_t(k >> 32)); }
    static int KeyZ(uint64_t k) { return int32_t(uint32_t(k)); }
    void DropFarTiles(int gx, int gz, int window);

    std::unordered_map<uint64_t, engine::Ref<engine::GameObject>> m_tiles;
    std::vector<uint64_t> m_order;  // placed keys in placement order: the far tiles are pooled in this order
    int m_loggedExt = 0;
};

}  // namespace world
