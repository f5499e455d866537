// The sea window: names and centres, moving across tile borders with the pool, points on borders, updates
// away from the look point, the coordinate helpers and a missing template.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/TypeRegistry.h"
#include "support/ConsoleCapture.h"
#include "world/fixture/WorldMapFixture.h"
#include "world/map/CameraController.h"
#include "world/sea/SeaLoadManager.h"

using namespace worldtest;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using world::SeaLoadManager;

namespace {

// Moves the look point or calls the update directly, then compares the placed tiles with the pool.
// The manager keeps a square of tiles around the look point's tile: an update places the missing
// ones, taking them from the pool before copying the template, and then pools those outside the
// window. Tiles are therefore followed by pointer, since a reused one changes its name and
// position. The last test builds its own player and type registry to start without a template.
class SeaTest : public WorldMap {
protected:
    // Looks only at indices -5 to 5 on both axes, so it suits windows near the origin; tiles
    // farther out would be missed.
    std::set<GameObject*> Placed() const {
        std::set<GameObject*> out;
        for (int x = -5; x <= 5; ++x)
            for (int z = -5; z <= 5; ++z)
                if (GameObject* t = sea->TileAt(x, z)) out.insert(t);
        return out;
    }
};

}  // namespace

TEST_F(SeaTest, TheWindowAroundTheOriginIsNineNamedTiles) {
    ASSERT_EQ(sea->LoadedCount(), 9u);
    // Tiles are 110 wide and centred at 110 * index + 55, so index -1 gives -55 and index 1 gives
    // 165.
    const float centres[] = {-55, 55, 165};
    for (int x = -1; x <= 1; ++x)
        for (int z = -1; z <= 1; ++z) {
            GameObject* t = sea->TileAt(x, z);
            ASSERT_NE(t, nullptr) << x << ", " << z;
            EXPECT_EQ(t->GetName(), std::to_string(x) + "-" + std::to_string(z));
            EXPECT_EQ(t->transform()->position(), Vector3(centres[x + 1], 0, centres[z + 1]));
            EXPECT_TRUE(t->activeInHierarchy());
            EXPECT_EQ(t->transform()->parent(), nullptr) << "tiles stand at the scene root";
        }
    EXPECT_EQ(sea->TileAt(-1, -1)->GetName(), "-1--1");
    EXPECT_TRUE(sea->Pool.empty());
}

TEST_F(SeaTest, CrossingABorderPoolsTheFarRowAndComingBackReusesTheLastPooledFirst) {
    GameObject* leftBottom = sea->TileAt(-1, -1);
    GameObject* leftTop = sea->TileAt(-1, 1);
    // 120 / 110 floors to 1, so the window covers columns 0 to 2: column 2 is placed and column -1
    // is pooled.
    cam->setLookPos({120, 0, 50});  // tile (1, 0)
    Frames(1);
    EXPECT_EQ(sea->LoadedCount(), 9u);
    for (int z = -1; z <= 1; ++z) {
        EXPECT_FALSE(sea->hasLoadedDiBiao(-1, z));
        ASSERT_NE(sea->TileAt(2, z), nullptr);
        EXPECT_EQ(sea->TileAt(2, z)->transform()->position(), Vector3(275, 0, 110.f * z + 55));
    }
    ASSERT_EQ(sea->Pool.size(), 3u);
    EXPECT_EQ(sea->Pool.front().Get(), leftBottom) << "pooled in the order they were placed";
    EXPECT_EQ(sea->Pool.back().Get(), leftTop);
    EXPECT_FALSE(leftTop->activeSelf());

    std::set<GameObject*> all = Placed();
    for (auto& p : sea->Pool)
        all.insert(p.Get());
    // 9 placed and 3 pooled. The new column is placed before the old one is pooled; the other
    // order would reuse the old tiles and leave 9.
    EXPECT_EQ(all.size(), 12u) << "three new copies while the pool was empty";

    cam->setLookPos({50, 0, 50});  // back to tile (0, 0)
    Frames(1);
    // Column -1 is filled from z = -1 upwards, and the first tile needed takes the back of the
    // pool. The two end tiles thus swap places, and each is renamed for its new index.
    EXPECT_EQ(sea->TileAt(-1, -1), leftTop) << "last in, first out";
    EXPECT_EQ(leftTop->GetName(), "-1--1");
    EXPECT_TRUE(leftTop->activeSelf());
    EXPECT_EQ(sea->TileAt(-1, 1), leftBottom);
    std::set<GameObject*> again = Placed();
    for (auto& p : sea->Pool)
        again.insert(p.Get());
    EXPECT_EQ(again, all) << "no new copies once the pool holds tiles";
}

