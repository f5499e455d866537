/*
 * Checks how the UI camera is stacked on base cameras and how the frame rate is measured and
 * drawn. The stacking tests call UICameraStack directly and compare the base camera's stack and
 * the UI camera's render type, without running frames. The frame rate tests step a Player by
 * chosen frame lengths and read back the labels recorded by the GUI system. Where a label is to be
 * drawn by hand, a Probe does it from OnGUI during such a step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/ImGui.h"
#include "world/render/FpsCounter.h"
#include "world/render/UICameraStack.h"

using namespace engine;
using world::FpsCounter;
using world::UICameraStack;

namespace {

// Members are initialised in the order they are declared: the player comes before the objects made
// in it, and uiGo before the components added to it.
struct CameraStackTest : ::testing::Test {
    Player player;
    GameObject* uiGo = GameObject::Create("UICamera");
    Camera* ui = uiGo->AddComponent<Camera>();
    UICameraStack* stack = uiGo->AddComponent<UICameraStack>();
    Camera* main = MakeCamera("Main", "MainCamera");

    static Camera* MakeCamera(const char* name, const char* tag) {
        GameObject* go = GameObject::Create(name);
        go->SetTag(tag);
        return go->AddComponent<Camera>();
    }
    // Unpacks the references into plain pointers, so that a whole stack, with its order and
    // duplicates, can be compared in one step.
    static std::vector<Camera*> Stack(Camera* c) {
        std::vector<Camera*> out;
        for (const auto& r : c->cameraStack())
            out.push_back(r.Get());
        return out;
    }
};

TEST_F(CameraStackTest, StackUICameraAppendsAndClearsOnRequest) {
    EXPECT_EQ(UICameraStack::instance(), stack);
    // The test never assigns uiCamera; the component has taken the Camera on its own object.
    EXPECT_EQ(stack->uiCamera.Get(), ui);
    Camera* other = MakeCamera("Other", "Untagged");
    main->cameraStack().emplace_back(other);

    stack->StackUICamera(main, false);
    stack->StackUICamera(main, false);
    EXPECT_EQ(ui->renderType(), CameraRenderType::Overlay);
    EXPECT_EQ(Stack(main), (std::vector<Camera*>{other, ui, ui})) << "appended at the end, again and again";
    // The clear flag empties the whole stack before the UI camera is added, so the foreign camera
    // goes as well as the duplicate.
    stack->StackUICamera(main, true);
    EXPECT_EQ(Stack(main), std::vector<Camera*>{ui});
    stack->StackUICamera(nullptr, true);  // nothing without a base camera
    EXPECT_EQ(Stack(main), std::vector<Camera*>{ui});

    Object::DestroyImmediate(uiGo);
    EXPECT_EQ(UICameraStack::instance(), nullptr);
}

TEST_F(CameraStackTest, ChangeMainCameraOverlayRestacksOnlyTheMainCamera) {
    Camera* other = MakeCamera("Other", "Untagged");
    other->cameraStack().emplace_back(main);
    main->cameraStack().emplace_back(other);

    stack->ChangeMainCameraOverlay(false, main);
    EXPECT_EQ(ui->renderType(), CameraRenderType::Base);
    EXPECT_EQ(Stack(main), std::vector<Camera*>{other}) << "false changes no stack";

    // The render type follows the flag for whatever camera is passed, but the stack is rebuilt
    // only for one tagged MainCamera.
    stack->ChangeMainCameraOverlay(true, other);
    EXPECT_EQ(ui->renderType(), CameraRenderType::Overlay);
    EXPECT_EQ(Stack(other), std::vector<Camera*>{main}) << "not tagged MainCamera";

    // Restacking clears first: the camera put into this stack above is gone and only the UI camera
    // is left.
    stack->ChangeMainCameraOverlay(true, main);
    EXPECT_EQ(Stack(main), std::vector<Camera*>{ui});
    stack->ChangeMainCameraOverlay(true, nullptr);
    EXPECT_EQ(Stack(main), std::vector<Camera*>{ui});
}

class Probe final : public Behaviour, public GuiDrawer {
public:
    std::function<void()> draw;
    void OnGUI() override {
        // Calling an empty std::function throws, so a probe that has been given nothing to draw
        // stays silent.
        if (draw) draw();
    }
};

struct FpsCounterTest : ::testing::Test {
    Player player;
    FpsCounter* counter = GameObject::Create("Fps")->AddComponent<FpsCounter>();

    // With too few labels the expectation reports it and at() throws, so a test never reads past
    // the end of the list.
    const GuiElement& Label(size_t i = 0) {
        auto labels = GuiSystem::Find()->Elements(GuiElementKind::Label);
        EXPECT_GT(labels.size(), i);
        return *labels.at(i);
    }
};

TEST_F(FpsCounterTest, AveragesGameFramesOverHalfASecondInTheTopRightCorner) {
    // One frame of 0.02 s gives 1 / 0.02 = 50.
    player.Step(0.02f);
    EXPECT_FLOAT_EQ(counter->Fps(), 50) << "the first frame averages at once";
    EXPECT_EQ(Label().text, "FPS: 50.00");
    EXPECT_EQ(Label().rect, Rect(static_cast<float>(Screen::width()) - 80, 0, 80, 20));
    EXPECT_EQ(Label().color, Color::green());

    // Ten frames make 0.4 s, too short for a new average. Three more bring 13 frames in 0.52 s,
    // which is 13 / 0.52 = 25. Neither sum falls on 0.5 itself, where rounding could decide.
    for (int i = 0; i < 10; ++i)
        player.Step(0.04f);
    EXPECT_FLOAT_EQ(counter->Fps(), 50) << "the next average needs half a second";
    for (int i = 0; i < 3; ++i)
        player.Step(0.04f);
    EXPECT_FLOAT_EQ(counter->Fps(), 25);
    EXPECT_EQ(Label().color, Color::yellow());

    // Dividing by a length of 0 would give infinity or NaN, and isfinite rejects both.
    player.Step(0);  // a frame of no length has no rate
    EXPECT_TRUE(std::isfinite(counter->Fps()));
    EXPECT_EQ(counter->_frames, 0);
}

TEST_F(FpsCounterTest, PausedGameShowsZeroInRed) {
    // The step still lasts 0.02 s, but scaled by 0 no game time passes, so the rate shown is 0.
    // The scale is static and is set back to 1 at the end.
    Time::SetTimeScale(0);
    player.Step(0.02f);
    EXPECT_EQ(Label().text, "FPS: 0.00");
    EXPECT_EQ(Label().color, Color::red());
    Time::SetTimeScale(1);
}

TEST_F(FpsCounterTest, RenderFpsColoursBySpeedAndLeavesTheColourSet) {
    // Switched off so that its own label does not take index 0; the probe's labels are then 0 to
    // 3.
    counter->SetEnabled(false);
    struct Case {
        float fps;
        const char* text;
        Color color;
    };
    const Case cases[] = {{9, "FPS: 9.00", Color::red()},
                          {29, "FPS: 29.00", Color(1, 235 / 255.f, 4 / 255.f, 1)},
                          {59.94f, "FPS: 59.94", Color::green()}};
    auto* probe = GameObject::Create("Probe")->AddComponent<Probe>();
    // Capturing by reference is fine because the function runs inside the step below, while cases
    // and counter are still in scope.
    probe->draw = [&] {
        for (const Case& c : cases)
            counter->RenderFps(c.fps, "FPS", {1, 2, 3, 4});
        // Drawn without setting a colour, this label shows the one the last RenderFps left behind:
        // green, from the 59.94 case.
        GUI::Label({0, 0, 1, 1}, "after");
    };
    player.Step(0.02f);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Label(i).text, cases[i].text);
        EXPECT_EQ(Label(i).color, cases[i].color) << cases[i].text;
    }
    EXPECT_EQ(Label(3).color, Color::green());
}

}  // namespace
