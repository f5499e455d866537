/*
 * Builds a rectangle of hexagonal cells and answers position, distance and neighbour questions
 * about it. The static conversion rules derive each cell's cube, offset and world positions and
 * the packed key under which `grids` holds it. Lookups by position reduce to that key and end in
 * GetGridByKey; a neighbour search steps in cube coordinates and comes back through the same path.
 * CreateGrid walks the stored cells, so an empty board gets no objects.
 */
#include "world/hex/GridHexagon.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unordered_set>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace world {

namespace {
// Down-rounding halves. Sums are taken in 64 bits and narrowed, so no script argument overflows.
int64_t HalfDown(int64_t v) {
    return v >> 1;  // an arithmetic shift: rounds toward minus infinity
}
int Narrow(int64_t v) {
    return static_cast<int>(v);  // modular since C++20: an absurd argument gives a key no cell has
}

struct Step {
    int dx, dy, dz;
};
// Directions 1 to 6 in table order. Each step sums to 0, which keeps x + y + z = 0; in the world
// they point to (+x, -z), +x, (+x, +z), (-x, +z), -x and (-x, -z).
constexpr Step kDirections[6] = {{1, 0, -1}, {1, -1, 0}, {0, -1, 1}, {-1, 0, 1}, {-1, 1, 0}, {0, 1, -1}};
}  // namespace

GridHexagon::Grid::Grid(int x, int y, float size)
    : pos_grid_3(gridPos2To3(x, y)), pos_grid_2{x, y}, pos_world(gridPos2ToWorldPos(pos_grid_2, size)) {}

// y is stored but plays no part in the offset or world position, so the caller must pass a triple
// that sums to 0. pos_world reads pos_grid_2, which is declared, and so initialised, before it.
GridHexagon::Grid::Grid(int x, int y, int z, float size)
    : pos_grid_3{x, y, z},
      pos_grid_2(gridPos3To2(x, y, z)),
      pos_world(gridPos2ToWorldPos(pos_grid_2, size)) {}

int GridHexagon::Grid::getKey() const {
    return getKeyByPos2(pos_grid_2[0], pos_grid_2[1]);
}

int GridHexagon::Grid::getLap() const {
    int64_t m = 0;
    for (int c : pos_grid_3)
        m = std::max(m, std::abs(static_cast<int64_t>(c)));
    return Narrow(m);
}

GridHexagon::GridHexagon(int width, int height, float size_) : size(size_) {
    if (width <= 0 || height <= 0) return;
    // 999 rows run from -499 to 499. One step off the edge, row 500 of column 0 has key 500, which
    // is also the key of (1, -500), a row the board lacks too, so the lookup finds nothing.
    if (height > kMaxRows) {
        engine::Debug::LogError("GridHexagon: " + std::to_string(height) +
                                " rows refused; keys stay unique below " + std::to_string(kMaxRows + 1) +
                                " rows");
        return;
    }
    if (static_cast<long long>(width) * height > kMaxCells) {
        engine::Debug::LogError("GridHexagon: " + std::to_string(width) + " x " + std::to_string(height) +
                                " cells refused; at most " + std::to_string(kMaxCells));
        return;
    }
    const int c0 = -(width / 2), r0 = -(height / 2);
    for (int col = c0; col < width + c0; ++col)
        for (int row = r0; row < height + r0; ++row) {
            auto cell = std::make_shared<Grid>(col, row, size);
            grids.emplace(cell->getKey(), std::move(cell));
        }
}

int GridHexagon::getKeyByPos2(int x, int y) {
    return Narrow(static_cast<int64_t>(x) * 1000 + y);
}

int GridHexagon::getKeyByPos3(int x, int y, int z) {
    const std::array<int, 2> p = gridPos3To2(x, y, z);
    return getKeyByPos2(p[0], p[1]);
}

// Half the row, rounded down, undoes the sideways shift of the rows: (2, -3) gives x = 2 - (-2) =
// 4, z = -3, y = -1, and gridPos3To2 gets back 4 + (-2) = 2.
std::array<int, 3> GridHexagon::gridPos2To3(int x_2, int y_2) {
    const int64_t x = x_2 - HalfDown(y_2);
    const int64_t z = y_2;
    return {Narrow(x), Narrow(-x - z), Narrow(z)};
}

