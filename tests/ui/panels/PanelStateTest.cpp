// The panel state watcher driving a panel's visibility, clicks and script component, with and without the
// panel animator's clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/ClipState.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Transform.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "framework/FrameworkTypes.h"
#include "framework/lua/LuaBehaviour.h"
#include "ui/WidgetTypes.h"
#include "ui/panels/PanelAnimator.h"
#include "ui/panels/PanelStateWatcher.h"

using engine::Vector3;
using Vorlin::LuaBehaviour;
using Vorlin::PanelAnimator;
using Vorlin::MVVM::Watcher::PanelStateWatcher;

namespace {

// Not zero, so a panel put back at its origin can be told from one reset to zero. Hidden, it lies
// at (10, -4980, 0).
const Vector3 kOrigin(10, 20, 0);
const Vector3 kOffset(0, -5000, 0);

class PanelStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Offset is static and shared by the watchers, so it is set before each test and put back
        // to zero in TearDown.
        PanelStateWatcher::Offset = kOffset;
        MakePanel();
    }
    void TearDown() override { PanelStateWatcher::Offset = Vector3(); }

    /// A fresh panel at kOrigin with a script component and an animator, asleep until Wake.
    void MakePanel() {
        // Calling this again builds a second canvas and points the members at it; the earlier
        // objects stay in the player.
        root = engine::GameObject::Create("Canvas");
        panel = engine::GameObject::Create("Panel", root->transform());
        engine::GameObject::Create("Hud", root->transform());  // a sibling the panel comes in front of
        panel->transform()->SetLocalPosition(kOrigin);
        // Inactive before the components are added, so that they don't wake yet and Clips can
        // still fill in the animator's fields.
        panel->SetActive(false);
        script = panel->AddComponent<LuaBehaviour>();
        animator = panel->AddComponent<PanelAnimator>();
        watcher = panel->AddComponent<PanelStateWatcher>();
    }

    /// Sets the animator's clips (0.5 s each) before the panel wakes.
    void Clips(const char* enter, const char* leave) {
        if (enter) animator->EnterClip.name = enter;
        if (leave) animator->LeaveClip.name = leave;
        animator->EnterClip.length = animator->LeaveClip.length = 0.5f;
    }
    void Wake() { panel->SetActive(true); }
    /// Frames of at most 0.25 s (a frame's delta is capped at 1/3 s).
    void Step(float seconds) {
        // Step(0.6f) runs frames of 0.25, 0.25 and 0.1 s. The small bound keeps a rounding
        // remainder from adding another frame.
        for (; seconds > 1e-6f; seconds -= 0.25f)
            player.Step(std::min(seconds, 0.25f));
    }

    // Valid only after the first push: the watcher adds the CanvasGroup then, and before that the
    // pointer is null. The same holds for Clickable.
    float Alpha() const { return panel->GetComponent<engine::CanvasGroup>()->alpha(); }
    Vector3 Position() const { return panel->transform()->localPosition(); }
    bool Clickable() const {
        return panel->GetComponent<engine::CanvasGroup>()->interactable() &&
               panel->GetComponent<engine::GraphicRaycaster>()->enabled();
    }
    // The canvas has two children, Panel at 0 and Hud at 1, and later siblings are drawn on top,
    // so index 1 means in front.
    bool InFront() const { return panel->transform()->GetSiblingIndex() == 1; }

    engine::Player player;
    engine::GameObject* root = nullptr;
    engine::GameObject* panel = nullptr;
    LuaBehaviour* script = nullptr;
    PanelAnimator* animator = nullptr;
    PanelStateWatcher* watcher = nullptr;
};

