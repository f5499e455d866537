// Touches on the world map: pinches and pans through the drag panel, fingers that began on other UI, the
// wheel, the listener's two-finger test and its script forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Rect.h"
#include "engine/render/Camera.h"
#include "engine/script/ScriptState.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFixture.h"
#include "world/fixture/WorldMapFixture.h"
#include "world/map/CameraController.h"
#include "world/touch/EventListener.h"
#include "world/touch/UIEventController.h"
#include "world/touch/Util.h"

using namespace worldtest;
using engine::Vector2;
using engine::Vector3;
using world::EventListener;

namespace {

// Feeds touches, mouse and wheel into the input system and reads what they do to the map camera. A
// frame delivers each event to the UI object under the pointer; the drag panel's EventListener
// passes it to the router, which tracks fingers in fingerPool and changes the ranges of the
// CameraController. One counted finger pans and two pinch. Input is therefore queued first and
// read only after Frames. Some tests put a separate listener over the panel, or call the router
// directly, to look at one stage alone.
engine::GameObject* ImageAt(const char* name, engine::GameObject* parent, engine::Rect screen) {
    return uitest::PlacedWidget<engine::Image>(parent, name, screen)->gameObject();
}

class TouchTest : public WorldMap {
protected:
    /// A UI object of its own over the middle of the screen, on top of the drag panel.
    EventListener* Probe() {
        // Covers x 500 to 1500 and y 100 to 900, so touches at (900, 500) reach the probe instead
        // of the panel, while kButton stays outside.
        return EventListener::Get(ImageAt("Probe", Find("SeaUICanvas"), {500, 100, 1000, 800}));
    }
    /// World units per screen pixel across the view of the orthographic main camera.
    float UnitsPerPixel() const { return 2 * camera->orthographicSize() / 1080.f; }

    // A point on a button that lies above the drag panel.
    static constexpr Vector2 kButton{1750, 100};
};

}  // namespace

TEST_F(TouchTest, TwoFingersOnThePanelPinchAndDoNotPan) {
    input->TouchDown(0, {800, 500});
    input->TouchDown(1, {1100, 500});
    Frames(1);
    EXPECT_EQ(router->checkFingerDown(), 2);
    // Each finger moves 15 pixels a frame, so the spacing grows from 300 to 420. Both fingers
    // move, yet the pan ranges must stay exactly 0.
    for (int i = 1; i <= 4; ++i) {  // spread apart: a zoom in
        input->TouchMove(0, {800.f - 15 * i, 500});
        input->TouchMove(1, {1100.f + 15 * i, 500});
        Frames(1);
    }
    EXPECT_LT(cam->farnearRange, 0);
    EXPECT_EQ(cam->leftrightRange, 0);
    EXPECT_EQ(cam->forwardbackRange, 0);
    EXPECT_EQ(cam->dragOff, Vector3());
    EXPECT_FALSE(router->tapStart);
    // The ups come where the last moves ended, 800 - 60 and 1100 + 60, so they add no movement.
    input->TouchUp(0, {740, 500});
    input->TouchUp(1, {1160, 500});
    Frames(1);
    EXPECT_TRUE(router->fingerPool.empty());
    EXPECT_EQ(Errors(), 0) << Dump();
}

TEST_F(TouchTest, APanelFingerPansWhileAnotherHoldsAButton) {
    input->TouchDown(0, kButton);
    Frames(1);
    input->TouchDown(1, {900, 500});
    Frames(1);
    // Only fingers pressed on the panel enter the pool. With the button's finger in it there would
    // be two, and the drag would turn into a pinch.
    ASSERT_EQ(router->fingerPool.size(), 1u) << "the button's finger never reached the panel";
    EXPECT_EQ(router->checkFingerDown(), 1);
    // Five moves of 20 pixels make the 100 pixels expected below.
    for (int i = 1; i <= 5; ++i) {
        input->TouchMove(1, {900.f + 20 * i, 500});
        Frames(1);
    }
    // The whole way of the finger, measured on the sea; the camera goes the other way.
    EXPECT_NEAR(cam->leftrightRange, 100 * UnitsPerPixel(), 1e-3f);
    EXPECT_NEAR(cam->forwardbackRange, 0, 1e-4f);
    // The finger goes right, so the camera goes left and the sea seems to follow the finger.
    EXPECT_LT(camera->transform()->position().x, 0);
    EXPECT_EQ(cam->farnearRange, 0);
}

