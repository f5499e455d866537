/*
 * Drives injected touches through frame steps and checks what the Fingers tracker, FingerFilter
 * and ScreenDepth make of them. Injected touches show up in the tracker after Step, so the finger
 * tests inject, step and then read. The filter test builds on that finger list, while the depth
 * test works from a camera and screen points alone and steps no frame.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/FingerFilter.h"
#include "engine/input/FingerSelectable.h"
#include "engine/input/Fingers.h"
#include "engine/input/ScreenDepth.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFixture.h"

using namespace engine;

namespace {

struct FingersTest : uitest::UiFixture {
    // Base classes are constructed before members, so UiFixture is ready by the time this lookup
    // runs.
    Fingers* fingers = Fingers::Get();
};

TEST_F(FingersTest, FollowsFingersFromDownToTheirLastFrame) {
    Widget<Image>("Panel", {0, 0, 100, 100});
    in->TouchDown(0, {50, 50});
    in->TouchDown(1, {500, 500});
    Step();
    ASSERT_EQ(fingers->fingers().size(), 2u);
    const Finger a = fingers->fingers()[0];
    EXPECT_TRUE(a.startedOverGui);
    EXPECT_FALSE(fingers->fingers()[1].startedOverGui);
    EXPECT_EQ(a.lastScreenPosition, a.screenPosition);
    in->TouchMove(1, {600, 500});
    in->TouchUp(0, {70, 50});  // a move and a lift in one frame
    Step();
    const Finger* lifted = fingers->Find(0);
    ASSERT_NE(lifted, nullptr);
    EXPECT_TRUE(lifted->up);
    EXPECT_EQ(lifted->ScreenDelta(), Vector2(20, 0));
    // The lifted finger still counts in its last frame: x is (70 + 600) / 2 = 335 now and was (50
    // + 500) / 2 = 275 before the moves.
    EXPECT_EQ(Fingers::GetScreenCenter(fingers->fingers()), Vector2(335, 275));
    EXPECT_EQ(Fingers::GetLastScreenCenter(fingers->fingers()), Vector2(275, 275));
    Step();
    EXPECT_EQ(fingers->Find(0), nullptr);
    EXPECT_EQ(fingers->fingers().size(), 1u);
}

TEST_F(FingersTest, FilterChoosesFingers) {
    GameObject* go = GameObject::Create("Layer");
    auto* selectable = go->AddComponent<FingerSelectable>();
    FingerFilter filter;
    Widget<Image>("Panel", {0, 0, 100, 100});
    in->TouchDown(0, {50, 50});
    in->TouchDown(1, {500, 500});
    in->TouchDown(2, {900, 500});
    Step();
    EXPECT_EQ(filter.UpdateAndGetFingers().size(), 2u);  // not the one that went down on the panel
    filter.ignoreStartedOverGui = false;
    EXPECT_EQ(filter.UpdateAndGetFingers().size(), 3u);
    filter.filter = FingerFilter::FilterType::ManuallyAddedFingers;
    filter.AddFinger(2);
    filter.AddFinger(2);
    ASSERT_EQ(filter.UpdateAndGetFingers().size(), 1u);
    EXPECT_EQ(filter.UpdateAndGetFingers()[0].index, 2);
    filter.UpdateRequiredSelectable(go);
    EXPECT_TRUE(filter.UpdateAndGetFingers().empty());  // not selected
    selectable->Select();
    EXPECT_EQ(filter.UpdateAndGetFingers().size(), 1u);
    in->TouchUp(2, {900, 500});
    Step();
    EXPECT_EQ(filter.UpdateAndGetFingers().size(), 1u);     // its last frame
    EXPECT_TRUE(filter.UpdateAndGetFingers(true).empty());  // without lifted fingers
    Step();
    // Called for its effect on the manual list, which the next line reads.
    filter.UpdateAndGetFingers();
    EXPECT_TRUE(filter.manualFingers().empty());  // gone fingers leave the list
}

TEST_F(FingersTest, ScreenDepthMeetsThePlaneThroughTheCamera) {
    GameObject* cam = GameObject::Create("Cam");
    auto* camera = cam->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 0, -10});
    ScreenDepth depth;
    depth.camera = camera;
    Vector3 p;
    ASSERT_TRUE(depth.Convert({960, 540}, p));  // the screen's middle: straight ahead
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, 0, 1e-4);
    EXPECT_FLOAT_EQ(p.z, 0);
    // From the middle to the top edge is half the view angle, so the hit point rises by 10 *
    // tan(30 degrees), about 5.77 units.
    const Vector3 d = depth.ConvertDelta({960, 540}, {960, 1080});
    EXPECT_NEAR(d.y, 10 * std::tan(30 * 3.14159265f / 180), 1e-3);  // half the 60 degree view at distance 10
    depth.distance = -20;                                           // behind the camera
    EXPECT_FALSE(depth.Convert({960, 540}, p));
    cam->transform()->SetRotation(Quaternion::Euler({0, 90, 0}));  // looking along the plane
    // Distance 0 puts the plane back through the origin, so the miss is due to the turned view,
    // which runs along x and parallel to it.
    depth.distance = 0;
    EXPECT_FALSE(depth.Convert({960, 540}, p));
}

}  // namespace
