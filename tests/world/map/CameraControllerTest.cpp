// The world map's set-up and gameplay camera: limits with their soft margin, easing, the pinch's spring back,
// the two zoom kinds and the look point; the set-up preconditions.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "support/ConsoleCapture.h"
#include "support/Near.h"
#include "world/fixture/WorldMapFixture.h"
#include "world/map/CameraController.h"
#include "world/map/ProjManager.h"
#include "world/sea/SeaLoadManager.h"
#include "world/touch/UIEventController.h"

using namespace worldtest;
using engine::Vector2;
using engine::Vector3;
using world::CameraController;
using world::CameraState;

namespace {

// Each test starts from the world that WorldMap builds, so the members used below, such as cam,
// camera, proj, sea, input and router, are ready before its first line.
class CameraTest : public WorldMap {};

}  // namespace

// No frame is run here: the placing of the camera, the limits and the loading of the sea are
// already done when the fixture hands over. The height and the distance back are both 30 *
// sin(45°) = 21.2132.
TEST_F(CameraTest, SetUpPlacesTheCameraBehindTheLookPointAndLoadsTheSea) {
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->gameObject(), camera->gameObject()) << "the controller sits on the main camera";
    EXPECT_EQ(cam->manager.Get(), proj);
    // Looking down at 45 degrees from 30 units away.
    vtest::ExpectNear(cam->nowOff, {0, 21.2132f, -21.2132f});
    vtest::ExpectNear(camera->transform()->position(), {0, 21.2132f, -21.2132f});
    vtest::ExpectNear(camera->transform()->forward(), {0, -0.7071f, 0.7071f});
    EXPECT_EQ(cam->leftRange, -30);
    EXPECT_EQ(cam->rightRange, 30);
    EXPECT_EQ(cam->forwardRange, -30);
    EXPECT_EQ(cam->backRange, 30);
    EXPECT_EQ(cam->farRange, 5);
    EXPECT_EQ(cam->nearRange, -5);
    EXPECT_EQ(cam->originSize, 7.5f);
    ASSERT_NE(cam->plane.Get(), nullptr);
    EXPECT_TRUE(cam->plane->gameObject()->activeSelf()) << "the drag plane is switched on";
    // With ext 1 the sea window reaches one tile to either side of the centre tile, so it holds (2
    // * 1 + 1)² = 9 tiles.
    EXPECT_EQ(sea->LoadedCount(), 9u);
    EXPECT_EQ(sea->ext, 1);
    EXPECT_EQ(Errors(), 0) << Dump();
}

TEST_F(CameraTest, DragsStopAtTheLimitsPlusTheMarginAxisByAxis) {
    struct Case {
        Vector2 delta;
        float leftright, forwardback;  // sums after the step
        Vector3 dragOff;               // pending camera move after the step
    };
    // The rows build on each other, so their order matters. In the second row x would become -30 -
    // 0.75 = -30.75 and stays at -30, while z goes from 1 to 3. No frame runs in between, so
    // nothing is eased away and dragOff remains the exact negative of the two sums.
    const Case cases[] = {
        {{-30, 1}, -30, 1, {30, 0, -1}},
        {{-0.75f, 2}, -30, 3, {30, 0, -3}},           // past -30.5 on x: only the z part is taken
        {{0.25f, 0}, -29.75f, 3, {29.75f, 0, -3}},    // back toward the inside: taken at once
        {{60.25f, 0}, 30.5f, 3, {-30.5f, 0, -3}},     // exactly on the margin is still inside
        {{0.25f, -33}, 30.5f, -30, {-30.5f, 0, 30}},  // x past +30.5 refused, z taken
        {{0, -0.75f}, 30.5f, -30, {-30.5f, 0, 30}},   // z past -30.5 refused
    };
    for (const Case& c : cases) {
        cam->dragMove(c.delta, 0.1f);
        SCOPED_TRACE(testing::Message() << "delta " << c.delta.x << ", " << c.delta.y);
        EXPECT_NEAR(cam->leftrightRange, c.leftright, 1e-4f);
        EXPECT_NEAR(cam->forwardbackRange, c.forwardback, 1e-4f);
        vtest::ExpectNear(cam->dragOff, c.dragOff);
    }

    // Any state other than none, which is 0, will do here. The weight passed below differs from
    // the 0.1 of the earlier drags, so a blocked call that still stored its weight would show.
    cam->setState(static_cast<CameraState>(2));
    cam->dragMove({1, 1}, 0.5f);
    cam->pinchMove(1);
    EXPECT_FALSE(cam->checkCanMove());
    EXPECT_NEAR(cam->leftrightRange, 30.5f, 1e-4f) << "another state blocks drags";
    EXPECT_EQ(cam->weight, 0.1f);
    EXPECT_EQ(cam->farnearRange, 0) << "and pinches";
    // Cancelling with a null argument still ends the state set above, and movement is allowed
    // again.
    cam->cancelState(nullptr);
    EXPECT_TRUE(cam->checkCanMove());
}

