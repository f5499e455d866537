/*
 * Drives a debug camera controller through simulated keys, wheel and mouse, then checks what it
 * did to a small scene. Each test inherits the same chain of pivot, rig and camera. Those that use
 * input set it first, advance frames of 0.02 s and then read transforms, the camera, the canvas or
 * the global time scale. The last test calls the quality switches of CameraPara directly instead.
 */
#include <gtest/gtest.h>

#include "engine/anim/CameraShake.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/Canvas.h"
#include "support/Near.h"
#include "world/debug/CameraController.h"
#include "world/debug/CameraPara.h"

using namespace engine;

namespace {

using vtest::ExpectNear;

// The members build the scene in declaration order, so each parent exists before its child takes
// its transform. The controller turns the pivot, moves the rig and pitches the camera, which is
// why the three are separate objects.
struct DebugCameraTest : inputtest::InputFixture {
    GameObject* pivot = GameObject::Create("Pivot");
    GameObject* rig = GameObject::Create("BattleCamera", pivot->transform());
    GameObject* camGo = GameObject::Create("Cam", rig->transform());
    Camera* cam = camGo->AddComponent<Camera>();
    CameraShaker* shake = camGo->AddComponent<CameraShaker>();
    Canvas* canvas =
        GameObject::Create("Canvas", GameObject::Create("UI")->transform())->AddComponent<Canvas>();
    Battle::CameraController* ctl = GameObject::Create("Debug")->AddComponent<Battle::CameraController>();

    DebugCameraTest() {
        camGo->SetTag("MainCamera");
        player.Step(0.02f);
    }
    // The time scale is global: a test that ends while paused would leave the next one at scale 0.
    ~DebugCameraTest() override { Time::SetTimeScale(1); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            player.Step(0.02f);
    }
};

TEST_F(DebugCameraTest, F4HeldTogglesFreeModeOnceAndResetsTheRig) {
    rig->transform()->SetLocalPosition({1, 2, 3});
    rig->transform()->SetLocalRotation(Quaternion::Euler(0, 30, 0));
    camGo->transform()->SetLocalRotation(Quaternion::Euler(10, 0, 0));
    in->Key(KeyCode::F4, true);
    // Four frames with the key down: a toggle on each frame would end at off again, so true shows
    // that the hold counted once.
    Frames(4);
    EXPECT_TRUE(ctl->isFreeMode);
    EXPECT_EQ(rig->transform()->localPosition(), Vector3::zero());
    EXPECT_EQ(rig->transform()->localRotation(), Quaternion::identity());
    EXPECT_EQ(camGo->transform()->localRotation(), Quaternion::identity());
    EXPECT_FALSE(shake->enabled());
    EXPECT_FALSE(canvas->enabled());

    in->Key(KeyCode::F4, false);
    Frames(1);
    in->Key(KeyCode::F4, true);
    Frames(3);
    EXPECT_FALSE(ctl->isFreeMode);
    EXPECT_TRUE(shake->enabled());
    EXPECT_FALSE(canvas->enabled()) << "leaving free mode does not bring the UI back";
}

TEST_F(DebugCameraTest, WheelAndArrowsZoomByFourDegreesWithinTheLimits) {
    ASSERT_FLOAT_EQ(cam->fieldOfView(), 60);
    in->Scroll({0, -0.01f});
    Frames(1);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 64);
    in->Scroll({0, -250});
    Frames(1);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 68) << "whatever the size of the step";
    in->Key(KeyCode::UpArrow, true);
    Frames(10);
    // Ten steps of 4 from 68 would reach 108; the upper limit holds it at 83. Twenty steps down
    // from there would reach 3, and the lower limit stops it at 31.
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 83);
    in->Key(KeyCode::UpArrow, false);
    in->Key(KeyCode::DownArrow, true);
    Frames(20);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 31);
}

TEST_F(DebugCameraTest, ArrowTurnsTheGrandparentAndAMissingOneSkipsTheFrame) {
    in->Key(KeyCode::LeftArrow, true);
    Frames(2);
    ExpectNear(pivot->transform()->eulerAngles(), {0, 6, 0});

    // Without a grandparent, a held turn also stops this frame's zoom and UI switch.
    camGo->transform()->SetParent(nullptr);
    in->Key(KeyCode::UpArrow, true);
    in->Key(KeyCode::Q, true);
    Frames(2);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 60);
    EXPECT_TRUE(canvas->enabled());
    // With the turn key up, the UpArrow still held zooms again, 60 + 4 = 64. Q goes up too, so
    // that its press below is a new one.
    in->Key(KeyCode::LeftArrow, false);
    in->Key(KeyCode::Q, false);
    Frames(1);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 64);
    in->Key(KeyCode::UpArrow, false);
    in->Key(KeyCode::Q, true);
    Frames(1);
    EXPECT_FALSE(canvas->enabled());
}

TEST_F(DebugCameraTest, SpacePausesAndResumes) {
    in->Key(KeyCode::Space, true);
    Frames(3);
    EXPECT_EQ(Time::timeScale(), 0);
    in->Key(KeyCode::Space, false);
    Frames(1);
    in->Key(KeyCode::Space, true);
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(DebugCameraTest, FreeModeFliesTheRig) {
    in->Key(KeyCode::F4, true);
    Frames(1);
    in->Key(KeyCode::F4, false);
    // Set after F4, because entering free mode resets the rig's rotation.
    rig->transform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));  // facing +x
    in->Key(KeyCode::W, true);
    in->Key(KeyCode::E, true);
    Frames(2);
    // Half a unit per frame: W goes along the rig's own facing, E straight up.
    ExpectNear(rig->transform()->localPosition(), {1, 1, 0});
    in->Key(KeyCode::W, false);
    in->Key(KeyCode::E, false);
    in->Scroll({0, 0.1f});
    Frames(1);
    ExpectNear(rig->transform()->localPosition(), {4, 1, 0});
    EXPECT_FLOAT_EQ(ctl->distance, 2);

    in->MouseMove({100, 100});
    // This frame gives the controller a known earlier mouse position. The drag of (200, 50) then
    // turns by 0.05 degrees a pixel: the rig yaws 10, from 90 to 100, and the camera pitches 2.5.
    Frames(1);
    in->MouseButton(1, true);
    in->MouseMove({300, 150});
    Frames(1);
    EXPECT_EQ(ctl->newMosuePos, Vector3(300, 150, 0));
    ExpectNear(rig->transform()->localEulerAngles(), {0, 100, 0});
    ExpectNear(camGo->transform()->localEulerAngles(), {2.5f, 0, 0});
}

TEST_F(DebugCameraTest, QualitySwitches) {
    auto* para = camGo->AddComponent<Battle::CameraPara>();
    para->HideShadow();
    EXPECT_FALSE(cam->renderShadows());
    para->ShowShadow();
    EXPECT_TRUE(cam->renderShadows());
    para->ShowAoEffect();
    EXPECT_EQ(cam->rendererIndex(), 0);
    para->HideAoEffect();
    EXPECT_EQ(cam->rendererIndex(), 1);
    para->ShowPostProcessing();
    EXPECT_TRUE(cam->renderPostProcessing());
    para->HidePostProcessing();
    EXPECT_FALSE(cam->renderPostProcessing());
    para->ShadowDistance(120);
    EXPECT_FLOAT_EQ(RenderPipeline::shadowDistance(), 120);

    // On an object without a Camera the call logs a message and returns.
    auto* stray = GameObject::Create("NoCamera")->AddComponent<Battle::CameraPara>();
    stray->HideShadow();
    EXPECT_TRUE(Logged("finds no camera"));
}

}  // namespace
