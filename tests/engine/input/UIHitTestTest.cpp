#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Gestures.h"
#include "engine/input/UIHitTest.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// A 1920 x 1080 screen; the overlay canvas's centre is the screen's centre (960, 540).
struct UiScreen : inputtest::InputFixture {
    UiScreen() { Screen::SetResolution(1920, 1080); }

    static GameObject* MakeCanvas(const char* name, int sortingOrder = 0) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<Canvas>()->SetSortingOrder(sortingOrder);
        return go;
    }
    static Image* Box(GameObject* parent, const char* name, Vector2 at, Vector2 size) {
        GameObject* go = GameObject::Create(name, parent->transform());
        auto* image = go->AddComponent<Image>();
        go->GetComponent<RectTransform>()->SetSizeDelta(size);
        go->GetComponent<RectTransform>()->SetAnchoredPosition(at);
        return image;
    }
    static std::string TopName(Vector2 p) {
        GameObject* go = UIHitTest::Topmost(p);
        return go ? go->GetName() : "";
    }
};

TEST_F(UiScreen, OnlyLiveRaycastTargetsThatGroupsLetThroughCountAsUI) {
    GameObject* canvas = MakeCanvas("Canvas");
    Box(canvas, "Button", {-500, 0}, {200, 200});                       // pixels 360..560 x 440..640
    Box(canvas, "Decor", {0, 0}, {200, 200})->SetRaycastTarget(false);  // 860..1060
    Image* faded = Box(canvas, "Faded", {500, 0}, {200, 200});          // 1360..1560
    faded->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    Box(faded->gameObject(), "FadedChild", {0, 0}, {50, 50});  // the group stops it too

    struct Case {
        Vector2 at;
        bool overUI;
    };
    const Case cases[] = {
        {{460, 540}, true},    // inside the button
        {{360, 440}, true},    // its lower-left edge belongs to it
        {{560, 540}, false},   // its right edge does not
        {{960, 540}, false},   // decoration that is no raycast target
        {{1460, 540}, false},  // a group that does not block raycasts, and its child
        {{100, 100}, false},   // empty screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIHitTest::IsOverUI(c.at), c.overUI) << c.at.x << "," << c.at.y;

    // The tap notice answers the same question where the finger came up.
    std::vector<bool> taps;
    Gestures::onFingerTap().Add([&](FingerTap t) { taps.push_back(t.IsOverUI()); });
    in->TouchDown(0, {460, 540});
    in->TouchUp(0, {460, 540});
    in->TouchDown(1, {960, 540});
    in->TouchUp(1, {960, 540});
    player.Step(0.1f);
    player.Step(0.1f);
    EXPECT_EQ(taps, (std::vector<bool>{true, false}));

    // Switching the group back on makes the panel block again; an inactive button blocks nothing.
    faded->gameObject()->GetComponent<CanvasGroup>()->SetBlocksRaycasts(true);
    EXPECT_EQ(TopName({1460, 540}), "FadedChild");
    GameObject::Find("Button")->SetActive(false);
    EXPECT_FALSE(UIHitTest::IsOverUI({460, 540}));
}

TEST_F(UiScreen, TopmostFollowsCanvasOrderThenHierarchyOrder) {
    GameObject* main = MakeCanvas("Main");
    Image* back = Box(main, "Back", {0, 0}, {400, 400});
    Box(back->gameObject(), "BackChild", {0, 0}, {100, 100});
    Box(main, "Front", {0, 0}, {200, 200});
    GameObject* popups = MakeCanvas("Popups", 5);
    Box(popups, "Popup", {0, 0}, {50, 50});
    MakeCanvas("Below", -1);
    Box(GameObject::Find("Below"), "Floor", {0, 0}, {1000, 1000});

    std::vector<Graphic*> hits;
    UIHitTest::RaycastAll({960, 540}, hits);
    std::vector<std::string> names;
    for (Graphic* g : hits)
        names.push_back(g->gameObject()->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"Popup", "Front", "BackChild", "Back", "Floor"}));

    popups->GetComponent<Canvas>()->SetEnabled(false);  // a disabled canvas hides what it holds
    EXPECT_EQ(TopName({960, 540}), "Front");
    GameObject::Find("Front")->SetActive(false);
    EXPECT_EQ(TopName({960, 540}), "BackChild");
    EXPECT_EQ(TopName({960 + 150, 540}), "Back");  // outside the child, inside its parent
    EXPECT_EQ(TopName({960 + 300, 540}), "Floor");
}

TEST_F(UiScreen, CanvasScaleAndWorldSpaceCanvasesMapThePointer) {
    GameObject* scaled = MakeCanvas("Scaled");
    scaled->GetComponent<Canvas>()->SetScaleFactor(2);
    Box(scaled, "Icon", {0, 0}, {100, 100});  // 200 pixels wide on the screen
    EXPECT_EQ(TopName({861, 540}), "Icon");
    EXPECT_EQ(TopName({1059, 540}), "Icon");
    EXPECT_EQ(TopName({1061, 540}), "");
    scaled->SetActive(false);

    GameObject* world = MakeCanvas("World");
    world->GetComponent<Canvas>()->SetRenderMode(RenderMode::WorldSpace);
    Box(world, "Sign", {0, 0}, {2, 2});  // two units square at the origin
    EXPECT_EQ(TopName({960, 540}), "") << "no main camera: a world canvas cannot be pointed at";

    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->AddComponent<Camera>();
    camGo->transform()->SetPosition({0, 0, -10});
    EXPECT_EQ(TopName({960, 540}), "Sign");
    EXPECT_EQ(TopName({1030, 540}), "Sign");  // about 0.75 units off the centre at 10 units
    EXPECT_EQ(TopName({1060, 540}), "");      // about 1.07 units off: past its edge

    // Tilted away from the camera, the sign is narrower on the screen; behind the camera it is not seen.
    world->transform()->SetEulerAngles({0, 60, 0});
    EXPECT_EQ(TopName({1030, 540}), "");
    EXPECT_EQ(TopName({990, 540}), "Sign");
    world->transform()->SetEulerAngles({0, 0, 0});
    world->transform()->SetPosition({0, 0, -20});
    EXPECT_EQ(TopName({960, 540}), "");
}

}  // namespace