TEST_F(CameraTest, ADragEasesOutByWeightAndStopsBelowATenthOfAUnit) {
    const Vector3 start = camera->transform()->position();
    cam->dragMove({10, 0}, 0.1f);  // the camera moves against the finger
    Frames(1);
    EXPECT_NEAR(camera->transform()->position().x - start.x, -1, 1e-4f);
    Frames(1);
    EXPECT_NEAR(camera->transform()->position().x - start.x, -1.9f, 1e-4f);
    EXPECT_NEAR(cam->originLookPos.x, -1.9f, 1e-4f) << "the look point moves with the camera";
    EXPECT_NEAR(cam->plane->position().x, -1.9f, 1e-4f) << "and the drag plane with it";

    // Far more frames than the easing needs, so the camera has surely come to rest. After 43 steps
    // about 0.108 is pending, still enough to move; after 44 it is about 0.097 and the motion
    // ends.
    Frames(100);
    // 10 * 0.9^44 is the first remainder below 0.1; it stays pending.
    const float left = 10 * std::pow(0.9f, 44.f);
    EXPECT_NEAR(cam->dragOff.x, -left, 1e-3f);
    EXPECT_NEAR(camera->transform()->position().x - start.x, -(10 - left), 1e-3f);
    // Compared exactly, with no tolerance: the height must not be touched at all, not even by
    // rounding.
    EXPECT_EQ(camera->transform()->position().y, start.y) << "drags never change the height";
}

TEST_F(CameraTest, APinchInTheMarginSpringsBackOnceNoFingerIsDown) {
    // A finger on the map holds the overshoot.
    input->TouchDown(0, {900, 500});
    // The router learns of the touch during a frame, so one has to pass before checkFingerDown can
    // count it.
    Frames(1);
    ASSERT_EQ(router->checkFingerDown(), 1);

    cam->pinchMove(5.4f);
    EXPECT_NEAR(cam->farnearRange, 5.4f, 1e-5f) << "inside the margin";
    // 5.4 + 0.2 = 5.6 lies beyond the far limit of 5 plus the margin of 0.5. The refused pinch
    // changes neither the sum nor pinchOff, which must stay in step or the camera would zoom
    // further than the range allows.
    cam->pinchMove(0.2f);
    EXPECT_NEAR(cam->farnearRange, 5.4f, 1e-5f) << "past 5.5: refused";
    EXPECT_NEAR(cam->pinchOff, 5.4f, 1e-5f);
    // These frames already ease part of the 5.4 into the camera's size. Only the sum farnearRange
    // is held while the finger is down.
    Frames(3);
    EXPECT_NEAR(cam->farnearRange, 5.4f, 1e-5f) << "no spring back while the finger is down";

    input->TouchUp(0, {900, 500});
    Frames(1);
    EXPECT_EQ(cam->farnearRange, 5) << "back to the limit";
    // The tolerance below is tight on purpose: a pinch eases out practically to the end. If it
    // stopped at a tenth of a unit as drags do, the size could fall short of 12.5 by almost 0.1.
    Frames(300);
    // The overshoot of 0.4 was taken off what was still to come: 5 in all reached the camera.
    EXPECT_NEAR(camera->orthographicSize(), 7.5f + 5, 1e-3f);

    // The sum starts at 5, so -10.6 would lead to -5.6 and is refused, while -10.3 leads to -5.3,
    // which is past the near limit of -5 but inside its margin.
    cam->pinchMove(-10.6f);
    EXPECT_EQ(cam->farnearRange, 5) << "below -5.5: refused";
    cam->pinchMove(-10.3f);
    EXPECT_NEAR(cam->farnearRange, -5.3f, 1e-5f);
}