TEST_F(SeaTest, GridIndicesFloorSoBordersBelongToTheTileAbove) {
    struct Case {
        Vector3 pos;
        Vector2 grid;
    };
    // Truncation would put -0.01 in tile 0; flooring gives -1. Height plays no part, as the case
    // with y = 55 shows.
    const Case cases[] = {
        {{110, 0, 0}, {1, 0}},        {{109.99f, 0, 0}, {0, 0}}, {{-0.01f, 0, -110}, {-1, -1}},
        {{-110, 0, 219.9f}, {-1, 1}}, {{0, 55, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SeaLoadManager::getGridByPos(c.pos, {}), c.grid) << c.pos.x << ", " << c.pos.z;
        EXPECT_EQ(SeaLoadManager::getGridIndexByPos(c.pos, {}), c.grid);
    }
    EXPECT_EQ(SeaLoadManager::getGridByPos({120, 0, 0}, {20, 0, 0}), Vector2(0, 0))
        << "measured from the origin";
    // 10 - 110 + 55 = -45 and 10 + 55 = 65: the result is the tile's centre, shifted by the
    // origin.
    EXPECT_EQ(SeaLoadManager::getPosBySeaGrid({10, 0, 10}, -1, 0), Vector3(-45, 0, 65));
    // The values fit cells of 22 units with the point at their centre: 1 * 22 + 11 = 33 and 2 * 22
    // + 11 = 55.
    EXPECT_EQ(SeaLoadManager::getPosByCellIndex({0, 0, 0}, 1, 2), Vector3(33, 55, 0))
        << "the second index is y";
}

TEST_F(SeaTest, AnUpdateFarFromTheLookPointPoolsWhatItPlaced) {
    // Columns 8 to 10 are placed around the given point, but the look point is still at the
    // origin, so the same call pools all nine again and the first window stays.
    sea->UpdateSeaByPos({1000, 0, 0});  // tile (9, 0)
    EXPECT_EQ(sea->LoadedCount(), 9u);
    EXPECT_FALSE(sea->hasLoadedDiBiao(9, 0));
    EXPECT_TRUE(sea->hasLoadedDiBiao(0, 0));
    ASSERT_EQ(sea->Pool.size(), 9u);
    for (auto& t : sea->Pool)
        EXPECT_FALSE(t->activeSelf());
    EXPECT_EQ(sea->Pool.front()->GetName(), "8--1");

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN has no tile and 3e38 / 110 is far too large for an integer index. Both are refused with
    // a log, and the placed tiles stay as they were.
    sea->UpdateSeaByPos({nan, 0, 0});
    sea->UpdateSeaByPos({3e38f, 0, 0});
    EXPECT_EQ(Logged("no sea tile holds the point"), 2);
    EXPECT_EQ(sea->LoadedCount(), 9u);
}

TEST_F(SeaTest, TheWindowWidthIsCapped) {
    sea->ext = 1000;
    sea->UpdateSea(0, 0);
    sea->UpdateSea(0, 0);
    EXPECT_EQ(Logged("ext 1000 is above 32"), 1) << "once per value";
    // With the cap of 32 named in the log the side is 65 tiles, 4225 in all.
    const size_t side = 2 * SeaLoadManager::kMaxExt + 1;
    EXPECT_EQ(sea->LoadedCount(), side * side);
    sea->ext = 0;
    // The frame's own update reads ext again, so a smaller value shrinks the window without a
    // direct call.
    Frames(1);
    EXPECT_EQ(sea->LoadedCount(), 1u);
}

TEST(SeaWithoutTemplate, TilesAreMadeOnceATemplateIsSet) {
    engine::Player player;
    engine::script::TypeRegistry reg;  // copies are made by registered type
    engine::RegisterEngineTypes(reg);
    reg.InstallComponentFactory();
    vtest::ConsoleCapture console;
    auto* s = GameObject::Create("SeaManager")->AddComponent<SeaLoadManager>();
    player.Step(0.02f);
    EXPECT_EQ(console.Count(engine::LogType::Error, "SeaObj is not set yet. You should set SeaObj first"), 1);
    // The failed indices must not be recorded as loaded, or the next UpdateSea would skip them and
    // never place the nine tiles.
    s->UpdateSea(0, 0);
    EXPECT_EQ(s->LoadedCount(), 0u) << "nothing to copy: no tile counts as placed";
    GameObject* tile = GameObject::Create("Tile");
    s->seaObj = tile;
    s->UpdateSea(0, 0);
    EXPECT_EQ(s->LoadedCount(), 9u);
    EXPECT_EQ(s->TileAt(0, 0)->GetName(), "0-0");
}
