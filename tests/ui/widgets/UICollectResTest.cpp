// Flying reward icons: the pop-up and flight to a landing slot, the flight of every landed icon into the bag,
// the special reward, and slot numbers checked before anything is cloned.
#include "ui/widgets/UICollectRes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Transform.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "framework/FrameworkTypes.h"
#include "framework/mvvm/watcher/ImageSpriteWatcher.h"
#include "ui/WidgetTypes.h"

using engine::Vector3;
using Pelk::UICollectRes;
using Vorlin::MVVM::Watcher::ImageSpriteWatcher;

namespace {

// Sources of type 1 along x, landing slots 500 units above them, the bag far to the right. The icon template
// is asleep, as content keeps it; the two players count their clips through events.
constexpr const char* kPanel = R"({"name": "Loot", "children": [
    {"name": "Icon", "active": false, "children": [{"name": "Face", "components": [
        {"type": "Image"},
        {"type": "Vorlin.MVVM.Watcher.ImageSpriteWatcher", "Target": {"ref": "Icon/Face", "component": "Image"}}]}]},
    {"name": "From1", "position": [0, 0, 0]}, {"name": "From2", "position": [100, 0, 0]},
    {"name": "From3", "position": [200, 0, 0]}, {"name": "Spec1", "position": [-100, 0, 0]},
    {"name": "To1", "position": [0, 500, 0]}, {"name": "To2", "position": [100, 300, 0]},
    {"name": "To3", "position": [100, 500, 0]},
    {"name": "Bag", "position": [900, 900, 0]},
    {"name": "Tip", "components": [{"type": "Animation", "clips": [
        {"name": "StageLootTip_bt", "length": 0.1, "events": [{"time": 0.05, "name": "tip"}]}]}]},
    {"name": "Car", "components": [{"type": "Animation", "clips": [{"name": "get", "length": 0.1}]}]},
    {"name": "Collect", "components": [{"type": "Pelk.UICollectRes",
        "Obj_Clone": {"ref": "Icon"},
        "TransformTarget": {"ref": "Bag", "component": "Transform"},
        "Trans_FormList": [{"ref": "From1", "component": "Transform"}, {"ref": "From2", "component": "Transform"},
                           {"ref": "From3", "component": "Transform"}],
        "Trans_SpecFromList": [{"ref": "Spec1", "component": "Transform"}],
        "Trans_ToList": [{"ref": "To1", "component": "Transform"}, {"ref": "To2", "component": "Transform"},
                         {"ref": "To3", "component": "Transform"}],
        "Anim_Play": {"ref": "Tip", "component": "Animation"},
        "Anim_Car": {"ref": "Car", "component": "Animation"}}]}]})";

// Builds a fresh Loot panel from kPanel for each test and plays it in fixed 0.1 s frames, so that
// positions can be checked at known times. Slot numbers passed to the flights count from 1, while
// the lists in the panel count from 0. The tests watch icons through the list in collect or as new
// children of root, and count finished flights by the event in the tip clip.
class UICollectResTest : public ::testing::Test {
protected:
    // The types are registered before parsing because the panel names its components by type. The
    // work is done here and not in a constructor because ASSERT macros return from the function,
    // which a constructor does not allow.
    void SetUp() override {
        Vorlin::RegisterFrameworkTypes(reg);
        widgets::RegisterWidgetTypes(reg);
        reg.InstallComponentFactory();
        // The icons' sprite loads fail without a catalogue; that is not what these tests look at.
        engine::Debug::SetHandler([](engine::LogType, std::string_view) {});
        std::string error;
        auto tpl = engine::ObjectTemplate::Parse("loot", kPanel, reg, error);
        ASSERT_TRUE(tpl) << error;
        root = engine::Instantiate(*tpl);
        collect = root->transform()->Find("Collect")->gameObject()->GetComponent<UICollectRes>();
        ASSERT_NE(collect, nullptr);
        ASSERT_EQ(collect->Trans_ToList.size(), 3u);
        tip = collect->Anim_Play.Get();
        // The event lies 0.05 s into the tip clip, so an arrival is counted once the clip has
        // played that far, up to a frame after the icon is gone.
        tip->clipEvent.Add([this](engine::ClipState*, const std::string&) { ++tips; });
    }
    // The handler is set through a static call and would outlast the fixture, so the silent one is
    // taken off here.
    void TearDown() override { engine::Debug::SetHandler(nullptr); }

