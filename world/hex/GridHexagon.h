// A hexagonal board: a rectangle of pointy-topped cells in rows, odd rows shifted half a cell toward +x,
// addressed by a packed key (column * 1000 + row), by offset coordinates (column, row) and by cube
// coordinates (x, y, z with x + y + z = 0).
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
}

namespace world {

class GridHexagon {
public:
    /// One cell.
    class Grid {
    public:
        /// √3 as a float.
        static constexpr float R3 = 1.7320508f;

        Grid() = default;
        /// From offset coordinates (column, row); cube and world derived.
        Grid(int x, int y, float size);
        /// From cube coordinates; offset and world derived.
        Grid(int x, int y, int z, float size);

        std::array<int, 3> pos_grid_3{};      ///< cube (x, y, z)
        std::array<int, 2> pos_grid_2{};      ///< offset (column, row)
        engine::Vector2 pos_world;            ///< the centre on the ground: (world x, world z)
        bool block = false;                   ///< free for the scripts
        engine::Ref<engine::GameObject> obj;  ///< the marker CreateGrid made

        int getKey() const;
        /// The ring number: the distance from cube (0, 0, 0).
        int getLap() const;
    };
    using GridPtr = std::shared_ptr<Grid>;

    /// Rows beyond this make keys collide; such a grid is refused.
    static constexpr int kMaxRows = 999;
    /// More cells than this are refused (a board, not a world).
    static constexpr long long kMaxCells = 1000000;

    GridHexagon() = default;
    /// Columns -⌊width/2⌋ … width-⌊width/2⌋-1 and rows -⌊height/2⌋ … height-⌊height/2⌋-1, column by column,
    /// rows ascending. A width or height of 0 or less gives no cells; 1,000 rows or more, or more than
    /// kMaxCells cells, are refused with an Error line (no cells).
    GridHexagon(int width, int height, float size);

    /// Cell radius (centre to corner), world units.
    float size = 1;
    /// The cells by key; the key order is the construction order.
    std::map<int, GridPtr> grids;

    // Coordinate rules; divisions round down, also for negative rows.
    static int getKeyByPos2(int x, int y);
    static int getKeyByPos3(int x, int y, int z);
    static std::array<int, 3> gridPos2To3(int x_2, int y_2);
    static std::array<int, 2> gridPos3To2(int x_3, int y_3, int z_3);
    static engine::Vector2 gridPos2ToWorldPos(const std::array<int, 2>& pos, float size);
    static int getDistance(const Grid& a, const Grid& b);

    /// The cell with key 0, offset (0, 0); null when there is none.
    GridPtr CenterGrid() const;
    GridPtr GetGridByKey(int key) const;
    GridPtr GetGridByPos2(int x, int y) const;
    GridPtr GetGridByPos3(int x, int y, int z) const;
    /// The cell one step in direction 1 to 6; null for another direction or a cell off the board.
    GridPtr GetGridByDirection(const Grid& grid, int dir) const;
    /// Keys of the existing neighbours, in direction order.
    std::vector<int> GetNeighbor(const Grid& grid) const;
    /// The cell's key, then ring 1, ring 2 … ring `lap` in discovery order, cells off the board missing.
    /// Logs "<index>,<key>" for every key found.
    std::vector<int> GetNeighbor(const Grid& grid, int lap) const;
    /// An empty object called `name` on every cell, in construction order, kept in the cell's `obj`.
    void CreateGrid(const std::string& name);
};

}  // namespace world
