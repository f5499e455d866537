/*
 * Checks that a scroll area glides to centre a chosen child, stops at the ends of its content, and
 * drops a running glide when a new request comes or the component is destroyed. The fixture builds
 * the area, its content and the centring component; a test then adds children, makes a request and
 * steps frames until the glide has ended or is partway.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/WidgetFixture.h"
#include "ui/lists/ScrollToChild.h"

using namespace engine;

namespace {

// A 200 x 300 view on a 200 x 1000 content that hangs from its top; children are 100 high, placed by the
// distance of their top from the content's top.
struct ScrollToChildTest : uitest::WidgetFixture {
    ScrollRect* area = Widget<ScrollRect>("Area", {100, 100, 200, 300});
    RectTransform* content = nullptr;
    Vorlin::ScrollToChild* centring = nullptr;

    ScrollToChildTest() {
        GameObject* c = GameObject::Create("Content", area->transform());
        content = c->AddComponent<RectTransform>();
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0.5f, 1});
        // The anchors span the view's width, so a width delta of 0 means exactly as wide as the
        // view; the height is absolute.
        content->SetSizeDelta({0, 1000});
        content->SetAnchoredPosition({0, 0});
        area->SetContent(content);
        centring = area->gameObject()->AddComponent<Vorlin::ScrollToChild>();
        centring->ScrollArea = area;
    }
    RectTransform* ChildAt(float top) {
        GameObject* go = GameObject::Create("Child", content->transform());
        auto* r = go->AddComponent<RectTransform>();
        r->SetAnchorMin({0.5f, 1});
        r->SetAnchorMax({0.5f, 1});
        r->SetPivot({0.5f, 1});
        r->SetSizeDelta({200, 100});
        // The y axis points up and both anchor and pivot sit at the top, so a distance downwards
        // is negative.
        r->SetAnchoredPosition({0, -top});
        return r;
    }
};

TEST_F(ScrollToChildTest, CentresTheChildWithinTheBounds) {
    struct Case {
        float top, from, to;
    };
    // 700 of the content are hidden: the middle of a child at 450 is 350 below the view's middle at 1.
    for (const Case& c : {Case{450, 1, 0.5f}, Case{450, 0.5f, 0.5f}, Case{900, 1, 0}, Case{0, 0.5f, 1}}) {
        area->SetVerticalNormalizedPosition(c.from);
        centring->SetChild(ChildAt(c.top));
        Step(40);
        EXPECT_NEAR(area->verticalNormalizedPosition(), c.to, 1e-5) << c.top << " from " << c.from;
        EXPECT_FLOAT_EQ(area->horizontalNormalizedPosition(), 0);  // the width fits: that axis stays
    }
}

TEST_F(ScrollToChildTest, NewRequestReplacesTheRunningTweenAndDestroyStopsIt) {
    area->SetVerticalNormalizedPosition(1);
    centring->SetChild(ChildAt(900));
    // Five frames leave the first glide unfinished. If it kept running beside the second, the area
    // would be pulled towards 0 instead of resting at 0.5.
    Step(5);
    centring->ScrollToCenter(ChildAt(450));
    Step(40);
    EXPECT_NEAR(area->verticalNormalizedPosition(), 0.5f, 1e-5);

    centring->SetChild(nullptr);  // nothing to centre
    EXPECT_EQ(centring->Child(), nullptr);
    centring->SetChild(ChildAt(900));
    Step(5);
    Object::Destroy(centring);
    // Destroy takes effect as frames run, so the position is read after two more. It must then
    // hold still, and being above 0 shows that the glide was cut short of its target.
    Step(2);
    const float stopped = area->verticalNormalizedPosition();
    Step(40);
    EXPECT_FLOAT_EQ(area->verticalNormalizedPosition(), stopped);
    EXPECT_GT(stopped, 0);
}

TEST_F(ScrollToChildTest, ContentNoLargerThanTheViewIsLeftAlone) {
    // With 200 of content in a view of 300 nothing is hidden, so there is no scroll range to
    // divide by; the content must neither move nor end up at NaN.
    content->SetSizeDelta({0, 200});
    centring->SetChild(ChildAt(100));
    Step(40);
    EXPECT_FLOAT_EQ(area->verticalNormalizedPosition(), 0);
    EXPECT_FALSE(std::isnan(content->anchoredPosition().y));
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
}

}  // namespace