TEST_F(TouchTest, AFingerThatBeganOverOtherUiIsTrackedButDoesNotDrag) {
    // An image lying on the panel without handlers of its own: the panel gets the press.
    ImageAt("Cover", Find("SeaUICanvas/dragPanel"), {100, 100, 200, 200});
    input->TouchDown(0, {150, 150});
    Frames(1);
    ASSERT_EQ(router->fingerPool.size(), 1u);
    // The topmost object under the finger is the cover, not the panel, so the finger is kept in
    // the pool with flag false and checkFingerDown leaves it out.
    EXPECT_FALSE(router->fingerPool.begin()->second->flag);
    EXPECT_EQ(router->checkFingerDown(), 0);
    EXPECT_FALSE(router->tapStart);
    input->TouchMove(0, {250, 150});
    Frames(2);
    EXPECT_EQ(cam->leftrightRange, 0);

    input->TouchDown(1, {900, 500});
    Frames(1);
    // The covered finger is not counted, so the new one could pan alone. It is still in the pool,
    // though, and that is enough to rule out a tap.
    EXPECT_EQ(router->checkFingerDown(), 1);
    EXPECT_FALSE(router->tapStart) << "a second finger is no tap";
}

TEST_F(TouchTest, AWheelStepIsAPinch) {
    // The wheel event goes to whatever lies under the pointer, so the mouse must be over the panel
    // first.
    input->MouseMove({900, 500});
    Frames(1);
    input->Scroll({0, 1});
    Frames(1);
    EXPECT_NEAR(cam->farnearRange, -0.2f, 1e-6f) << "a step up zooms in";
    input->Scroll({0, -2});
    Frames(1);
    // The range adds up: -0.2 from the first step plus 2 * 0.2 from the two steps down gives 0.2.
    EXPECT_NEAR(cam->farnearRange, 0.2f, 1e-6f);
}

TEST_F(TouchTest, TheTwoFingerTestWithAndWithoutAPinchCallback) {
    EventListener* probe = Probe();
    std::vector<std::string> got;
    probe->onDrag = [&](std::shared_ptr<engine::PointerEventData> e) {
        got.push_back("drag " + std::to_string(e->pointerId));
    };
    input->TouchDown(0, {800, 500});
    input->TouchDown(1, {1100, 500});
    Frames(1);
    ASSERT_EQ(probe->posDic.size(), 2u);

    // One finger at a time, so each frame measures the spacing once.
    struct Step {
        Vector2 to;  // finger 0
        const char* want;
    };
    // Finger 1 rests at (1100, 500), so from the first step on the spacing is y - 500: 300,
    // 300.0625, 300.5625. The fractions are exact in float, so rounding cannot move a step across
    // the limit between drag and pinch.
    const Step steps[] = {
        {{1100, 800}, "drag 0"},        // the spacing stays 300
        {{1100, 800.0625f}, "drag 0"},  // changes by 0.0625 px
        {{1100, 800.5625f}, ""},        // by 0.5 px: neither a drag nor (without a callback) a pinch
    };
    for (const Step& s : steps) {
        got.clear();
        input->TouchMove(0, s.to);
        Frames(1);
        EXPECT_EQ(got.empty() ? "" : got.front(), std::string(s.want)) << s.to.y;
    }

    std::vector<float> pinches;
    probe->onPinch = [&](std::shared_ptr<engine::PointerEventData>, float v) { pinches.push_back(v); };
    got.clear();
    // The spacing grows from 300.5625 to 301.0625, again by 0.5, but now there is a callback to
    // take the pinch.
    input->TouchMove(0, {1100, 801.0625f});
    Frames(1);
    EXPECT_TRUE(got.empty());
    ASSERT_EQ(pinches.size(), 1u);
    EXPECT_FLOAT_EQ(pinches[0], 0.5f * -0.012f) << "fingers apart: a negative value";
    EXPECT_FLOAT_EQ(probe->zoomOff({0, 0}, {3, 4}, {0, 0}, {6, 8}), 5);
}

TEST_F(TouchTest, FingersWhoseDownWasNeverSeenAreLeftOutOfTheTwoFingerTest) {
    EventListener* probe = Probe();
    int drags = 0, pinches = 0;
    probe->onDrag = [&](std::shared_ptr<engine::PointerEventData>) { ++drags; };
    probe->onPinch = [&](std::shared_ptr<engine::PointerEventData>, float) { ++pinches; };
    // The probe gets no down for this finger and so has no start position for it. Measuring a
    // spacing with it would turn the other finger's drags into pinches.
    input->TouchDown(0, kButton);  // outside the probe
    input->TouchDown(1, {900, 500});
    Frames(1);
    EXPECT_EQ(probe->posDic.size(), 1u);
    for (int i = 1; i <= 3; ++i) {
        input->TouchMove(1, {900.f + 20 * i, 520});
        Frames(1);
    }
    EXPECT_EQ(pinches, 0);
    // One drag for each of the three moves, although two fingers are on the screen.
    EXPECT_EQ(drags, 3);
    input->TouchUp(1, {960, 520});
    Frames(1);
    EXPECT_TRUE(probe->posDic.empty()) << "an up forgets the pointer";
}