    /// Frames of 0.1 s up to `seconds` of game time.
    void Step(float seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not
        // lose one: 0.9 s gives 9.5, cut to 9 frames.
        for (int i = 0, n = int(seconds * 10 + 0.5f); i < n; ++i)
            player.Step(0.1f);
    }
    static Vector3 At(engine::GameObject* go) { return go->transform()->localPosition(); }
    // A landed icon is hidden by switching off the Image on its first child, Face; the icon object
    // itself stays in place.
    static bool FaceShown(engine::GameObject* icon) {
        return icon->transform()->GetChild(0)->gameObject()->GetComponent<engine::Image>()->enabled();
    }
    int Children() const { return root->transform()->childCount(); }

    engine::Player player;
    engine::script::TypeRegistry reg;
    engine::GameObject* root = nullptr;
    UICollectRes* collect = nullptr;
    engine::Animation* tip = nullptr;
    int tips = 0;
};

TEST_F(UICollectResTest, AnIconPopsUpFliesToItsSlotAndLands) {
    const int before = Children();
    // Source 2 of type 1 starts at x 100 and landing slot 3 is at (100, 500), so the whole path is
    // vertical and y alone shows the progress.
    collect->StartFly(5, 2, 1, 3, "Assets/UI/gem.png");
    ASSERT_EQ(collect->Obj_List.size(), 1u);
    engine::GameObject* icon = collect->Obj_List[0].Get();
    EXPECT_EQ(Children(), before + 1) << "beside the template";
    EXPECT_EQ(icon->transform()->parent(), root->transform());
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_EQ(At(icon), Vector3(100, 0, 0)) << "Trans_FormList[1]";
    EXPECT_EQ(collect->img, "Assets/UI/gem.png");
    EXPECT_EQ(icon->transform()->GetChild(0)->gameObject()->GetComponent<ImageSpriteWatcher>()->SpriteKey(),
              "Assets/UI/gem.png");

    // A 1 s pop-up of 100 units, then 500 units at 1000 a second.
    Step(1.0f);
    EXPECT_EQ(At(icon), Vector3(100, 100, 0));
    Step(0.4f);
    // The pop-up leaves 400 units to go, yet the icon is still short of its slot at 1.4 s and
    // there at 1.5 s. That fits a flight time taken from the 500 units between source and slot:
    // 500 / 1000 = 0.5 s.
    EXPECT_LT(At(icon).y, 500);
    EXPECT_FALSE(collect->Anim_Car->IsPlaying("get"));
    EXPECT_TRUE(FaceShown(icon));
    Step(0.1f);
    EXPECT_EQ(At(icon), Vector3(100, 500, 0)) << "Trans_ToList[2]";
    EXPECT_TRUE(collect->Anim_Car->IsPlaying("get"));
    EXPECT_FALSE(FaceShown(icon)) << "landed icons hide and wait in the list";
    Step(0.5f);
    EXPECT_FALSE(engine::Ref<engine::GameObject>(icon).IsNull());
}

TEST_F(UICollectResTest, EveryLandedIconFliesIntoTheBagInTurn) {
    // Both methods must behave alike, so one body runs for each. ResetData and the cleared count
    // keep the first round out of the second.
    for (const char* method : {"MoveAll", "MoveToPackge"}) {
        SCOPED_TRACE(method);
        tips = 0;
        collect->ResetData();
        for (int64_t to = 1; to <= 3; ++to)
            collect->StartFly(1, to, 1, to, "coin");
        // The longest path, from (200, 0) to (100, 500), is about 510 units, so the last icon
        // lands after 1 + 0.51 s and all three are at rest by 2 s.
        Step(2.0f);
        // References are kept instead of plain pointers, so an icon can still be asked whether it
        // is gone after its destruction.
        std::vector<engine::Ref<engine::GameObject>> icons(collect->Obj_List.begin(),
                                                           collect->Obj_List.end());
        const Vector3 landed[] = {At(icons[0].Get()), At(icons[1].Get()), At(icons[2].Get())};

        engine::script::ScriptState lua(reg);
        lua.SetGlobal("c", static_cast<engine::Object*>(collect));
        lua.DoString(std::string("c:") + method + "()");
        // The icons show their faces again as soon as the call returns, before the first one
        // moves.
        EXPECT_TRUE(FaceShown(icons[0].Get()));
        // Starts at 0.2, 0.4 and 0.6 s, the first icon first.
        Step(0.1f);
        // The checks fall at 0.1, 0.3, 0.5 and 0.7 s, halfway between starts, so a frame of drift
        // does not change the result. At 0.5 s, for example, icons 0 and 1 have left and icon 2
        // still rests.
        for (int moving = 0; moving <= 3; ++moving) {
            if (moving > 0) Step(0.2f);  // 0.1 s into the newest start
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(At(icons[i].Get()) != landed[i], i < moving)
                    << "icon " << i << " at step " << moving;
        }
        // Each arrives 1 s after its start, plays the tip and goes.
        Step(0.6f);
        EXPECT_TRUE(icons[0].IsNull());
        EXPECT_FALSE(icons[1].IsNull());
        Step(0.2f);
        EXPECT_TRUE(icons[1].IsNull());
        Step(0.2f);
        EXPECT_TRUE(icons[2].IsNull());
        Step(0.2f);
        EXPECT_EQ(tips, 3);
        EXPECT_EQ(collect->Obj_List.size(), 3u) << "the list is kept until ResetData";

        // A second call meets only destroyed icons.
        lua.DoString(std::string("c:") + method + "()");
        Step(1.0f);
        EXPECT_EQ(tips, 3);
    }
}

