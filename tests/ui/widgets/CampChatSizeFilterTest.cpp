#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "ui/WidgetFixture.h"
#include "ui/widgets/CampChatSizeFilter.h"

using namespace engine;
using Vorlin::CampChatSizeFilter;

namespace {

// Runs a function once from inside the layout pass.
struct DuringLayout : UIBehaviour, ILayoutSelfController {
    std::function<void()> once;
    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override {
        if (!once) return;
        std::function<void()> f = std::move(once);
        once = nullptr;
        f();
    }
};

// A natural height that changes without telling the layout, so only the filter's own requests count.
struct SilentHeight : UIBehaviour, ContentLayoutElement {
    float height = 120;
    float preferredWidth() const override { return -1; }
    float preferredHeight() const override { return height; }
};

// An 800 px panel with a bar of natural height and a list that takes the rest.
struct ChatFilter : uitest::WidgetFixture {
    RectTransform* panel = Widget<RectTransform>("Panel", {0, 0, 600, 800});
    RectTransform* bar = Widget<RectTransform>(panel->gameObject(), "Bar", {0, 0, 600, 50});
    RectTransform* list = Widget<RectTransform>(panel->gameObject(), "List", {0, 50, 600, 300});
    SilentHeight* natural = bar->gameObject()->AddComponent<SilentHeight>();
    CampChatSizeFilter* filter = nullptr;

    ChatFilter() {
        filter = panel->gameObject()->AddComponent<CampChatSizeFilter>();
        filter->SetFixedSizeTransform(bar);
        filter->SetFlexibleRectTransfom(list);
    }
};

TEST_F(ChatFilter, FlexiblePartTakesWhatTheFixedPartLeaves) {
    struct Case {
        float preferred;
        bool barActive;
        float expected;
    };
    for (const Case& c : {Case{120, true, 680}, Case{120, false, 800}, Case{900, true, 0}}) {
        natural->height = c.preferred;
        bar->gameObject()->SetActive(c.barActive);
        filter->SetFixedSizeTransform(bar);  // a change asks for a pass
        Step();
        EXPECT_FLOAT_EQ(list->rect().height, c.expected) << c.preferred << " " << c.barActive;
        EXPECT_FLOAT_EQ(list->anchorMin().y, 0);  // anchors kept
    }
    panel->SetSizeDelta({600, 1000});  // the panel's own size
    bar->gameObject()->SetActive(true);
    natural->height = 100;
    Step();
    EXPECT_FLOAT_EQ(list->rect().height, 900);
}

TEST_F(ChatFilter, ChildrenChangesAndUnsetPartsAskForAPass) {
    Step();
    ASSERT_FLOAT_EQ(list->rect().height, 680);
    natural->height = 200;  // not a change the filter hears of
    Step();
    EXPECT_FLOAT_EQ(list->rect().height, 680);
    GameObject::Create("Notice", panel->transform());  // its children changed
    Step();
    EXPECT_FLOAT_EQ(list->rect().height, 600);
    filter->SetFixedSizeTransform(nullptr);
    natural->height = 300;
    Step();
    EXPECT_FLOAT_EQ(list->rect().height, 600);  // a part unset: nothing sized
}

TEST_F(ChatFilter, PropertySetDuringARebuildWaitsAFrame) {
    Step();
    auto* poke = Widget<DuringLayout>("Poke", {0, 0, 10, 10});
    natural->height = 300;
    poke->once = [&] { filter->SetFixedSizeTransform(bar); };
    LayoutRebuilder::MarkLayoutForRebuild(poke->rectTransform());
    Step();  // the property was set inside this frame's pass: its request waits
    EXPECT_FALSE(poke->once);
    EXPECT_FLOAT_EQ(list->rect().height, 680);
    Step();
    EXPECT_FLOAT_EQ(list->rect().height, 500);
}

}  // namespace
