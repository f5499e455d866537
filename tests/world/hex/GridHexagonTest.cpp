/*
 * Checks a board of hexagon cells from its coordinate arithmetic up to a scene and a script that
 * use it. A cell has a column and row, three cube coordinates that add up to 0, a world position
 * and one integer key, and the first test pins how these follow from one another. Neighbour
 * queries return keys, which lead back to cells through GetGridByKey. Rings of 6, 12, 18 and 24
 * cells around a centre explain the 61 that appears in more than one test.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Transform.h"
#include "engine/render/TextMesh.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "world/WorldTypes.h"
#include "world/hex/GridHexagon.h"
#include "world/hex/TestHexagon.h"

using namespace engine;
using world::GridHexagon;

namespace {

// Collects log lines while it lives, with E: before errors. lines is declared before id, so it
// exists when the callback is registered; the callback holds this, so the object must stay in
// place.
struct LogLines {
    std::vector<std::string> lines;
    int id = Debug::AddListener([this](LogType t, std::string_view s) {
        lines.push_back(std::string(t == LogType::Error ? "E:" : "") + std::string(s));
    });
    ~LogLines() { Debug::RemoveListener(id); }
};

// In these cases the first cube number is column - floor(row / 2) and the third is row: for (-1,
// 3) the first is -1 - 1 = -2, and for (0, -1) it is 0 + 1 = 1. An odd row, negative ones too,
// shifts by half a cell toward +x. The key is column * 1000 + row, so (-1, 3) gives -997.
struct CoordCase {
    int column, row;
    std::array<int, 3> cube;
    float worldX, worldZ;  // in cell sizes
    int key;
};

TEST(GridHexagon, CoordinateRules) {
    const float s = 0.5f;
    const CoordCase cases[] = {
        {0, 1, {0, -1, 1}, 0.8660254f, 1.5f, 1},
        {0, -1, {1, 0, -1}, 0.8660254f, -1.5f, -1},
        {-1, 3, {-2, -1, 3}, -1.7320508f + 0.8660254f, 4.5f, -997},
        {2, 2, {1, -3, 2}, 2 * 1.7320508f, 3, 2002},
        {-3, -3, {-1, 4, -3}, -3 * 1.7320508f + 0.8660254f, -4.5f, -3003},
    };
    for (const CoordCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
        const GridHexagon::Grid g(c.column, c.row, s);
        EXPECT_EQ(g.pos_grid_3, c.cube);
        EXPECT_NEAR(g.pos_world.x, c.worldX * s, 1e-5);
        // pos_world is flat: its y holds the place along the world z axis, 1.5 cell sizes a row.
        EXPECT_NEAR(g.pos_world.y, c.worldZ * s, 1e-5);
        EXPECT_EQ(g.getKey(), c.key);
        const GridHexagon::Grid back(c.cube[0], c.cube[1], c.cube[2], s);
        EXPECT_EQ(back.pos_grid_2, (std::array<int, 2>{c.column, c.row}));
        EXPECT_EQ(GridHexagon::getKeyByPos3(c.cube[0], c.cube[1], c.cube[2]), c.key);
    }
    // The distance is the largest absolute cube difference: (2, 2) is (1, -3, 2), so 3. getLap()
    // gives the same, counted from cell (0, 0).
    EXPECT_EQ(GridHexagon::getDistance(GridHexagon::Grid(0, 0, s), GridHexagon::Grid(2, 2, s)), 3);
    EXPECT_EQ(GridHexagon::Grid(2, 2, s).getLap(), 3);
}

TEST(GridHexagon, BoardQueries) {
    Player player;
    LogLines log;
    GridHexagon grid(10, 10, 0.5f);
    ASSERT_EQ(grid.grids.size(), 100u);
    // Ten columns and rows run from -5 to 4, so the lowest key is -5005 and the highest 4004.
    EXPECT_EQ(grid.grids.begin()->first, GridHexagon::getKeyByPos2(-5, -5));
    EXPECT_EQ(grid.grids.rbegin()->first, GridHexagon::getKeyByPos2(4, 4));
    const auto center = grid.CenterGrid();
    ASSERT_TRUE(center);
    EXPECT_EQ(center->pos_grid_2, (std::array<int, 2>{0, 0}));

    // Directions 1 to 6 in order; 0 and 7 are none.
    EXPECT_EQ(grid.GetNeighbor(*center), (std::vector<int>{-1, 1000, 1, -999, -1000, -1001}))
        << "offset rows of row 0 shift toward -x";
    EXPECT_EQ(grid.GetGridByDirection(*center, 0), nullptr);
    EXPECT_EQ(grid.GetGridByDirection(*center, 7), nullptr);
    const auto corner = grid.GetGridByPos2(-5, -5);
    // Neighbours off the board are left out: (-4, -5), (-5, -4) and (-4, -4) remain.
    EXPECT_EQ(grid.GetNeighbor(*corner).size(), 3u) << "an odd row leans toward +x";

    log.lines.clear();
    // With a radius the cell itself comes first, then ring after ring: 1 + 6 + 12 + 18 + 24 = 61.
    // The rings end at indexes 6, 18, 36 and 60.
    const std::vector<int> four = grid.GetNeighbor(*center, 4);
    EXPECT_EQ(four.size(), 61u);
    EXPECT_EQ(std::set<int>(four.begin(), four.end()).size(), 61u);
    EXPECT_EQ(four[0], 0);
    for (size_t i = 1; i < four.size(); ++i) {
        const int lap = grid.GetGridByKey(four[i])->getLap();
        EXPECT_EQ(lap, i <= 6 ? 1 : i <= 18 ? 2 : i <= 36 ? 3 : 4) << i;
    }
    // One line for each cell found besides the centre, as index and key; the log was cleared above
    // so that earlier lines are not counted.
    ASSERT_EQ(log.lines.size(), 60u);
    EXPECT_EQ(log.lines[0], "1," + std::to_string(four[1]));
    EXPECT_EQ(log.lines[59], "60," + std::to_string(four[60]));

    const std::vector<int> five = grid.GetNeighbor(*center, 5);
    EXPECT_GT(five.size(), 61u);
    EXPECT_LT(five.size(), 61u + 30u) << "the fifth ring is cut by the edge at row -5 / 4";
    EXPECT_EQ(grid.GetNeighbor(*center, 50).size(), 100u) << "the whole board, then nothing more";

    grid.CreateGrid("cell");
    EXPECT_EQ(grid.GetGridByPos2(0, 1)->obj.Get()->transform()->position(),
              Vector3(0.8660254f * 0.5f, 0, 0.75f));
}

TEST(GridHexagon, OddSizesAreEmptyOrRefused) {
    LogLines log;
    EXPECT_TRUE(GridHexagon(0, 10, 1).grids.empty());
    // A size of zero or less gives an empty board in silence, while 1000 rows are refused with an
    // error and 999 are accepted.
    EXPECT_TRUE(GridHexagon(10, -1, 1).grids.empty());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(GridHexagon(2, 1000, 1).grids.empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("E:GridHexagon: 1000 rows refused", 0), 0u) << log.lines[0];
    EXPECT_EQ(GridHexagon(1, 999, 1).grids.size(), 999u);
    EXPECT_EQ(GridHexagon(3, 1, 1).grids.size(), 3u);
}

TEST(GridHexagon, TestSceneLaysOutRingsAndCircles) {
    Player player;
    script::TypeRegistry reg;
    RegisterEngineTypes(reg);
    world::RegisterWorldTypes(reg);
    reg.InstallComponentFactory();
    std::string error;
    auto marker = ObjectTemplate::Parse("marker", R"({"name": "Marker", "active": false,
        "children": [{"name": "Label", "components": [{"type": "TextMesh"}]}]})",
                                        reg, error);
    ASSERT_TRUE(marker) << error;
    auto* test = GameObject::Create("Test")->AddComponent<world::TestHexagon>();
    // Set before the first step, in which the layout is made.
    test->obj = marker;
    LogLines log;
    player.Step(0.02f);

    Transform* grids = GameObject::Find("grids")->transform();
    // 61 cells, then two circles of six markers, starting at child 61 (close, radius 7) and child
    // 67 (range, radius 5). The second marker of a circle is 60 degrees on: 5 * cos 60 = 2.5 and 5
    // * sin 60 = 4.33.
    ASSERT_EQ(grids->childCount(), 61 + 12);
    GameObject* seven = grids->GetChild(7)->gameObject();
    EXPECT_EQ(seven->GetName(), "7");
    EXPECT_TRUE(seven->activeSelf());
    EXPECT_EQ(seven->GetComponentInChildren<TextMesh>()->text(), "7");
    GameObject* close = grids->GetChild(61)->gameObject();
    EXPECT_EQ(close->GetName(), "close");
    EXPECT_EQ(close->GetComponentInChildren<TextMesh>()->text(), "近");
    EXPECT_EQ(close->transform()->position(), Vector3(7, 0, 0));
    EXPECT_EQ(grids->GetChild(67)->gameObject()->GetName(), "range");
    EXPECT_EQ(grids->GetChild(67)->position(), Vector3(5, 0, 0));
    const Vector3 second = grids->GetChild(68)->position();
    EXPECT_NEAR(second.x, 2.5f, 1e-5);
    EXPECT_NEAR(second.z, 4.3301272f, 1e-5);

    const std::string& report = log.lines.back();
    EXPECT_EQ(report.rfind("0\t0\t0\r\n1\t", 0), 0u) << report;
    EXPECT_NE(report.find("\r\n60\t"), std::string::npos);
}

TEST(GridHexagon, ScriptView) {
    Player player;
    script::TypeRegistry reg;
    RegisterEngineTypes(reg);
    world::RegisterWorldTypes(reg);
    script::ScriptState lua(reg);
    // The plain call gives 6 neighbours, the radius call 7 with the centre. Setting block on one
    // handle shows through GetGridByKey(1), so scripts work on the board's own cell, not a copy. A
    // direction that does not exist gives nil.
    EXPECT_EQ(lua.DoString(R"(
        local g = GridHexagon(10, 10, 0.5)
        local c = g:CenterGrid()
        local n = g:GetNeighbor(c)
        local ring = g:GetNeighbor(c, 1)
        local cell = g:GetGridByDirection(c, 3)
        cell.block = true
        return #n .. " " .. #ring .. " " .. cell:getKey() .. " " .. tostring(g:GetGridByKey(1).block) .. " "
            .. tostring(g:GetGridByDirection(c, 7)) .. " " .. GridHexagon.getKeyByPos2(-1, 3)
            .. " " .. #GridHexagon.gridPos2To3(0, 1)
    )",
                           "test")
                  .ToString(),
              "6 7 1 true nil -997 3");
}

}  // namespace