TEST_F(PanelStateTest, StatesWithoutClips) {
    // The pushed numbers are 1 enter, 2 leave, 3 show and 4 hide. Enter and leave also switch
    // clicks and the script; show and hide touch only opacity and place. So after 2, 4, 3 the
    // panel is visible at its origin but still can't be clicked. Enter alone brings it to the
    // front, and other numbers just initialise.
    struct Case {
        const char* what;
        std::vector<int64_t> pushes;
        Vector3 offset;
        float alpha;
        bool atOrigin;  // else at origin + offset
        bool clickable, scriptOn, inFront;
    };
    const Case cases[] = {
        {"show on a fresh panel", {3}, kOffset, 1, true, true, true, false},
        {"leave completes at once", {2}, kOffset, 0, false, false, false, false},
        {"hide then show keep clicks and script", {2, 4, 3}, kOffset, 1, true, false, false, false},
        {"hide", {4}, kOffset, 0, false, true, true, false},
        {"enter after leave", {2, 1}, kOffset, 1, true, true, true, true},
        {"0: initialisation only", {0}, kOffset, 1, true, true, true, false},
        {"5: initialisation only", {5}, kOffset, 1, true, true, true, false},
        {"hidden with a zero offset", {4}, Vector3(), 0, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakePanel();
        PanelStateWatcher::Offset = c.offset;
        Wake();
        // Waking alone adds nothing; the components appear with the first push.
        EXPECT_EQ(panel->GetComponent<engine::CanvasGroup>(), nullptr);
        for (int64_t state : c.pushes)
            watcher->OnValueChanged(state);
        ASSERT_NE(panel->GetComponent<engine::CanvasGroup>(), nullptr) << "added at the first push";
        ASSERT_NE(panel->GetComponent<engine::GraphicRaycaster>(), nullptr);
        EXPECT_EQ(animator->stateCount(), 0) << "no clips, no states";
        EXPECT_EQ(Alpha(), c.alpha);
        // The one case with another offset is a zero offset, where the hidden place is the origin
        // itself, so kOffset fits the remaining cases.
        EXPECT_EQ(Position(), c.atOrigin ? kOrigin : kOrigin + kOffset);
        EXPECT_EQ(Clickable(), c.clickable);
        EXPECT_EQ(script->enabled(), c.scriptOn);
        EXPECT_EQ(InFront(), c.inFront);
        EXPECT_TRUE(panel->activeSelf());
    }
}

TEST_F(PanelStateTest, TheLeaveClipHidesOnlyAtItsEndAndAnEnterTakesItBack) {
    Clips("PanelIn", "PanelOut");
    Wake();
    ASSERT_EQ(animator->stateCount(), 2);
    watcher->OnValueChanged(2);
    // Clicks and script go off as soon as leave is pushed, while opacity and place wait for the
    // end of the clip.
    EXPECT_FALSE(Clickable());
    EXPECT_FALSE(script->enabled());
    Step(0.25f);
    EXPECT_EQ(Alpha(), 1) << "still visible while the clip plays";
    EXPECT_EQ(Position(), kOrigin);
    // 0.25 + 0.3 = 0.55 s, just past the clip's 0.5 s, so its end action has run.
    Step(0.3f);
    EXPECT_EQ(Alpha(), 0);
    EXPECT_EQ(Position(), kOrigin + kOffset);
    EXPECT_FALSE(animator->GetState("PanelOut")->isPlaying()) << "the end action stops the clip";

    // Enter during a leave clip: the pending hide never comes.
    watcher->OnValueChanged(1);
    // Lets the enter clip finish, so the leave after it starts from a settled, visible panel.
    Step(0.6f);
    watcher->OnValueChanged(2);
    Step(0.25f);
    watcher->OnValueChanged(1);
    EXPECT_TRUE(animator->IsPlaying("PanelIn"));
    // Together 0.8 s, beyond the point where the leave clip had 0.25 s left and beyond the end of
    // the enter clip. A hide that was still pending would have shown by now.
    Step(0.3f);
    Step(0.5f);
    EXPECT_EQ(Alpha(), 1);
    EXPECT_EQ(Position(), kOrigin);
    EXPECT_TRUE(Clickable());
    EXPECT_TRUE(script->enabled());
}

TEST_F(PanelStateTest, EnterTwiceRestartsTheClipAndComesToTheFront) {
    Clips("PanelIn", nullptr);
    Wake();
    int templateCalls = 0;
    watcher->OnEnter.Add([&] { ++templateCalls; });  // a listener of the template's, before the first push
    watcher->OnValueChanged(1);
    Step(0.25f);
    engine::ClipState* in = animator->GetState("PanelIn");
    EXPECT_FLOAT_EQ(in->time(), 0.25f);
    // Puts the panel behind Hud again; otherwise the second enter would find it in front already
    // and the check would prove nothing.
    panel->transform()->SetAsFirstSibling();
    watcher->OnValueChanged(1);
    EXPECT_TRUE(InFront());
    EXPECT_FLOAT_EQ(in->time(), 0);
    EXPECT_TRUE(in->isPlaying());
    EXPECT_EQ(templateCalls, 2);
    // Two pushes, yet the watcher's own listener is there once: it is added at initialisation and
    // not with each push.
    EXPECT_EQ(watcher->OnEnter.Count(), 2u) << "the template's listener and the watcher's own";

    // Leave without a leave clip hides at once.
    watcher->OnValueChanged(2);
    EXPECT_EQ(Alpha(), 0);
}

TEST_F(PanelStateTest, OneClipInBothFieldsServesBothDirections) {
    engine::script::TypeRegistry reg;
    Vorlin::RegisterFrameworkTypes(reg);
    widgets::RegisterWidgetTypes(reg);
    reg.InstallComponentFactory();
    std::string error;
    // Both fields name the clip Fade, so the animator holds one state for the two directions.
    // Unlike the fixture's panel, this one has no LuaBehaviour, and `script` still points to the
    // old panel's.
    auto tpl = engine::ObjectTemplate::Parse("panel", R"({"name": "Shop", "components": [
        {"type": "Vorlin.PanelAnimator", "EnterClip": {"name": "Fade", "length": 0.5},
                                         "LeaveClip": {"name": "Fade", "length": 0.5}},
        {"type": "Vorlin.MVVM.Watcher.PanelStateWatcher"}]})",
                                             reg, error);
    ASSERT_TRUE(tpl) << error;
    panel = engine::Instantiate(*tpl, root->transform());
    animator = panel->GetComponent<PanelAnimator>();
    watcher = panel->GetComponent<PanelStateWatcher>();
    ASSERT_EQ(animator->stateCount(), 1);

    watcher->OnValueChanged(2);
    Step(0.25f);
    // Both directions share one state, so enter must rewind it from 0.25 to 0 and swap its end
    // action. With the leave's action left in place, the panel would vanish when the clip ends.
    watcher->OnValueChanged(1);  // replaces the pending hide with the enter's own end action
    EXPECT_FLOAT_EQ(animator->GetState("Fade")->time(), 0);
    Step(0.6f);
    EXPECT_EQ(Alpha(), 1);
    EXPECT_FALSE(animator->GetState("Fade")->isPlaying());
}

