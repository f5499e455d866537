/*
 * Taps a screen of buttons and toggles while a tutorial finger points at one of them, and checks
 * who reacts. The fixture counts the clicks that two buttons get and the presses reported through
 * OnClick. SetTarget hooks a control and shows the hand; from then on a touch reaches that control
 * or ends on the catcher. RemoveTarget unhooks it and lets touches through again.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "ui/WidgetFixture.h"
#include "ui/widgets/SmallWidgets.h"
#include "ui/widgets/TutorialFinger.h"

using namespace engine;
using Vorlin::TutorialFinger;

namespace {

// Controls of a screen, with the tutorial's full-screen catcher drawn above them.
struct TutorialFingerTest : uitest::WidgetFixture {
    // Go spans x 100 to 300 and y 100 to 200, so a tap at (150, 150) hits it, as (550, 150) hits
    // Other. Member initialisers run before the constructor body, so these widgets exist before
    // the catcher that has to lie above them.
    Button* go = Control<Button>("Go", {100, 100, 200, 100});
    Button* other = Control<Button>("Other", {500, 100, 200, 100});
    Toggle* toggle = Control<Toggle>("Switch", {900, 100, 100, 100});
    Button* both = Control<Button>("Both", {1200, 100, 100, 100});
    Image* label = Widget<Image>("Label", {100, 500, 100, 100});
    Image* hand = Widget<Image>("Hand", {0, 0, 50, 50});
    TutorialFinger* finger = nullptr;
    int goClicks = 0, otherClicks = 0, reported = 0;

    TutorialFingerTest() {
        both->gameObject()->AddComponent<Toggle>();
        auto* catcher = Widget<Vorlin::NoDrawGraphic>("Catcher", {0, 0, 1920, 1080});
        finger = catcher->gameObject()->AddComponent<TutorialFinger>();
        finger->Finger = hand->transform();
        finger->OnClick = [this] { ++reported; };
        hand->gameObject()->SetActive(false);
        go->onClick.Add([this] { ++goClicks; });
        other->onClick.Add([this] { ++otherClicks; });
        Step();
    }
    // The Image gives the control a graphic for touches to hit. The word template is needed
    // because the type of control depends on T; without it the < would be read as less-than.
    template <class T>
    T* Control(const char* name, Rect r) {
        T* control = Widget<T>(name, r);
        control->gameObject()->template AddComponent<Image>();
        return control;
    }
    int Errors(const std::string& part) const { return console.CountProblems(part); }
};

TEST_F(TutorialFingerTest, PressOnTheTargetIsReportedAndOtherTouchesAreSwallowed) {
    EXPECT_FALSE(finger->IsRaycastLocationValid({50, 50}, nullptr));  // idle: nothing blocked
    Tap({550, 150});
    EXPECT_EQ(otherClicks, 1);

    finger->SetTarget("Go");
    EXPECT_TRUE(hand->gameObject()->activeSelf());
    Tap({150, 150});
    Tap({150, 150});
    EXPECT_EQ(reported, 2);  // once per press
    EXPECT_EQ(goClicks, 2);
    Tap({550, 150});  // outside the target: lands on the catcher
    EXPECT_EQ(otherClicks, 1);
    EXPECT_EQ(reported, 2);
    const Vector3 target = go->transform()->position();
    EXPECT_EQ(hand->transform()->position(), target);  // following after each frame
}

TEST_F(TutorialFingerTest, ToggleOnReportsAndOffDoesNot) {
    lua->SetGlobal("finger", finger);
    Run("steps = 0; finger.OnClick = function() steps = steps + 1 end");
    Run("finger:SetTarget(GameObject.Find('Switch'):GetComponent(RectTransform))");
    Tap({950, 150});
    EXPECT_TRUE(toggle->isOn());
    Tap({950, 150});
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(Run("return steps"), "1");
}

TEST_F(TutorialFingerTest, NewTargetUnhooksTheOldAndRemoveTargetTwiceIsHarmless) {
    finger->SetTarget(go->rectTransform());
    finger->SetTarget(other->rectTransform());
    go->Click();
    // If the hook on Go had outlived the change of target, this count would be 1.
    EXPECT_EQ(reported, 0);
    other->Click();
    EXPECT_EQ(reported, 1);
    finger->RemoveTarget();
    EXPECT_FALSE(hand->gameObject()->activeSelf());
    finger->RemoveTarget();
    other->Click();
    EXPECT_EQ(reported, 1);
    Tap({150, 150});  // idle again: every touch reaches the screen
    EXPECT_EQ(goClicks, 2);

    finger->SetTarget(both->rectTransform());  // a button and a toggle: hooked as a button
    // Were the toggle hooked as well, switching it on would already raise the count to 2.
    both->GetComponent<Toggle>()->SetIsOn(true);
    EXPECT_EQ(reported, 1);
    both->Click();
    EXPECT_EQ(reported, 2);
}

TEST_F(TutorialFingerTest, BadTargetsAreErrors) {
    GameObject::Create("Plain");
    finger->SetTarget("Go");
    finger->SetTarget("");
    finger->SetTarget("Missing");
    finger->SetTarget("Plain");
    EXPECT_EQ(Errors("TutorialFinger path is empty"), 1);
    EXPECT_EQ(Errors("TutorialFinger Missing not find"), 1);
    EXPECT_EQ(Errors("TutorialFinger Plain require RectTransform"), 1);
    EXPECT_EQ(finger->target(), go->rectTransform());  // a path failure keeps the pointing
    // Label has a RectTransform, so it passes the path checks and fails on its lack of a control.
    // By then the old target is given up, unlike after the three failures above.
    finger->SetTarget("Label");
    EXPECT_EQ(Errors("TutorialFinger Canvas/Label require Button/Toggle"), 1);
    EXPECT_EQ(finger->target(), nullptr);  // ends idle, the old target unhooked
    go->Click();
    EXPECT_EQ(reported, 0);
    EXPECT_FALSE(hand->gameObject()->activeSelf());
}

TEST_F(TutorialFingerTest, DestroyedTargetReadsAsNone) {
    finger->SetTarget("Go");
    Step();
    const Vector3 where = hand->transform()->position();
    // The destruction takes effect during the frame, so the Step has to come before the checks.
    Object::Destroy(go->gameObject());
    Step();
    EXPECT_FALSE(finger->IsRaycastLocationValid({50, 50}, nullptr));
    EXPECT_TRUE(hand->gameObject()->activeSelf());  // shown where it was
    EXPECT_EQ(hand->transform()->position(), where);
    // No target is left to unhook, so the call leaves the hand visible, and a new target can still
    // be set.
    finger->RemoveTarget();
    EXPECT_TRUE(hand->gameObject()->activeSelf());
    finger->SetTarget("Other");
    Tap({550, 150});
    EXPECT_EQ(reported, 1);
}

}  // namespace