std::array<int, 2> GridHexagon::gridPos3To2(int x_3, int /*y_3*/, int z_3) {
    return {Narrow(x_3 + HalfDown(z_3)), z_3};
}

engine::Vector2 GridHexagon::gridPos2ToWorldPos(const std::array<int, 2>& pos, float size) {
    float x = Grid::R3 * size * static_cast<float>(pos[0]);
    // The low bit is also set for negative odd rows, where % 2 would give -1.
    if (pos[1] & 1) x += Grid::R3 * size / 2;
    return {x, 1.5f * size * static_cast<float>(pos[1])};
}

// A cube step changes two coordinates by 1, so the sum counts each step twice: (0, 0, 0) to (4,
// -1, -3) is 8 / 2 = 4.
int GridHexagon::getDistance(const Grid& a, const Grid& b) {
    int64_t sum = 0;
    for (size_t i = 0; i < 3; ++i)
        sum += std::abs(static_cast<int64_t>(a.pos_grid_3[i]) - b.pos_grid_3[i]);
    return Narrow(sum / 2);
}

GridHexagon::GridPtr GridHexagon::CenterGrid() const {
    return GetGridByKey(0);
}

GridHexagon::GridPtr GridHexagon::GetGridByKey(int key) const {
    auto it = grids.find(key);
    return it == grids.end() ? nullptr : it->second;
}

GridHexagon::GridPtr GridHexagon::GetGridByPos2(int x, int y) const {
    return GetGridByKey(getKeyByPos2(x, y));
}

GridHexagon::GridPtr GridHexagon::GetGridByPos3(int x, int y, int z) const {
    return GetGridByKey(getKeyByPos3(x, y, z));
}

GridHexagon::GridPtr GridHexagon::GetGridByDirection(const Grid& grid, int dir) const {
    if (dir < 1 || dir > 6) return nullptr;
    const Step& s = kDirections[dir - 1];
    const auto& p = grid.pos_grid_3;
    return GetGridByPos3(Narrow(int64_t{p[0]} + s.dx), Narrow(int64_t{p[1]} + s.dy),
                         Narrow(int64_t{p[2]} + s.dz));
}

std::vector<int> GridHexagon::GetNeighbor(const Grid& grid) const {
    std::vector<int> keys;
    for (int dir = 1; dir <= 6; ++dir)
        if (GridPtr n = GetGridByDirection(grid, dir)) keys.push_back(n->getKey());
    return keys;
}

std::vector<int> GridHexagon::GetNeighbor(const Grid& grid, int lap) const {
    std::vector<int> result{grid.getKey()};
    std::unordered_set<int> found(result.begin(), result.end());
    for (int round = 0; round < lap; ++round) {
        // Collected apart, so `result` does not grow while it is scanned; otherwise one round
        // would run on into the following rings.
        std::vector<int> next;
        std::unordered_set<int> inNext;
        for (size_t i = 0; i < result.size(); ++i) {
            // The start cell may not belong to this board; every other key does.
            const Grid* cell = i == 0 ? &grid : GetGridByKey(result[i]).get();
            if (!cell) continue;
            for (int n : GetNeighbor(*cell))
                if (inNext.insert(n).second) next.push_back(n);
        }
        const size_t before = result.size();
        // Each round rescans the earlier cells, so inner keys turn up again; `found` drops them
        // and only the new ring is appended.
        for (int n : next) {
            if (!found.insert(n).second) continue;
            result.push_back(n);
            engine::Debug::Log(std::to_string(result.size() - 1) + "," + std::to_string(n));
        }
        if (result.size() == before) break;  // the board is exhausted: further rounds find nothing
    }
    return result;
}

void GridHexagon::CreateGrid(const std::string& name) {
    for (auto& [key, cell] : grids) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition({cell->pos_world.x, 0, cell->pos_world.y});
        cell->obj = go;
    }
}

}  // namespace world