TEST_F(PanelStateTest, ReinitialisationAfterTheCanvasGroupWasDestroyed) {
    Wake();
    watcher->OnValueChanged(4);
    engine::Object::Destroy(panel->GetComponent<engine::CanvasGroup>());
    // Destroy takes effect as the frame runs, so one short frame is needed before the group is
    // gone.
    Step(0.02f);
    ASSERT_EQ(panel->GetComponent<engine::CanvasGroup>(), nullptr);

    // The missing group makes the watcher initialise again while the panel stands at its hidden
    // place. Taking the origin anew would store (10, -4980, 0) as home, and adding the listeners
    // anew would double the counts.
    watcher->OnValueChanged(3);
    ASSERT_NE(panel->GetComponent<engine::CanvasGroup>(), nullptr);
    EXPECT_EQ(Alpha(), 1);
    EXPECT_EQ(Position(), kOrigin) << "the origin stays the first one, not the hidden place";
    EXPECT_EQ(watcher->OnEnter.Count(), 1u);
    EXPECT_EQ(watcher->OnLeave.Count(), 1u);
}

TEST_F(PanelStateTest, ScriptsSeeTheStatesTheOffsetAndTheEvents) {
    engine::script::TypeRegistry reg;
    Vorlin::RegisterFrameworkTypes(reg);
    widgets::RegisterWidgetTypes(reg);
    engine::script::ScriptState lua(reg);
    Wake();
    lua.SetGlobal("w", static_cast<engine::Object*>(watcher));
    // Hiding moves the panel from y 20 by the new offset of 300, hence 320.0. The Lua listener on
    // OnEnter runs for kEnter and not for kHide, so `entered` is 1.
    EXPECT_EQ(lua.DoString(R"(
        local S = Vorlin.MVVM.Watcher.PanelStateWatcher.PanelState
        local entered = 0
        w.OnEnter:Add(function() entered = entered + 1 end)
        Vorlin.MVVM.Watcher.PanelStateWatcher.Offset = Vector3(0, 300, 0)
        w:OnValueChanged(S.kHide)
        local hiddenY = w.transform.localPosition.y
        w:OnValueChanged(S.kEnter)
        return table.concat({S.kEnter, S.kLeave, S.kShow, S.kHide, hiddenY, entered, w.NotifyType}, ",")
    )")
                  .ToString(),
              "1,2,3,4,320.0,1,0");
    // The script's assignment reaches the static C++ value, which TearDown then resets for the
    // next test.
    EXPECT_EQ(PanelStateWatcher::Offset, Vector3(0, 300, 0)) << "one value for every watcher";
}

}  // namespace