// A pending pinch is spent at a tenth per frame in both modes, and Is2DCamera decides what it acts
// on. In 2D the size goes from 7.5 to 7.5 + 0.1 * 1 = 7.6 and the position stays.
TEST_F(CameraTest, ZoomChangesTheSizeIn2DAndMovesTheCameraIn3D) {
    const Vector3 start = camera->transform()->position();
    cam->pinchMove(1);
    Frames(1);
    EXPECT_NEAR(camera->orthographicSize(), 7.6f, 1e-5f);
    EXPECT_EQ(camera->transform()->position(), start);
    EXPECT_EQ(cam->originLookPos, Vector3());

    proj->Is2DCamera = false;
    const float size = camera->orthographicSize();
    const Vector3 before = camera->transform()->position();
    // Read before the frame, because the frame spends a part of it. About 0.9 is left of the pinch
    // of 1, so the camera backs off by about 0.09 against its view direction.
    const float pending = cam->pinchOff;
    Frames(1);
    EXPECT_EQ(camera->orthographicSize(), size);
    const Vector3 back = -camera->transform()->forward() * (pending * 0.1f);
    vtest::ExpectNear(camera->transform()->position(), before + back, 1e-4f);
    EXPECT_EQ(cam->originLookPos, Vector3()) << "the look point stays";
}

// A new look point is a jump of the map's centre, not a camera move. The frame after it proves
// that no earlier drag is still carried out.
TEST_F(CameraTest, SetLookPosMovesThePlaneAndTheSeaWindowNotTheCamera) {
    const Vector3 start = camera->transform()->position();
    cam->dragMove({3, 0}, 0.1f);
    cam->setLookPos({220, 5, 30});
    EXPECT_EQ(cam->originLookPos, Vector3(220, 0, 30)) << "y kept";
    EXPECT_EQ(cam->dragOff, Vector3()) << "a pending drag is dropped";
    EXPECT_EQ(cam->plane->position(), Vector3(220, 0, 30));
    Frames(1);
    EXPECT_EQ(camera->transform()->position(), start);
    // With tiles of 110, x = 220 is column 2 and z = 30 is row 0. The window of one tile around
    // them spans columns 1 to 3 and rows -1 to 1, so (3, 1) is its corner and (0, 0) has dropped
    // out.
    EXPECT_TRUE(sea->hasLoadedDiBiao(3, 1));
    EXPECT_FALSE(sea->hasLoadedDiBiao(0, 0));
    EXPECT_EQ(sea->LoadedCount(), 9u);

    // This offset is added to the present look point: 220 - 110 = 110, with z left at 30.
    cam->addLookPos({-110, 0, 0});
    EXPECT_EQ(cam->originLookPos, Vector3(110, 0, 30));
}

