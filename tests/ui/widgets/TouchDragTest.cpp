#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "ui/WidgetFixture.h"
#include "ui/widgets/TouchDrag.h"

using namespace engine;
using Pelk::TouchDrag;

namespace {

// "UI/Camera" shows 100 screen pixels per world unit, the screen's middle at the world origin.
struct TouchDragTest : uitest::WidgetFixture {
    GameObject* ui = GameObject::Create("UI");
    GameObject* layer = GameObject::Create("Map");
    GameObject* far = GameObject::Create("Clouds");

    TouchDragTest() {
        GameObject* cam = GameObject::Create("Camera", ui->transform());
        auto* camera = cam->AddComponent<Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(5.4f);
        cam->transform()->SetPosition({0, 0, -10});
    }
    TouchDrag* Drag() {
        auto* drag = layer->AddComponent<TouchDrag>();
        drag->XRange = {-100, 100};
        drag->YRange = {-100, 100};
        return drag;
    }
    // One finger 10 world units to the right: down, then the move in the next frame.
    void DragRight(Vector2 from = {400, 500}) {
        in->TouchDown(0, from);
        Step();
        in->TouchMove(0, from + Vector2{1000, 0});
        Step();
    }
    float X() const { return layer->transform()->localPosition().x; }
};

TEST_F(TouchDragTest, MovesAgainstTheFingersWithSmoothingClampAndParallax) {
    struct Case {
        float dampening;
        Vector2 xRange;
        float expectedX;       // after the move's frame
        float expectedLayer2;  // the parallax layer's x then
    };
    const float owed = 1 - std::exp(-10.f / 60.f);  // about 15.4 % a frame at 60 frames a second
    const Case cases[] = {
        {-1, {-100, 100}, -10, -5},  // all at once, the layer 2 at half
        {10, {-100, 100}, -10 * owed, -5 * owed},
        {-1, {-5, 5}, -5, -2.5f},  // clamped; layer 2 follows the actual move
        {-1, {0, 0}, 0, 0},        // both ranges left at zero: the layer cannot move
    };
    TouchDrag* drag = Drag();
    drag->Layer2 = far->transform();
    drag->Sensitivity2 = 0.5f;
    for (const Case& c : cases) {
        layer->transform()->SetLocalPosition({});
        far->transform()->SetPosition({});
        drag->remainingDelta = {};
        drag->Dampening = c.dampening;
        drag->XRange = c.xRange;
        DragRight();
        EXPECT_NEAR(X(), c.expectedX, 1e-3) << c.dampening << " " << c.xRange.y;
        EXPECT_NEAR(far->transform()->position().x, c.expectedLayer2, 1e-3)
            << c.dampening << " " << c.xRange.y;
        EXPECT_FLOAT_EQ(layer->transform()->localPosition().y, 0);
        in->TouchUp(0, {1400, 500});
        Step();
    }
    // Smoothing owes the rest of the move and pays 15.4 % of it in each later frame.
    layer->transform()->SetLocalPosition({});
    drag->remainingDelta = {};
    drag->Dampening = 10;
    drag->XRange = {-100, 100};
    DragRight();
    const float first = X();
    in->TouchUp(0, {1400, 500});
    Step();
    EXPECT_NEAR(X() - first, (-10 - first) * owed, 1e-3);
}

TEST_F(TouchDragTest, FingerThatBeganOverTheUiDoesNotDrag) {
    Drag();
    Widget<Image>("Panel", {300, 400, 300, 300});
    DragRight({400, 500});
    EXPECT_FLOAT_EQ(X(), 0);
    in->TouchUp(0, {1400, 500});
    Step();
    DragRight({800, 500});  // next to the panel
    EXPECT_NEAR(X(), -10, 1e-3);
}

TEST_F(TouchDragTest, WithoutTheUiCameraItLogsOnceAndStaysPut) {
    Object::DestroyImmediate(ui);
    Drag();
    DragRight();
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_EQ(console.CountProblems("\"UI/Camera\""), 1);
}

}  // namespace
