/*
 * Checks which rows and cells a recycling list binds, reuses, pools and measures as it is filled,
 * scrolled and resized. The two adapters write their bind and unbind hooks to a log, and a test
 * calls the list, runs frames with Step and compares the log with the expected order. The numbers
 * rest on the scene's sizes: a view 300 px high and rows of 100, so three rows fill it exactly.
 * The fixture must register the engine types and install the component factory before the first
 * row is copied from the template.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/TypeRegistry.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/ListScene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingGrid.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiFixture.h"

using namespace engine;

namespace {

// Writes every hook as "bind 3", "unbind 3>9" (the next index, -1 for none).
class LoggingList final : public RecyclingList {
public:
    // Params returns this by reference, so what ListScene::Make writes through it is what the list
    // works with.
    ListParams Parameters;
    std::vector<std::string> log;
    ListParams& Params() override { return Parameters; }

protected:
    void BindHolder(ItemViewsHolder& h) override { log.push_back("bind " + std::to_string(h.itemIndex)); }
    // At this point h.itemIndex is still the old item; the bind that follows for the same view
    // sees the new one.
    void UnbindHolder(ItemViewsHolder& h, int next) override {
        log.push_back("unbind " + std::to_string(h.itemIndex) + ">" + std::to_string(next));
    }
};

class LoggingGrid final : public RecyclingGrid {
public:
    GridParams Parameters;
    std::vector<std::string> log;
    GridParams& GridParameters() override { return Parameters; }

protected:
    void BindCell(CellViewsHolder& c) override { log.push_back("bind " + std::to_string(c.itemIndex)); }
    void UnbindCell(CellViewsHolder& c, int next) override {
        log.push_back("unbind " + std::to_string(c.itemIndex) + ">" + std::to_string(next));
    }
};

// Item indices in the order the list keeps its visible holders, so a comparison checks the order
// as well.
std::vector<int> VisibleItems(const RecyclingList& l) {
    std::vector<int> out;
    for (const ItemViewsHolder* h : l.visibleHolders())
        out.push_back(h->itemIndex);
    return out;
}

struct RecyclingListTest : uitest::UiFixture {
    script::TypeRegistry reg;  // copies of the row template are made by registered type names
    uitest::ListScene scene;
    LoggingList* list = nullptr;

    RecyclingListTest() {
        RegisterEngineTypes(reg);  // the UI's types with them
        reg.InstallComponentFactory();
        list = scene.Make<LoggingList>(*this);
    }
    // Joins the hooks since the last call and empties the log, so successive checks don't see each
    // other's entries. A bare call throws away what setup produced.
    std::string Log() {
        std::string all;
        for (const std::string& e : list->log)
            all += (all.empty() ? "" : ", ") + e;
        list->log.clear();
        return all;
    }
};

TEST_F(RecyclingListTest, BindsVisibleRowsAndRecyclesWithTheNextIndex) {
    list->ResetItems(20);  // waits for the initialisation
    EXPECT_FALSE(list->IsInitialized());
    Step();
    ASSERT_TRUE(list->IsInitialized());
    EXPECT_EQ(Log(), "bind 0, bind 1, bind 2");
    EXPECT_FLOAT_EQ(list->ContentLength(), 2000);
    EXPECT_FLOAT_EQ(scene.content->size().y, 2000);
    // The content hangs from its top edge and y grows upwards, so row 1 sits at -100.
    EXPECT_FLOAT_EQ(list->visibleHolders()[1]->root()->anchoredPosition().y, -100);
    EXPECT_TRUE(list->visibleHolders()[0]->root()->gameObject()->activeSelf());

    list->ScrollTo(6);  // three rows further than the three shown: every view moves on
    // Offset 600 shows rows 6 to 8. No old row stays, so the three views pass to the new rows in
    // order, with an unbind before each bind.
    EXPECT_EQ(Log(), "unbind 0>6, bind 6, unbind 1>7, bind 7, unbind 2>8, bind 8");
    EXPECT_EQ(list->HolderCount(), 3);
    EXPECT_FLOAT_EQ(list->ScrollOffset(), 600);

    // Half rows at both edges: four rows overlap the view; rows that only touch it do not count.
    list->GetComponent<ScrollRect>()->SetVerticalNormalizedPosition(1 - 450.f / 1700.f);
    Step();
    // The scrollable length is 2000 - 300 = 1700 and position 1 is the top, so the offset is 450.
    // The view covers 450 to 750, which cuts rows 4 and 7 in half.
    EXPECT_EQ(VisibleItems(*list), (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(Log(), "unbind 8>4, bind 4, bind 5");  // 6 and 7 stay bound; a new view for 5

    // Binds the visible rows again in place: they keep their items, so there is no unbind.
    list->Refresh();
    EXPECT_EQ(Log(), "bind 4, bind 5, bind 6, bind 7");

    list->ResetItems(2);  // every size reset; the content shrinks to its start
    EXPECT_EQ(VisibleItems(*list), (std::vector<int>{0, 1}));
    // Four views for two rows: the first two are reused, and the other two are unbound with -1 and
    // go to the pool.
    EXPECT_EQ(Log(), "unbind 4>0, bind 0, unbind 5>1, bind 1, unbind 6>-1, unbind 7>-1");
    int pooled = 0;
    for (const ItemViewsHolder* h : list->visibleHolders())
        EXPECT_TRUE(h->root()->gameObject()->activeSelf());
    // Pooled views stay children of the content but are inactive, which is how they are counted
    // here.
    for (Transform* child : scene.content->transform()->children())
        pooled += child->gameObject()->activeSelf() ? 0 : 1;
    EXPECT_EQ(pooled, 2);
    list->ResetItems(3);  // a pooled view comes back before a new one is made
    // The count includes pooled views: three shown and one still waiting, four as before.
    EXPECT_EQ(list->HolderCount(), 4);
}

TEST_F(RecyclingListTest, SmoothScrollCentresAnItemAndIsNotOverridden) {
    list->ResetItems(20);
    Step();
    int done = 0;
    std::vector<float> progress;
    ASSERT_TRUE(list->SmoothScrollTo(
        10, 0.5f, 0.5f, 0.5f,
        [&](float t) {
            progress.push_back(t);
            return true;
        },
        [&] { ++done; }));
    EXPECT_FALSE(list->SmoothScrollTo(2, 0.5f));  // one under way
    // Step(30) is half a second, so 15 frames is the middle of the scroll: it has left 0 and not
    // yet reached 900.
    Step(15);
    EXPECT_TRUE(list->IsSmoothScrolling());
    EXPECT_GT(list->ScrollOffset(), 0);
    EXPECT_LT(list->ScrollOffset(), 900);
    // 35 frames in all, a little past the half second, so the scroll has ended and its done
    // callback has run once.
    Step(20);
    EXPECT_FALSE(list->IsSmoothScrolling());
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(progress.back(), 1);
    EXPECT_NEAR(list->ScrollOffset(), 10 * 100 + 50 - 150, 1e-3);  // item 10's middle at the view's middle
    EXPECT_EQ(VisibleItems(*list), (std::vector<int>{9, 10, 11}));

    ASSERT_TRUE(list->SmoothScrollTo(0, 0.5f));
    EXPECT_TRUE(list->SmoothScrollTo(19, 0, 0, 0, {}, {}, true));  // overriding: at once, clamped at the end
    Step();
    // Item 19 starts at 1900, but the last possible offset is 2000 - 300 = 1700.
    EXPECT_FLOAT_EQ(list->ScrollOffset(), 1700);
}

TEST_F(RecyclingListTest, RemeasuresBoundRowsAfterLayoutKeepingTheStartEdge) {
    // Added to the template before any view exists, so the copies made in the first Step carry it
    // too.
    scene.row->AddComponent<LayoutElement>()->SetPreferredHeight(150);
    list->ResetItems(10);
    Step();
    const float top = scene.ContentTop();
    // Before a remeasure the row has the template's height; the preferred 150 does not count yet.
    EXPECT_FLOAT_EQ(list->GetItemSize(0), 100);
    list->RemeasureAfterLayout();
    Step();
    EXPECT_FALSE(list->RemeasurePending());
    // Rows 0 to 2 were bound and measured; row 2 has since left the view.
    EXPECT_FLOAT_EQ(list->GetItemSize(2), 150);
    // Row 3 was not bound, so there was no view to measure and it keeps 100.
    EXPECT_FLOAT_EQ(list->GetItemSize(3), 100);
    EXPECT_FLOAT_EQ(list->ContentLength(), 150 * 3 + 100 * 7);
    // Row 2 now starts at 2 x 150 = 300, exactly the view's lower edge. Touching is not
    // overlapping, so it is no longer shown.
    EXPECT_EQ(VisibleItems(*list), (std::vector<int>{0, 1}));
    EXPECT_FLOAT_EQ(scene.ContentTop(), top);
    EXPECT_FLOAT_EQ(list->visibleHolders()[1]->root()->anchoredPosition().y, -150);
}

TEST_F(RecyclingListTest, BadCountsAndDestroyedViews) {
    Step();
    list->ResetItems(-1);
    EXPECT_EQ(list->GetItemsCount(), 0);
    list->ResetItems(RecyclingList::kMaxItems + 1);
    // A count out of range is reported and clamped, to 0 below and to kMaxItems above, and the
    // list stays usable.
    EXPECT_EQ(list->GetItemsCount(), RecyclingList::kMaxItems);
    EXPECT_EQ(console.CountProblems("is negative"), 1);
    EXPECT_EQ(console.CountProblems("is above"), 1);
    list->ResetItems(5);
    Log();
    // Takes a bound row's object away behind the list's back.
    Object::Destroy(list->visibleHolders()[0]->root()->gameObject());
    Step(2);
    EXPECT_EQ(console.CountProblems("was destroyed"), 1);
    EXPECT_EQ(VisibleItems(*list), (std::vector<int>{0, 1, 2}));
    // The lost view is unbound with -1, since it serves no further item, and row 0 gets another
    // view. Rows 1 and 2 are not touched.
    EXPECT_EQ(Log(), "unbind 0>-1, bind 0");
}

// The base constructor runs first, so the types and the factory are ready when the grid is made.
// The plain list of the base exists as well but is given no items here.
struct RecyclingGridTest : RecyclingListTest {
    LoggingGrid* grid = nullptr;
    uitest::ListScene gridScene;
    RecyclingGridTest() {
        grid = gridScene.Make<LoggingGrid>(*this, "Grid");
        // Three cells of 60 and two gaps of 10 fill the width of 200 exactly.
        gridScene.row->GetComponent<RectTransform>()->SetSizeDelta({60, 100});
        grid->Parameters.cellPrefab = gridScene.row;
        // Make put the row here as the item template. In a grid the row is the cell, and an item
        // of the underlying list is a whole line.
        grid->Parameters.itemPrefab = nullptr;
        grid->Parameters.cellsPerLine = 3;
        grid->Parameters.cellSpacing = 10;
    }
    std::string GridLog() {
        std::string all;
        for (const std::string& e : grid->log)
            all += (all.empty() ? "" : ", ") + e;
        grid->log.clear();
        return all;
    }
};

TEST_F(RecyclingGridTest, CellsOfLinesBindHideAndRecycle) {
    grid->ResetItems(14);  // 5 lines of 3, the last with 2 cells
    Step();
    // Three lines of 100 px fit the view, which makes nine cells.
    EXPECT_EQ(GridLog(), "bind 0, bind 1, bind 2, bind 3, bind 4, bind 5, bind 6, bind 7, bind 8");
    std::vector<CellViewsHolder*> cells;
    grid->GetVisibleCells(cells);
    ASSERT_EQ(cells.size(), 9u);
    EXPECT_FLOAT_EQ(cells[2]->root()->anchoredPosition().x, 140);  // two cells of 60 and two gaps of 10

    grid->ScrollTo(13);  // line 4 cannot reach the top: lines 2 to 4 show, line 2 stays bound
    EXPECT_EQ(GridLog(),
              "unbind 0>9, unbind 1>10, unbind 2>11, bind 9, bind 10, bind 11, "
              "unbind 3>12, unbind 4>13, unbind 5>-1, bind 12, bind 13");
    cells.clear();
    grid->GetVisibleCells(cells);
    EXPECT_EQ(cells.size(), 8u);
    // Counts cells, not the five lines the list scrolls.
    EXPECT_EQ(grid->GetItemsCount(), 14);
}

}  // namespace