TEST_F(UICollectResTest, ASpecialRewardFliesFromItsSlotIntoTheBag) {
    const int before = Children();
    collect->FlySpecialReward(2);  // before any StartFly: an empty icon key
    ASSERT_EQ(Children(), before + 1);
    // The clone is appended as the last child, so the old child count is its index. It is not put
    // in Obj_List, which makes this the way to reach it.
    engine::Ref<engine::GameObject> icon(root->transform()->GetChild(before)->gameObject());
    EXPECT_TRUE(collect->Obj_List.empty());
    EXPECT_FALSE(icon->activeSelf()) << "as asleep as the template";
    EXPECT_TRUE(icon->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_EQ(icon->transform()->GetChild(0)->gameObject()->GetComponent<ImageSpriteWatcher>()->SpriteKey(),
              "");
    // Slot 2 is looked up in Trans_ToList, not among the special sources. The flight takes 1 s, so
    // the icon exists at 0.9 s and is gone at 1.1 s, though it was inactive throughout.
    EXPECT_EQ(At(icon.Get()), Vector3(100, 300, 0));
    Step(0.9f);
    EXPECT_FALSE(icon.IsNull());
    Step(0.2f);
    EXPECT_TRUE(icon.IsNull());
    Step(0.1f);
    EXPECT_EQ(tips, 1);
}

// Each rejected call must leave the child count, the list and img untouched, so the checks have to
// come before the first change. The last part removes needed references and expects the same
// restraint.
TEST_F(UICollectResTest, BadSlotNumbersCloneNothing) {
    const int before = Children();
    collect->img = "kept";
    EXPECT_THROW(collect->StartFly(1, 4, 1, 1, "x"), std::out_of_range);  // three type 1 sources
    EXPECT_THROW(collect->StartFly(1, 2, 7, 1, "x"), std::out_of_range);  // one source of other types
    EXPECT_THROW(collect->StartFly(1, 0, 1, 1, "x"), std::out_of_range);
    EXPECT_THROW(collect->StartFly(1, 1, 1, 4, "x"), std::out_of_range);  // as written, a stuck icon
    EXPECT_THROW(collect->FlySpecialReward(0), std::out_of_range);
    EXPECT_EQ(Children(), before);
    EXPECT_TRUE(collect->Obj_List.empty());
    EXPECT_EQ(collect->img, "kept");

    collect->StartFly(1, 1, 2, 1, "gem");  // another type takes Trans_SpecFromList
    EXPECT_EQ(At(collect->Obj_List.at(0).Get()), Vector3(-100, 0, 0));

    engine::script::ScriptState lua(reg);
    lua.SetGlobal("c", static_cast<engine::Object*>(collect));
    // The exception reaches the script as an error that pcall can catch, with the object's path,
    // the slot, the list and its size in the text.
    EXPECT_EQ(lua.DoString("local ok, e = pcall(c.StartFly, c, 1, 9, 1, 1, 'x') return e").ToString(),
              "UICollectRes on Loot(Clone)/Collect: slot 9 outside Trans_FormList (3 slots)");

    collect->TransformTarget = nullptr;
    // out_of_range derives from logic_error, so these two checks would accept it as well; the slot
    // numbers given are valid, which leaves the null reference as the cause.
    EXPECT_THROW(collect->MoveAll(), std::logic_error);
    collect->Obj_Clone = nullptr;
    EXPECT_THROW(collect->StartFly(1, 1, 1, 1, "x"), std::logic_error);
    // The one extra child is the gem icon from the valid call above.
    EXPECT_EQ(Children(), before + 1);
}

}  // namespace
