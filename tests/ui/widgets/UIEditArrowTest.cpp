/*
 * Places an arrow between two points on a board and follows the hand that loops along it. SetArrow
 * and SetArrowWithScreenPos set the ends and choose the icon; after that the loop runs by itself
 * as frames pass, first waiting and then playing its clip forwards and backwards. The fixture
 * wires the references while the arrow is inactive and activates it last. Timing is read from the
 * changes of speed in the clip's state, at 60 frames a second.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/WidgetFixture.h"
#include "ui/widgets/UIEditArrow.h"

using namespace engine;
using widgets::UIEditArrow;

namespace {

// A board whose space is the screen's pixels, the arrow and the hand on it.
struct EditArrow : uitest::WidgetFixture {
    GameObject* board = Widget<Image>("Board", {0, 0, 1920, 1080})->gameObject();
    UIEditArrow* arrow = nullptr;
    GameObject* hand = nullptr;
    GameObject* tower = nullptr;
    GameObject* hero = nullptr;
    ClipState* clip = nullptr;

    EditArrow() {
        GameObject* go = Element("Arrow", {0, 0});
        go->GetComponent<RectTransform>()->SetSizeDelta({100, 20});
        go->SetActive(false);  // the template's references come first
        arrow = go->AddComponent<UIEditArrow>();
        hand = Element("Hand", {0, 0});
        hand->SetActive(false);
        auto* player = hand->AddComponent<ClipPlayer>();
        clip = player->AddClip({UIEditArrow::kClip, 1, true, {}});
        tower = GameObject::Create("Tower", go->transform());
        hero = GameObject::Create("Hero", go->transform());
        arrow->UiTips = hand;
        arrow->Anim_Tips = player;
        arrow->Obj_Tower = tower;
        arrow->Obj_Hero = hero;
        go->SetActive(true);
    }
    // Both anchors sit in the board's lower left corner, so an element's anchored position equals
    // its pixel position on the screen.
    GameObject* Element(const char* name, Vector2 at) {
        GameObject* go = GameObject::Create(name, board->transform());
        auto* r = go->AddComponent<RectTransform>();
        r->SetAnchorMin({0, 0});
        r->SetAnchorMax({0, 0});
        r->SetAnchoredPosition(at);
        return go;
    }
    RectTransform* Rect(GameObject* go) { return go->GetComponent<RectTransform>(); }
};

TEST_F(EditArrow, StretchesBetweenItsPointsWithTheRightIcon) {
    GameObject* from = Element("From", {0, 0});
    GameObject* to = Element("To", {300, 400});
    arrow->SetArrow(Rect(from), Rect(to), 30, false);
    // The arrow sits at the midpoint of (0, 0) and (300, 400). Its width is their distance,
    // sqrt(300² + 400²) = 500, its angle is atan2(400, 300), about 53.13 degrees, and its height
    // keeps the 20 set in the fixture.
    EXPECT_EQ(arrow->transform()->localPosition(), Vector3(150, 200, 0));
    EXPECT_FLOAT_EQ(Rect(arrow->gameObject())->rect().width, 500);
    EXPECT_FLOAT_EQ(Rect(arrow->gameObject())->rect().height, 20);
    EXPECT_NEAR(arrow->transform()->eulerAngles().z, 53.13f, 1e-2);
    EXPECT_TRUE(tower->activeSelf());
    EXPECT_FALSE(hero->activeSelf());
    EXPECT_TRUE(arrow->DoOnceSymbol);
    EXPECT_EQ(arrow->m_start.Get(), from->transform());
    EXPECT_FLOAT_EQ(arrow->YOffSet, 30);

    arrow->SetArrowWithScreenPos({100, 100}, Rect(to), 0, true);
    EXPECT_FALSE(tower->activeSelf());
    EXPECT_TRUE(hero->activeSelf());
    EXPECT_EQ(arrow->localPoint1, Vector2(100, 100));
    EXPECT_EQ(arrow->screenPoint1, Vector2(0, 0));  // only SetArrow records its screen points
}

TEST_F(EditArrow, HandLoopsEvery29SecondsAndRestartsAfterEnabling) {
    arrow->SetArrow(Rect(Element("From", {0, 0})), Rect(Element("To", {300, 400})), 0, false);
    std::vector<float> restarts, reversals;
    float lastSpeed = 0;
    // Steps frame by frame and notes the time when the playing clip's speed changes. A positive
    // speed counts as a restart, another as a reversal. lastSpeed begins at 0, so the first start
    // is noted too; a restart without a reversal in between would go unseen.
    auto watch = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Step();
            if (clip->isPlaying() && clip->speed() != lastSpeed) {
                (clip->speed() > 0 ? restarts : reversals).push_back(Time::time());
                lastSpeed = clip->speed();
            }
        }
    };
    watch(50);
    EXPECT_FALSE(hand->activeSelf());  // a second of waiting first
    // 62 frames make about 1.03 s, just past the wait, while 50 frames are 0.83 s.
    watch(12);
    EXPECT_TRUE(hand->activeSelf());
    watch(60 * 6);
    // About 7 s have passed by now, with starts near 1, 3.9 and 6.8 s. The tolerance of 0.05 s is
    // three frames.
    ASSERT_EQ(restarts.size(), 3u);
    ASSERT_GE(reversals.size(), 2u);
    EXPECT_NEAR(restarts[1] - restarts[0], 2.9f, 0.05f);
    EXPECT_NEAR(restarts[2] - restarts[1], 2.9f, 0.05f);
    EXPECT_NEAR(reversals[0] - restarts[0], 2.3f, 0.05f);

    // Half a second more leaves the third loop unfinished, so switching the arrow off has to stop
    // a hand in motion.
    watch(30);
    arrow->gameObject()->SetActive(false);  // mid-loop
    EXPECT_FALSE(hand->activeSelf());
    const Vector3 stopped = hand->transform()->localPosition();
    Step(60);
    EXPECT_EQ(hand->transform()->localPosition(), stopped);
    arrow->ShowTips();  // placed once: the scripts may show the hand
    EXPECT_TRUE(hand->activeSelf());
    arrow->HideTips();
    arrow->gameObject()->SetActive(true);
    // Enabling starts again with the full wait, not where the loop was cut off.
    Step(50);
    EXPECT_FALSE(hand->activeSelf());
    Step(12);
    EXPECT_TRUE(hand->activeSelf());
    Step(30);
    EXPECT_NE(hand->transform()->localPosition(), Vector3(0, 0, 0));  // moving again from point 1
}

TEST_F(EditArrow, WithoutTheHandNothingLoops) {
    arrow->UiTips = nullptr;
    arrow->SetArrow(Rect(Element("From", {0, 0})), Rect(Element("To", {300, 400})), 0, false);
    // Two seconds is well past the first wait, so a loop would have begun by now. The player is
    // still assigned, which shows that the missing hand alone prevents it.
    Step(120);
    arrow->ShowTips();
    arrow->HideTips();
    EXPECT_FALSE(clip->isPlaying());
}

}  // namespace
