// Script view of the hexagon grid and its test-scene component.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/script/Bind.h"
#include "world/WorldTypes.h"
#include "world/hex/GridHexagon.h"
#include "world/hex/TestHexagon.h"

namespace world {

namespace {
using Grid = GridHexagon::Grid;
using GridPtr = GridHexagon::GridPtr;

// Scripts get a fresh copy, so changing the list leaves the cell's coordinates alone.
template <size_t N>
std::vector<int> List(const std::array<int, N>& a) {
    // Iterators do not convert to int, so the braces pick the iterator-range constructor, not a
    // two-element list.
    return {a.begin(), a.end()};
}
}  // namespace

void RegisterHexTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    // Cells are made as shared_ptr, the same handle the board stores, so a script-built cell can
    // be passed wherever a GridPtr is taken. It joins no board, yet works as a start for neighbour
    // searches, which read only its coordinates.
    Class<Grid>(reg, "GridHexagon.Grid")
        .Constructor<[] { return std::make_shared<Grid>(); }>()
        .Constructor<[](int x, int y, float size) { return std::make_shared<Grid>(x, y, size); }>()
        .Constructor<[](int x, int y, int z, float size) { return std::make_shared<Grid>(x, y, z, size); }>()
        .StaticProperty<[] { return Grid::R3; }>("R3")
        .Property<[](const Grid& g) { return List(g.pos_grid_3); }>("pos_grid_3", kScript | kDebug)
        .Property<[](const Grid& g) { return List(g.pos_grid_2); }>("pos_grid_2", kScript | kDebug)
        .Field<&Grid::pos_world>(kScript | kDebug)
        .Field<&Grid::block>(kScript | kDebug)
        .Field<&Grid::obj>(kScript | kDebug)
        .Method<&Grid::getKey>()
        .Method<&Grid::getLap>();

    Class<GridHexagon>(reg, "GridHexagon")
        .Constructor<[](int width, int height, float size) {
            // A refused or non-positive size still yields an object, one with no cells, so its
            // lookups return null.
            return std::make_shared<GridHexagon>(width, height, size);
        }>()
        .Field<&GridHexagon::size>(kScript | kDebug)
        .StaticMethod<&GridHexagon::getKeyByPos2>()
        .StaticMethod<&GridHexagon::getKeyByPos3>()
        .StaticMethod<[](int x, int y) { return List(GridHexagon::gridPos2To3(x, y)); }>("gridPos2To3")
        .StaticMethod<[](int x, int y, int z) { return List(GridHexagon::gridPos3To2(x, y, z)); }>(
            "gridPos3To2")
        .StaticMethod<[](int column, int row, float size) {
            return GridHexagon::gridPos2ToWorldPos({column, row}, size);
        }>("gridPos2ToWorldPos")
        .StaticMethod<[](const GridPtr& a, const GridPtr& b) {
            // A missing cell counts as distance 0, the same answer as for a cell and itself.
            return a && b ? GridHexagon::getDistance(*a, *b) : 0;
        }>("getDistance")
        .Method<&GridHexagon::CenterGrid>()
        .Method<&GridHexagon::GetGridByKey>()
        .Method<&GridHexagon::GetGridByPos2>()
        .Method<&GridHexagon::GetGridByPos3>()
        .Method<[](const GridHexagon& h, const GridPtr& g, int dir) {
            // Null from the script is caught here because the native method takes a reference.
            return g ? h.GetGridByDirection(*g, dir) : nullptr;
        }>("GetGridByDirection")
        .Method<[](const GridHexagon& h, const GridPtr& g) {
            return g ? h.GetNeighbor(*g) : std::vector<int>{};
        }>("GetNeighbor")
        .Method<[](const GridHexagon& h, const GridPtr& g, int lap) {
            // With a cell given, the list holds at least that cell's own key, even for a lap of 0;
            // an empty list therefore means the cell was null.
            return g ? h.GetNeighbor(*g, lap) : std::vector<int>{};
        }>("GetNeighbor")
        .Method<&GridHexagon::CreateGrid>();

    Class<TestHexagon, engine::Behaviour>(reg, "TestHexagon")
        .Field<&TestHexagon::obj>()
        .StaticMethod<&TestHexagon::GetSoilderPos>();
}

}  // namespace world