TEST_F(TouchTest, WithoutACameraControllerDragsAndPinchesAreLoggedAndSkipped) {
    engine::Object::Destroy(cam);
    // Destruction takes effect with the frame; after it the router has to find that its controller
    // is gone.
    Frames(1);
    auto e = std::make_shared<engine::PointerEventData>();
    e->pointerId = 0;
    e->position = {900, 500};
    e->delta = {10, 0};
    // The handlers are called directly, so exactly one drag and one pinch arrive. The down comes
    // first to make the finger known to the router.
    router->onDown(e);
    router->onDrag(e);
    router->onPinch(e, 0.5f);
    EXPECT_EQ(Logged("a drag without a CameraController"), 1);
    EXPECT_EQ(Logged("a pinch without a CameraController"), 1);
    // Two in all: the down itself logs no error.
    EXPECT_EQ(Errors(), 2) << Dump();
}

TEST_F(TouchTest, TheUiTestAnswersForTouchIndices) {
    EXPECT_FALSE(world::Util::checkIsOverUI(nullptr, 0)) << "no touches";
    input->TouchDown(0, kButton);
    input->TouchDown(1, {900, 500});
    Frames(1);
    engine::GameObject* panel = Find("SeaUICanvas/dragPanel");
    // The second argument is a position in the list of current touches, not a finger id. Here the
    // two agree, as finger 0 went down first.
    EXPECT_TRUE(world::Util::checkIsOverUI(panel, 0)) << "the button lies on top";
    EXPECT_FALSE(world::Util::checkIsOverUI(panel, 1));
    EXPECT_FALSE(world::Util::checkIsOverUI(panel, 2)) << "no such touch";
    EXPECT_FALSE(world::Util::checkIsOverUI(panel, -1));
}

TEST_F(TouchTest, ScriptsHookCallbacksOnObjectsAndTransforms) {
    EventListener* probe = Probe();
    auto& lua = Lua();
    // One hook is set through the object and one through its transform, since the script functions
    // accept both. Adding pointerId + 1 makes a down from pointer 0 count too.
    lua.DoString(R"(
        clicks, downs = 0, 0
        local probe = GameObject.Find("SeaUICanvas/Probe")
        EventListener.AddClick(probe, function(e) clicks = clicks + 1 end)
        EventListener.AddDown(probe.transform, function(e) downs = downs + e.pointerId + 1 end)
    )");
    input->TouchDown(3, {900, 500});
    input->TouchUp(3, {900, 500});
    Frames(2);
    // One click, and 3 + 1 = 4 from the single down of finger 3.
    EXPECT_EQ(lua.DoString("return clicks .. ' ' .. downs").ToString(), "1 4");
    lua.DoString(R"(EventListener.RemoveClick(GameObject.Find("SeaUICanvas/Probe")))");
    EXPECT_FALSE(probe->onClick);
    // Removing the click hook leaves the others on the same listener in place.
    EXPECT_TRUE(probe->onDown);
    EXPECT_EQ(lua.DoString("return UIEventController.inst:checkFingerDown()").ToString(), "0");
}

TEST_F(TouchTest, TheRouterTakesItsHooksOffThePanelWhenItGoes) {
    auto* panel = Find("SeaUICanvas/dragPanel")->GetComponent<EventListener>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->onDrag && panel->onDown && panel->onUp && panel->onPinch);
    // Set by someone other than the router, to show that its cleanup clears its own four hooks and
    // not the whole listener.
    panel->onClick = [](std::shared_ptr<engine::PointerEventData>) {};
    engine::Object::Destroy(router);
    Frames(1);
    EXPECT_EQ(world::UIEventController::inst(), nullptr);
    EXPECT_FALSE(panel->onDrag || panel->onDown || panel->onUp || panel->onPinch);
    EXPECT_TRUE(panel->onClick) << "hooks of others stay";
    // The panel is still there and still gets the touch. A hook left behind would call into the
    // destroyed router or move the camera.
    input->TouchDown(0, {900, 500});
    input->TouchMove(0, {960, 500});
    Frames(3);
    EXPECT_EQ(cam->leftrightRange, 0);
    EXPECT_EQ(cam->farnearRange, 0);
}

TEST_F(TouchTest, TheUiTestLooksAtTheEventsOwnFinger) {
    // Finger 0 goes down second: its touch index is 1, and touch 0 is the finger on the button.
    input->TouchDown(1, kButton);
    // The frame between the two downs fixes their order in the touch list.
    Frames(1);
    input->TouchDown(0, {900, 500});
    Frames(1);
    ASSERT_EQ(router->fingerPool.count(0), 1u);
    // Using the pointer id 0 as the touch index would test the finger on the button and give
    // false.
    EXPECT_TRUE(router->fingerPool.at(0)->flag) << "it went down on the panel itself";
    EXPECT_EQ(router->checkFingerDown(), 1);
}
