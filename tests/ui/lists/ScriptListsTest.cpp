#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ListScene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/WidgetFixture.h"
#include "ui/lists/CenterScrollView.h"
#include "ui/lists/CenterScrollViewWatchers.h"
#include "ui/lists/GridScrollView.h"
#include "ui/lists/OptimizedScrollView.h"

using namespace engine;

namespace {

// A script data source that writes its calls as "setup v1 3" / "remove v1", naming each view by the order
// it was first seen in. `grow` is what SetupNode answers.
constexpr const char* kDataSource = R"(
    calls, ids, seen, grow = {}, {}, 0, false
    local function id(t)
        if not ids[t] then seen = seen + 1; ids[t] = seen end
        return "v" .. ids[t]
    end
    ds = {}
    function ds:OnInitialized() calls[#calls + 1] = "init" end
    function ds:SetupNode(t, i) calls[#calls + 1] = "setup " .. id(t) .. " " .. i; return grow end
    function ds:RemoveNode(t) calls[#calls + 1] = "remove " .. id(t) end
    function Calls() local s = table.concat(calls, ", "); calls = {}; return s end
)";

struct ScriptLists : uitest::WidgetFixture {
    uitest::ListScene scene;

    ScriptLists() { Run(kDataSource); }
    std::string Calls() { return Run("return Calls()"); }
};

TEST_F(ScriptLists, ScriptDataSourceGetsOneBasedIndexesAndBalancedRemoves) {
    auto* list = scene.Make<Vorlin::OptimizedScrollView>(*this);
    lua->SetGlobal("list", list);
    Run("list.DataSource = ds");
    EXPECT_EQ(Run("return list.DataSource == ds"), "true");
    list->ResetItems(20);
    Step();
    // The list's own initialisation (the rows of the count given before it) comes first; item 0 is index 1.
    EXPECT_EQ(Calls(), "setup v1 1, setup v2 2, setup v3 3, init");
    EXPECT_FALSE(list->RemeasurePending());

    list->ScrollTo(3);
    EXPECT_EQ(Calls(), "remove v1, setup v1 4, remove v2, setup v2 5, remove v3, setup v3 6");
    list->Refresh();  // bound twice, removed once
    EXPECT_EQ(Calls(), "setup v1 4, setup v2 5, setup v3 6");
    EXPECT_EQ(list->BoundCount(), 3);
    list->ScrollTo(9);  // the view of item 3 goes to item 9
    EXPECT_EQ(Calls(), "remove v1, setup v1 10, remove v2, setup v2 11, remove v3, setup v3 12");
    list->ScrollTo(19);  // the last of n items is n
    EXPECT_NE(Calls().find("setup v3 20"), std::string::npos);

    Run("grow = true");
    list->ResetItems(20);
    EXPECT_TRUE(list->RemeasurePending());  // asked by a true answer, run in this frame's LateUpdate
    Step();
    EXPECT_FALSE(list->RemeasurePending());
}

TEST_F(ScriptLists, RowsBoundBeforeTheDataSourceStayEmptyAndAreNeverRemoved) {
    auto* list = scene.Make<Vorlin::OptimizedScrollView>(*this);
    lua->SetGlobal("list", list);
    list->ResetItems(5);
    Step();
    EXPECT_EQ(console.CountProblems("bound before DataSource is set"), 3);  // one line per row
    Run("list.DataSource = ds");
    list->ResetItems(0);
    EXPECT_EQ(Calls(), "");  // those views were never set up
    list->ResetItems(1);
    EXPECT_EQ(Calls(), "setup v1 1");
    Run("list.DataSource = nil");
    EXPECT_EQ(Run("return list.DataSource == nil"), "true");
}

TEST_F(ScriptLists, ScriptsFeedGridsCellByCell) {
    auto* grid = scene.Make<Vorlin::GridScrollView>(*this, "Grid");
    grid->Parameters.cellPrefab = scene.row;
    grid->Parameters.cellsPerLine = 2;
    scene.row->GetComponent<RectTransform>()->SetSizeDelta({100, 150});
    lua->SetGlobal("grid", grid);
    Run("grid.DataSource = ds");
    grid->ResetItems(5);
    Step();
    EXPECT_EQ(Calls(), "setup v1 1, setup v2 2, setup v3 3, setup v4 4, init");
    grid->ScrollTo(4);  // lines 1 and 2: the last line has one cell; its second is hidden, not removed twice
    EXPECT_EQ(Calls(), "remove v1, remove v2, setup v1 5");
    EXPECT_EQ(grid->BoundCount(), 3);
}

// Counts what the centring list hands out; client code may feed it too.
struct CountingSource : Vorlin::OptimizedScrollView::IDataSource {
    int setups = 0, removes = 0;
    void OnInitialized() override {}
    bool SetupNode(RectTransform*, int) override { return ++setups, false; }
    void RemoveNode(RectTransform*) override { ++removes; }
};

struct CenterLists : ScriptLists {
    Pelk::CenterScrollView* center = nullptr;
    std::shared_ptr<CountingSource> source = std::make_shared<CountingSource>();
    std::vector<int> selected;

    CenterLists() {
        center = scene.Make<Pelk::CenterScrollView>(*this, "Center");
        center->Parameters.selectedAlpha = 1;
        center->Parameters.nonSelectedAlpha = 0.3f;
        center->DataSource = source;
        center->OnSelect.Add([this](int i) { selected.push_back(i); });
        center->ResetItems(20);
    }
    float Offset() const { return center->ScrollOffset(); }
    void ScrollToOffset(float offset) {
        center->GetComponent<ScrollRect>()->SetVerticalNormalizedPosition(1 - offset / 1700.f);
        Step();
    }
    float AlphaOf(int item) const {
        const ItemViewsHolder* h = center->GetHolderOfLine(item);
        return h ? h->root()->GetComponent<CanvasGroup>()->alpha() : -1;
    }
};

TEST_F(CenterLists, MiddleVisibleRowIsSelectedAndDimsTheOthers) {
    Step();
    EXPECT_EQ(center->selectedValue, 1);
    EXPECT_TRUE(selected.empty());  // item 1 in the middle at first: no change from the initial 1

    struct Case {
        float offset;
        int selected;
        std::vector<int> dimmed;
    };
    for (const Case& c : {Case{400, 5, {4, 6}}, Case{450, 6, {4, 5, 7}}}) {
        ScrollToOffset(c.offset);
        EXPECT_EQ(center->selectedValue, c.selected) << c.offset;
        EXPECT_FLOAT_EQ(AlphaOf(c.selected), 1);
        for (int d : c.dimmed)
            EXPECT_FLOAT_EQ(AlphaOf(d), 0.3f) << d;
    }
    EXPECT_EQ(selected, (std::vector<int>{5, 6}));  // once per change
    Step(5);
    EXPECT_EQ(selected.size(), 2u);
    EXPECT_EQ(source->setups - source->removes, center->BoundCount());
}

TEST_F(CenterLists, FirstMiddleRowOfItemZeroIsReported) {
    center->Parameters.paddingStart = 200;  // item 0 alone in the view at the start
    center->ResetItems(20);
    Step();
    EXPECT_EQ(selected, (std::vector<int>{0}));
}

TEST_F(CenterLists, ValueWatcherCentresAnItemAndIgnoresARepeatWhileScrolling) {
    auto* value = center->gameObject()->AddComponent<Pelk::CenterScrollViewValueWatcher>();
    value->Target = center;
    value->OnValueChanged(3);  // before the initialisation: dropped
    Step();
    EXPECT_FALSE(center->IsSmoothScrolling());
    value->OnValueChanged(3);
    EXPECT_TRUE(center->IsSmoothScrolling());
    Step(10);
    const float midway = Offset();
    value->OnValueChanged(12);  // under way: nothing changes
    Step(30);
    EXPECT_GT(midway, 0);
    EXPECT_FLOAT_EQ(Offset(), 200);  // item 3's middle (350) at the view's middle (150)
    EXPECT_EQ(center->selectedValue, 3);
    EXPECT_EQ(value->NotifyType(), 0);
}

TEST_F(CenterLists, ActionWatcherForwardsSelectionsToItsCallback) {
    GameObject* go = GameObject::Create("Watcher");
    go->SetActive(false);
    auto* action = go->AddComponent<Pelk::CenterScrollViewActionWatcher>();
    action->Target = center;
    go->SetActive(true);  // created now: it listens from here on
    lua->SetGlobal("action", action);
    Run("got = {}; action.Callback = function(i) got[#got + 1] = i end");
    EXPECT_EQ(action->NotifyType(), Vorlin::MVVM::ViewWatcher::kNotifyWidgetAction);
    Step();
    ScrollToOffset(400);
    EXPECT_EQ(Run("return table.concat(got, ' ')"), "5");
    Run("action.Callback = nil");
    ScrollToOffset(700);
    EXPECT_EQ(Run("return #got"), "1");
}

TEST_F(ScriptLists, CentringRowWithoutCanvasGroupIsOneErrorAndKeepsItsOpacity) {
    auto* center = scene.Make<Pelk::CenterScrollView>(*this, "Center");
    Object::DestroyImmediate(scene.row->GetComponent<CanvasGroup>());
    center->DataSource = std::make_shared<CountingSource>();
    center->ResetItems(1);
    Step(3);
    EXPECT_EQ(console.CountProblems("has no CanvasGroup"), 1);
    EXPECT_EQ(center->selectedValue, 0);
}

}  // namespace
