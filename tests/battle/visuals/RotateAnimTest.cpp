// Turn clips: which clip a change of heading plays, the 5-degree dead band, no wrap at 360, and a camera
// shake started at an impact point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/fixture/BattleFixture.h"
#include "battle/visuals/RotateAnim.h"
#include "battle/visuals/ShakeTrigger.h"
#include "engine/anim/CameraShake.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Transform.h"

using namespace battletest;

namespace {

class RotateAnimTest : public BattleFixture {
protected:
    RotateAnimTest() {
        target = engine::GameObject::Create("turret");
        player = target->AddComponent<engine::ClipPlayer>();
        std::vector<engine::AnimationClip> clips(2);
        clips[0].name = "turn_left";
        clips[1].name = "turn_right";
        for (auto& c : clips)
            c.length = 100;
        player->SetClips(std::move(clips));
    }
    visuals::RotateAnim* Watch(engine::GameObject* on) {
        auto* r = on->AddComponent<visuals::RotateAnim>();
        r->leftAnim = "turn_left";
        r->rightAnim = "turn_right";
        r->m_target = target;
        return r;
    }
    void Heading(float y) { target->transform()->SetEulerAngles({0, y, 0}); }
    /// The clip started in the last frame ("" for none); stops it, so each frame is seen alone.
    std::string Played() {
        std::string out;
        for (const char* name : {"turn_left", "turn_right"})
            if (player->GetState(name)->isPlaying()) out += name;
        player->Stop();
        return out;
    }

    engine::GameObject* target = nullptr;
    engine::ClipPlayer* player = nullptr;
};

}  // namespace

TEST_F(RotateAnimTest, TurnsPastFiveDegreesPlayTheirClip) {
    // 91, 96 and 86 read back from the rotation without rounding error, so the band's edges are exact.
    Heading(91);
    visuals::RotateAnim* rotate = Watch(engine::GameObject::Create("watcher"));
    clock.Step(0.1f);
    EXPECT_EQ(rotate->startRotateY, 91);
    EXPECT_EQ(rotate->anim.Get(), player);
    EXPECT_EQ(Played(), "");

    struct Case {
        float heading;
        const char* clip;
        float startAfter;
    };
    const std::vector<Case> steps = {
        {96, "", 91},                  // exactly 5 degrees: nothing
        {86, "", 91},                  // exactly 5 degrees the other way
        {96.5f, "turn_right", 96.5f},  // past the band: the clip, and the heading becomes the reference
        {92, "", 96.5f},               // within 5 of the new reference
        {90, "turn_left", 90},
        {350, "turn_right", 350},
        {2, "turn_left", 2},  // crossing 360 reads as a turn to the left: the headings do not wrap
    };
    for (const Case& c : steps) {
        SCOPED_TRACE(c.heading);
        Heading(c.heading);
        if (c.heading == 96 || c.heading == 86) {
            ASSERT_EQ(target->transform()->eulerAngles().y, c.heading);
        }
        clock.Step(0.1f);
        EXPECT_EQ(Played(), c.clip);
        EXPECT_NEAR(rotate->startRotateY, c.startAfter, 1e-3);
    }
}

TEST_F(RotateAnimTest, WithoutTargetOrPlayerNothingFails) {
    engine::GameObject* lonely = engine::GameObject::Create("lonely");
    auto* none = lonely->AddComponent<visuals::RotateAnim>();
    clock.Run(2, 0.1f);
    EXPECT_EQ(log.Count("no target"), 1);

    engine::Object::Destroy(player);
    Heading(0);
    visuals::RotateAnim* rotate = Watch(engine::GameObject::Create("watcher"));
    clock.Step(0.1f);
    for (float y : {20.f, 40.f, 60.f}) {
        Heading(y);
        clock.Step(0.1f);
    }
    EXPECT_FLOAT_EQ(rotate->startRotateY, 60) << "the reference still follows the turns";
    EXPECT_EQ(log.Count("has no clip player"), 1);
    EXPECT_EQ(none->startRotateY, 0);
}

TEST_F(RotateAnimTest, StompShakesTheCameraFromTheImpact) {
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    auto* shaker = cam->AddComponent<engine::CameraShaker>();
    clock.Step(0.1f);

    auto* trigger = engine::GameObject::Create("stomper")->AddComponent<ShakeTrigger>();
    trigger->shakeParams.duration = 0.5f;
    trigger->shakeParams.falloffStart = 0;
    trigger->shakeParams.falloffRange = 10;
    trigger->Stomp({0, 0, 20});  // beyond the falloff: nothing
    EXPECT_EQ(shaker->shakeCount(), 0);
    trigger->Stomp({0, 0, 2});
    EXPECT_EQ(shaker->shakeCount(), 1);
    clock.RunFor(0.4f, 0.05f);
    EXPECT_EQ(shaker->shakeCount(), 1);
    clock.RunFor(0.2f, 0.05f);
    EXPECT_EQ(shaker->shakeCount(), 0) << "over after its duration";
}