TEST_F(CameraTest, StaticInstancesGoWithTheirObjects) {
    engine::Object::Destroy(cam);
    engine::Object::Destroy(Find("SeaManager"));
    engine::Object::Destroy(Find("SeaUICanvas"));
    // Destroy takes effect with the frame, not at the call, so the instances are read only after
    // one has run. Each must be null by then, or later users would reach a dead object.
    Frames(1);
    EXPECT_EQ(world::CameraController::inst(), nullptr);
    EXPECT_EQ(world::ProjManager::inst(), nullptr);
    EXPECT_EQ(world::SeaLoadManager::inst(), nullptr);
    EXPECT_EQ(world::UIEventController::inst(), nullptr);
    EXPECT_EQ(Errors(), 0) << Dump();
}

// Scenes built by hand, each missing one thing the world map needs.
TEST(WorldMapSetUp, MissingPiecesAreNamedAndTheirUsersSwitchOff) {
    vtest::ConsoleCapture console;
    auto logged = [&](std::string_view part) { return console.CountProblems(part) > 0; };
    // Both components go on one object because ProjManager expects its SeaLoadManager beside it.
    // The returned ProjManager lets a case look at its flags or destroy the whole object.
    auto seaManager = [] {
        engine::GameObject* sm = engine::GameObject::Create("SeaManager");
        sm->AddComponent<world::SeaLoadManager>();
        return sm->AddComponent<world::ProjManager>();
    };
    auto mainCamera = [] {
        engine::GameObject* go = engine::GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        return go->AddComponent<engine::Camera>();
    };
    {
        // No SeaLoadManager beside the settings.
        engine::Player player;
        mainCamera();
        engine::GameObject::Create("SeaUICanvas");
        engine::GameObject::Create("EventSystem");
        auto* pm = engine::GameObject::Create("SeaManager")->AddComponent<world::ProjManager>();
        player.Step(0.02f);
        EXPECT_TRUE(logged("SeaManager has no SeaLoadManager"));
        // The component turns itself off, and no gameplay camera is added although a main camera
        // and the touch UI are there.
        EXPECT_FALSE(pm->enabled());
        EXPECT_EQ(world::CameraController::inst(), nullptr);
    }
    console.Clear();
    {
        // A touch UI without the event system: a warning, and the camera still comes.
        engine::Player player;
        engine::Camera* c = mainCamera();
        engine::GameObject::Create("SeaUICanvas");
        seaManager();
        player.Step(0.02f);
        EXPECT_TRUE(logged("no EventSystem object"));
        EXPECT_NE(c->GetComponent<world::CameraController>(), nullptr);
    }
    // Clearing keeps the cases apart. The next one expects no message about the event system, and
    // the one logged just above would make it fail.
    console.Clear();
    {
        // No touch UI: no gameplay camera.
        engine::Player player;
        engine::Camera* c = mainCamera();
        auto* pm = seaManager();
        player.Step(0.02f);
        // Without the touch UI the flag is cleared, so nobody asks for a controller. The event
        // system is then not needed either, which is why its absence gives no warning.
        EXPECT_FALSE(pm->NeedCameraControl);
        EXPECT_EQ(c->GetComponent<world::CameraController>(), nullptr);
        EXPECT_FALSE(logged("no EventSystem"));
    }
    console.Clear();
    {
        // No main camera, and a controller put on a camera of a scene without "SeaManager".
        engine::Player player;
        engine::GameObject::Create("SeaUICanvas");
        engine::GameObject::Create("EventSystem");
        auto* pm = seaManager();
        player.Step(0.02f);
        EXPECT_TRUE(logged("no main camera"));
        // Immediate, because the controller added below looks for "SeaManager" within this same
        // frame, and a deferred Destroy would leave it to be found.
        engine::Object::DestroyImmediate(pm->gameObject());
        engine::GameObject* other = engine::GameObject::Create("Other");
        other->AddComponent<engine::Camera>();
        auto* cc = other->AddComponent<world::CameraController>();
        // No frame has run since AddComponent, so the controller makes this check and disables
        // itself while it is being added.
        EXPECT_TRUE(logged("the scene has no SeaManager object"));
        EXPECT_FALSE(cc->enabled());
        EXPECT_EQ(world::CameraController::inst(), nullptr);
    }
}
