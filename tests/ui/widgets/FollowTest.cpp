/*
 * Drives components that tie an object's position or rotation to something else, and checks where
 * the object ends up after stepped frames. The fixture makes one world unit equal one pixel, so
 * expected label positions can be read straight off the target's world position. A follower acts
 * during Step, so each check sets its fields, steps and only then reads the transform. The
 * watchers do no placing themselves: they hand a value to the component in their Target, which
 * uses it on the next frame.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/WidgetFixture.h"
#include "ui/widgets/FollowWatchers.h"
#include "ui/widgets/LookForward.h"
#include "ui/widgets/TransformFollower.h"
#include "ui/widgets/UIFollowTarget.h"
#include "ui/widgets/UIFollowVector.h"

using namespace engine;
using namespace Pelk;

namespace {

// An orthographic main camera that shows world (x, y) at screen pixel (x, y), and a 200 x 40 label centred
// on its anchors in the middle of the canvas.
struct Follow : uitest::WidgetFixture {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    RectTransform* label = nullptr;
    GameObject* target = GameObject::Create("Ship");

    Follow() {
        cameraObject->SetTag("MainCamera");
        auto* camera = cameraObject->AddComponent<Camera>();
        camera->SetOrthographic(true);
        // The orthographic size is half the view height: 540 either side of the camera's y of 540
        // covers world y 0 to 1080, which gives one unit per pixel on a screen of that height.
        camera->SetOrthographicSize(540);
        cameraObject->transform()->SetPosition({960, 540, -10});
        label = Widget<Image>("Label", {0, 0, 200, 40})->rectTransform();
        label->SetAnchorMin({0.5f, 0.5f});
        label->SetAnchorMax({0.5f, 0.5f});
        label->SetPivot({0.5f, 0.5f});
    }
    // anchoredPosition counts from the anchors in the canvas middle, so the middle's pixel is
    // added back: an anchored (-860, -40) reads as (100, 500).
    Vector2 LabelOnScreen() const { return label->anchoredPosition() + Vector2{960, 540}; }
};

TEST_F(Follow, LabelFollowsTheTargetWithOffsetsAndScreenLimits) {
    auto* follower = label->gameObject()->AddComponent<UIFollowTarget>();
    follower->target = target->transform();
    struct Case {
        Vector3 at;
        bool limit;
        Vector2 adjust;
        Vector2 expected;
    };
    // With limiting on, the centre of the 200 x 40 label can go no nearer to a side than 100 px
    // and no nearer to the bottom than 20 px. On the right that gives 1920 - 100 = 1820.
    const Case cases[] = {
        {{50, 500, 0}, true, {}, {100, 500}},         // 100 px of half width kept on the screen
        {{1900, 500, 0}, true, {}, {1820, 500}},      // 20 px from the right edge
        {{500, 10, 0}, true, {}, {500, 20}},          // and the same at the bottom
        {{50, 500, 0}, false, {}, {50, 500}},         // unlimited, the point as it comes
        {{500, 500, 0}, false, {0, 40}, {500, 540}},  // 40 px above the projected point
    };
    // One follower serves all rows, so each row sets both the limit and the offset; otherwise a
    // value from the row before would leak in.
    for (const Case& c : cases) {
        target->transform()->SetPosition(c.at);
        follower->limitInScreen = c.limit;
        follower->adjustPos = c.adjust;
        Step();
        EXPECT_NEAR(LabelOnScreen().x, c.expected.x, 1e-3) << c.at.x;
        EXPECT_NEAR(LabelOnScreen().y, c.expected.y, 1e-3) << c.at.x;
    }
    // The last row left the target at (500, 500, 0) with limiting off, so a model offset of -100
    // in y gives 500 - 100 = 400. adjustPos is cleared because its 40 px would make that 440.
    follower->adjustModelPos = {0, -100, 0};
    follower->adjustPos = {};
    Step();
    EXPECT_NEAR(LabelOnScreen().y, 400, 1e-3);
    follower->target = nullptr;  // stays where it was
    Step();
    EXPECT_NEAR(LabelOnScreen().y, 400, 1e-3);
}

TEST_F(Follow, MissingCameraPathIsLookedForAgainEachFrame) {
    label->gameObject()->SetActive(false);  // the template's values come before the first placement
    auto* follower = label->gameObject()->AddComponent<UIFollowTarget>();
    follower->target = target->transform();
    follower->cameraPath = "Cameras/Battle";
    label->gameObject()->SetActive(true);
    target->transform()->SetPosition({300, 300, 0});
    // Two frames pass without a match, so the later success shows that a failed lookup is repeated
    // and not remembered.
    Step(2);
    // Falling back to the main camera would have put the label at 300 - 960 = -660.
    EXPECT_FLOAT_EQ(label->anchoredPosition().x, 0);  // no placement
    EXPECT_EQ(follower->mainCameraValue.Get(), nullptr);
    GameObject* cameras = GameObject::Create("Cameras");
    GameObject* battle = GameObject::Create("Battle", cameras->transform());
    // This camera has the same view as the main one, so the expected pixel is again the target's
    // own x. It carries no tag and is reached by its path, the parent's name followed by its own.
    auto* camera = battle->AddComponent<Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(540);
    battle->transform()->SetPosition({960, 540, -10});
    Step();
    EXPECT_EQ(follower->mainCameraValue.Get(), camera);
    EXPECT_NEAR(LabelOnScreen().x, 300, 1e-3);
}

TEST_F(Follow, VectorFollowerAndTheWatchers) {
    auto* follower = label->gameObject()->AddComponent<UIFollowVector>();
    Step();
    EXPECT_FLOAT_EQ(label->anchoredPosition().x, 0);  // no point yet
    auto* watcher = label->gameObject()->AddComponent<UIFollowVectorWatcher>();
    // A watcher without a Target reports the mistake by throwing instead of dropping the value.
    EXPECT_THROW(watcher->OnValueChanged({1, 2, 3}), std::logic_error);
    watcher->Target = follower;
    // The call goes through Lua so that the binding and the conversion of a Lua Vector3 are
    // exercised along with the watcher.
    lua->SetGlobal("w", watcher);
    Run("w:OnValueChanged(Vector3(700, 200, 0))");
    Step();
    EXPECT_NEAR(LabelOnScreen().x, 700, 1e-3);
    EXPECT_NEAR(LabelOnScreen().y, 200, 1e-3);

    auto* targetFollower = label->gameObject()->AddComponent<UIFollowTarget>();
    auto* targetWatcher = label->gameObject()->AddComponent<UIFollowTargetWatcher>();
    targetWatcher->Target = targetFollower;
    targetWatcher->OnValueChanged(target->transform());
    EXPECT_EQ(targetFollower->target.Get(), target->transform());
    // Null is a valid value here: it is passed on and clears the follower's target.
    targetWatcher->OnValueChanged(nullptr);
    EXPECT_EQ(targetFollower->target.Get(), nullptr);
    EXPECT_EQ(targetWatcher->NotifyType(), 0);
}

TEST_F(Follow, LookForwardFacesOrTurnsAwayFromItsTarget) {
    GameObject* arrow = GameObject::Create("Arrow");
    auto* look = arrow->AddComponent<LookForward>();
    Step();  // no target: nothing happens
    EXPECT_FLOAT_EQ(arrow->transform()->eulerAngles().z, 0);
    look->target = target->transform();
    auto* watcher = arrow->AddComponent<LookForwardWatcher>();
    watcher->Target = look;
    struct Case {
        Vector3 at;
        bool forward;
        float z;
    };
    // The object's +y axis is what points at the target, by a turn about z. A target on +x needs
    // -90 degrees, which eulerAngles gives as 270; one at (5, 5) needs -45, so turning away from
    // it is -45 + 180 = 135.
    for (const Case& c : {Case{{0, 5, 0}, true, 0}, Case{{0, 5, 0}, false, 180}, Case{{5, 0, 0}, true, 270},
                          Case{{5, 5, 0}, false, 135}}) {
        target->transform()->SetPosition(c.at);
        watcher->OnValueChanged(c.forward);
        Step();
        EXPECT_NEAR(arrow->transform()->eulerAngles().z, c.z, 1e-3) << c.at.x << " " << c.forward;
    }
}

TEST_F(Follow, TransformFollowerTakesTheTargetsPoseAndKeepsItsParent) {
    GameObject* holder = GameObject::Create("Holder");
    // The raised parent tells world placement from local placement: a pose written as local values
    // would end up 5 units too high.
    holder->transform()->SetPosition({0, 5, 0});
    GameObject* go = GameObject::Create("Follower", holder->transform());
    auto* follower = go->AddComponent<TransformFollower>();
    follower->localPosition = {1, 0, 0};
    target->transform()->SetPosition({10, 0, 0});
    target->transform()->SetRotation(Quaternion::Euler({0, 90, 0}));
    target->transform()->SetLocalScale({2, 2, 2});
    Step();
    // Only the parent's offset shows. Had localPosition been applied without a target, x would be
    // 1.
    EXPECT_EQ(go->transform()->position(), Vector3(0, 5, 0));  // no target yet
    // The offset is scaled, turned and then moved by the target: (1, 0, 0) becomes (2, 0, 0), then
    // (0, 0, -2), then (10, 0, -2).
    follower->TargetTransform = target->transform();
    Step();
    const Vector3 p = go->transform()->position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 0, 1e-4);
    EXPECT_NEAR(p.z, -2, 1e-4);  // +x of a target turned 90 degrees about y is -z, two units of its scale
    EXPECT_NEAR(go->transform()->eulerAngles().y, 90, 1e-3);
    EXPECT_NEAR(go->transform()->lossyScale().x, 2, 1e-4);
    EXPECT_EQ(go->transform()->parent(), holder->transform());
}

}  // namespace
