/*
 * Feeds scripted touches and mouse input to the UI and compares the handler calls that result with
 * an expected sequence. A test builds widgets, attaches a recorder with Record, queues input
 * through in, runs frames with Step or Tap, and reads the calls back from Events as one string of
 * "object:event" words in call order. Recorded events pile up until events.clear(), so a test with
 * several gestures either clears between them or expects the whole history. The last test checks
 * handler lookup and coordinate conversion instead, with no recorder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "UiFixture.h"
#include "engine/core/Transform.h"
#include "engine/input/UIHitTest.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Toggle.h"

using namespace engine;

namespace {

using PointerEvents = uitest::UiFixture;

// Refuses every point inside a rectangle of the screen (as a tutorial mask refuses its target).
struct HoleFilter : Behaviour, ICanvasRaycastFilter {
    // Screen coordinates, the same space as the positions given to Tap.
    Rect hole;
    // Lets a test tell that the filter was really consulted for the tap.
    int asked = 0;
    // True lets the graphic keep the hit; false makes the raycast pass on to what lies below,
    // hence the negation.
    bool IsRaycastLocationValid(Vector2 p, Camera*) override {
        ++asked;
        return !hole.Contains(p);
    }
};

TEST_F(PointerEvents, PressAndReleaseOnAButtonClicksIt) {
    auto* button = Widget<Button>("Ok", {100, 100, 200, 80});
    Widget<Image>(button->gameObject(), "Label", {0, 0, 200, 80});  // a child graphic takes the hit
    Record(button->gameObject());
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });

    in->TouchDown(0, {150, 120});
    Step();
    // Label is hit but handles nothing, so the events go up to its parent Ok. Selection comes
    // before down.
    EXPECT_EQ(Events(), "Ok:enter Ok:select Ok:down Ok:potential");
    EXPECT_TRUE(button->isPointerDown());
    EXPECT_EQ(EventSystem::Get()->currentSelectedGameObject(), button->gameObject());
    in->TouchUp(0, {160, 125});
    Step();
    // A touch has no hover, so lifting the finger also sends exit, even though (160, 125) is still
    // inside the button.
    EXPECT_EQ(Events(), "Ok:enter Ok:select Ok:down Ok:potential Ok:up Ok:click1 Ok:exit");
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isPointerDown());

    // Released somewhere else: up, but no click.
    events.clear();
    // Ok is still selected from the first press, so this one sends no second select.
    in->TouchDown(0, {150, 120});
    Step();
    in->TouchMove(0, {900, 900});
    // Move and release arrive in the same frame, so no begin or drag is recorded although the
    // finger went far past the drag threshold.
    in->TouchUp(0, {900, 900});
    Step();
    EXPECT_EQ(Events(), "Ok:enter Ok:down Ok:potential Ok:up Ok:exit");
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEvents, AMovePastTheThresholdDragsInsteadOfClicking) {
    auto* pad = Widget<Image>("Pad", {0, 0, 600, 600});
    Record(pad->gameObject());
    ASSERT_EQ(EventSystem::Get()->pixelDragThreshold(), 10);

    in->TouchDown(3, {100, 100});
    Step();
    in->TouchMove(3, {106, 100});  // within the threshold: no drag yet
    Step();
    EXPECT_EQ(Events(), "Pad:enter Pad:down Pad:potential");
    // 30 px from the press point, beyond the threshold of 10: begin and the first drag come in
    // this same frame.
    in->TouchMove(3, {130, 100});
    Step();
    in->TouchMove(3, {140, 110});
    Step();
    in->TouchUp(3, {140, 110});
    Step();
    // Once a drag has begun the release gives no click. Pad also gets the drop, being the object
    // under the finger, and drop comes before end.
    EXPECT_EQ(
        Events(),
        "Pad:enter Pad:down Pad:potential Pad:begin Pad:drag Pad:drag Pad:up Pad:drop Pad:end Pad:exit");

    // Below the threshold all the way: a click.
    Step(30);
    events.clear();
    in->TouchDown(3, {100, 100});
    Step();
    // 5 px across and 4 up is about 6.4 px, under the threshold of 10, so the press still counts
    // as a click.
    in->TouchMove(3, {105, 104});
    in->TouchUp(3, {105, 104});
    Step();
    EXPECT_EQ(Events(), "Pad:enter Pad:down Pad:potential Pad:up Pad:click1 Pad:exit");
}

TEST_F(PointerEvents, AFilterThatRefusesThePointLetsTheTouchReachTheGraphicBelow) {
    auto* target = Widget<Button>("Target", {100, 100, 200, 200});
    Widget<Image>(target->gameObject(), "Face", {0, 0, 200, 200});
    auto* mask = Widget<Image>("Mask", {0, 0, 1920, 1080});  // drawn later: on top
    auto* filter = mask->gameObject()->AddComponent<HoleFilter>();
    filter->hole = {100, 100, 200, 200};
    Record(target->gameObject());
    Record(mask->gameObject());

    // (150, 150) lies in the hole: Mask is on top but its filter refuses the point, so the hit
    // falls through to Face and its events go to Target.
    Tap({150, 150});
    EXPECT_EQ(Events(),
              "Target:enter Target:select Target:down Target:potential Target:up Target:click1 Target:exit");
    EXPECT_GT(filter->asked, 0);
    events.clear();
    // Outside the hole Mask takes the tap. Pressing something else drops the selection that the
    // first tap gave Target, so deselect comes before Mask's own events.
    Tap({800, 600});
    EXPECT_EQ(Events(), "Target:deselect Mask:enter Mask:down Mask:potential Mask:up Mask:click1 Mask:exit");

    // A disabled filter does not count.
    Step(30);
    events.clear();
    filter->SetEnabled(false);
    // The same point as the first tap, now stopped by Mask. Nothing is selected any more, so no
    // deselect shows up.
    Tap({150, 150});
    EXPECT_EQ(Events(), "Mask:enter Mask:down Mask:potential Mask:up Mask:click1 Mask:exit");
}

TEST_F(PointerEvents, ACanvasWithoutALiveRaycasterTakesNoPointerEvents) {
    auto* box = Widget<Image>("Box", {0, 0, 400, 400});
    Record(box->gameObject());
    canvas->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    Tap({50, 50});
    EXPECT_EQ(Events(), "");
    EXPECT_FALSE(UIHitTest::IsOverUI({50, 50})) << "a disabled raycaster hides its canvas from hit tests too";

    // A canvas with no raycaster at all still counts for the plain hit test, not for pointer events.
    Object::DestroyImmediate(canvas->GetComponent<GraphicRaycaster>());
    // DestroyImmediate removes the component at once, so this hit test already sees a canvas
    // without a raycaster, not one with a disabled raycaster.
    EXPECT_TRUE(UIHitTest::IsOverUI({50, 50}));
    Tap({50, 50});
    EXPECT_EQ(Events(), "");

    canvas->AddComponent<GraphicRaycaster>();
    Tap({50, 50});
    // The two ignored taps left no trace in the click count: this is click1.
    EXPECT_EQ(Events(), "Box:enter Box:down Box:potential Box:up Box:click1 Box:exit");
}

TEST_F(PointerEvents, QuickPressesOnOneObjectCountUp) {
    auto* box = Widget<Image>("Box", {0, 0, 400, 400});
    Record(box->gameObject());
    Tap({50, 50});
    // Close enough to the first tap in time and place to count as its second click.
    Tap({52, 50});  // 2 frames later
    Step(30);       // half a second
    Tap({50, 50});
    std::string clicks;
    // Picks the click events by their prefix. "Box:click" has 9 characters, so substr(9) leaves
    // just the count.
    for (const std::string& e : events)
        if (e.rfind("Box:click", 0) == 0) clicks += e.substr(9);
    // Clicks one and two belong together; after half a second the count starts again at 1.
    EXPECT_EQ(clicks, "121");
}

TEST_F(PointerEvents, TheMouseHoversPressesAndScrolls) {
    auto* left = Widget<Image>("Left", {0, 0, 500, 500});
    auto* right = Widget<Image>("Right", {500, 0, 500, 500});
    Record(left->gameObject());
    Record(right->gameObject());
    Step();
    EXPECT_EQ(Events(), "") << "no mouse pointer before the mouse was used";

    in->MouseMove({100, 100});
    Step();
    in->MouseMove({600, 100});
    Step();
    in->Scroll({0, 2});
    Step();
    in->MouseButton(0, true);
    Step();
    in->MouseButton(0, false);
    Step();
    // Unlike a touch, the mouse goes on hovering after the release, so there is no exit at the
    // end.
    EXPECT_EQ(
        Events(),
        "Left:enter Left:exit Right:enter Right:scroll Right:down Right:potential Right:up Right:click1");
    // -1 is the pointer id of the left mouse button; touches use their finger id, from 0 up.
    auto pointer = EventSystem::Get()->GetPointerEventData(-1);
    ASSERT_TRUE(pointer);
    EXPECT_TRUE(EventSystem::Get()->IsPointerOverGameObject(-1));
    EXPECT_EQ(pointer->pointerEnter.Get(), right->gameObject());
}

TEST_F(PointerEvents, AHandlerThatThrowsIsLoggedAndTheOthersStillRun) {
    auto* button = Widget<Button>("Ok", {0, 0, 300, 300});
    Widget<Image>(button->gameObject(), "Face", {0, 0, 300, 300});
    button->onClick.Add([] { throw std::runtime_error("script error in onClick"); });
    // The order matters: the recorder runs after the throwing Button, so its click entry proves
    // that the exception did not stop the remaining handlers.
    Record(button->gameObject());  // after the button in component order
    Tap({10, 10});
    EXPECT_TRUE(Logged("script error in onClick"));
    EXPECT_NE(Events().find("Ok:click1"), std::string::npos);
    Tap({10, 10});
    // Events were not cleared, so both taps are in the list. Either count is accepted because the
    // second tap may follow fast enough to be a double click.
    EXPECT_EQ(std::count(events.begin(), events.end(), "Ok:click1") +
                  std::count(events.begin(), events.end(), "Ok:click2"),
              2);
}

TEST_F(PointerEvents, HandlerLookupAndRectangleHelpers) {
    auto* toggle = Widget<Toggle>("Toggle", {200, 200, 100, 50});
    auto* face = Widget<Image>(toggle->gameObject(), "Face", {0, 0, 100, 50});
    // The search starts at Face, which handles no click, and climbs to the first parent that does.
    EXPECT_EQ(ExecuteEvents::GetEventHandler(face->gameObject(), EventTriggerType::PointerClick),
              toggle->gameObject());
    EXPECT_EQ(ExecuteEvents::GetEventHandler(face->gameObject(), EventTriggerType::Drag), nullptr);
    EXPECT_EQ(ExecuteEvents::GetEventHandler(face->gameObject()), toggle->gameObject()) << "any kind";
    toggle->SetEnabled(false);
    EXPECT_EQ(ExecuteEvents::GetEventHandler(face->gameObject()), nullptr)
        << "a disabled handler handles nothing";
    toggle->SetEnabled(true);
    Tap({250, 220});
    EXPECT_TRUE(toggle->isOn());

    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*toggle->rectTransform(), {250, 220},
                                                                         nullptr, local));
    // The rectangle starts at (200, 200), so the local point is (250 - 200, 220 - 200), measured
    // from the lower left corner.
    EXPECT_EQ(local, Vector2(50, 20));
    Vector2 screen;
    ASSERT_TRUE(RectTransformUtility::WorldToScreenPoint(*canvas->GetComponent<Canvas>(),
                                                         toggle->transform()->position(), screen));
    EXPECT_EQ(screen, Vector2(200, 200));
    const Bounds b = RectTransformUtility::CalculateRelativeRectTransformBounds(*canvas->transform(),
                                                                                *toggle->transform());
    EXPECT_EQ(b.size(), Vector3(100, 50, 0));
    // Bounds are relative to the canvas's middle, (960, 540) on a 1920 x 1080 screen, which gives
    // (-760, -340).
    EXPECT_EQ(b.min(), Vector3(200 - 960, 200 - 540, 0));
}

}  // namespace
