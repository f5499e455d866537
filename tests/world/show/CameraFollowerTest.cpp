// The orbiting show camera: the orbit, the step times, the frame-rate dependence of the colour moves, and
// the demo scene's show rig.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "support/Near.h"
#include "world/fixture/WorldMapFixture.h"
#include "world/show/CameraFollower.h"

using engine::Vector3;
using world::CameraFollower;

namespace {

// A show built by hand: a look object at the origin, water with a material, a light, the camera.
struct ShowRig {
    engine::Player player;
    engine::Light* light = nullptr;
    engine::MeshRenderer* water = nullptr;
    CameraFollower* follower = nullptr;

    ShowRig() {
        engine::GameObject* centre = engine::GameObject::Create("Centre");
        engine::GameObject* w = engine::GameObject::Create("Water");
        water = w->AddComponent<engine::MeshRenderer>();
        water->SetSharedMaterial(engine::Material::Create(nullptr, "Water"));
        light = engine::GameObject::Create("Light")->AddComponent<engine::Light>();
        follower = engine::GameObject::Create("ShowCamera")->AddComponent<CameraFollower>();
        follower->lookPos = centre;
        follower->water = w->transform();
        follower->light = light;
    }
    engine::Material* mat() { return water->material(); }
    /// Frames of `dt` until `seconds` have passed.
    void Run(float seconds, float dt) {
        const int frames = int(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i)
            player.Step(dt);
    }
};

}  // namespace

TEST(CameraFollowerTest, CirclesTheLookObjectFacingIt) {
    ShowRig show;
    show.follower->angle = -3 * 0.02f;  // the first frame brings it to 0
    show.player.Step(0.02f);
    engine::Transform* t = show.follower->transform();
    vtest::ExpectNear(t->position(), {35.355f, 30, 35.355f}, 1e-3f);
    vtest::ExpectNear(t->forward(), (Vector3() - t->position()).Normalized(), 1e-4f);
    EXPECT_EQ(show.mat()->GetColor("_Bright"), engine::Color(225.f / 255, 0, 0, 1));
    EXPECT_EQ(show.mat()->GetColor("_Dark"), engine::Color(180.f / 255, 10.f / 255, 10.f / 255, 1));

    show.Run(30, 0.02f);
    EXPECT_NEAR(show.follower->angle, 90, 1e-2f);
    vtest::ExpectNear(t->position(), {35.355f, 30, -35.355f}, 2e-2f);
    vtest::ExpectNear(t->forward(), (Vector3() - t->position()).Normalized(), 1e-4f);
}

TEST(CameraFollowerTest, EachStepLastsItsTimeThenTheSequenceEnds) {
    ShowRig show;
    const float dt = 0.02f;
    std::vector<int> framesIn(CameraFollower::kSteps + 1, 0);
    int frame = 0;
    while (show.follower->state != -1 && frame < 5000) {
        framesIn[size_t(show.follower->state)]++;
        show.player.Step(dt);
        ++frame;
    }
    ASSERT_EQ(show.follower->state, -1) << "the show ends";
    for (int s = 0; s < CameraFollower::kSteps; ++s) {
        // The first frame past the step's time moves on; the excess is dropped.
        const int expected = int(std::lround(show.follower->timeArr[size_t(s)] / dt)) + 1;
        EXPECT_NEAR(framesIn[size_t(s)], expected, 1) << "step " << s;
    }
    EXPECT_EQ(framesIn[CameraFollower::kSteps], 1) << "the last step only ends the show";
    const Vector3 before = show.follower->transform()->position();
    show.player.Step(dt);
    EXPECT_EQ(show.follower->state, -1);
    EXPECT_NE(show.follower->transform()->position(), before) << "the orbit goes on";
}

TEST(CameraFollowerTest, HalfTheFrameRateHalvesOnlyTheColourMoves) {
    struct Result {
        engine::Color colour;
        float intensity, waterY, strength;
        engine::Vector4 range;
    };
    // Into step 2 (3 s + 4 s + 1 s), then to the end of the show.
    auto run = [](float dt) {
        ShowRig show;
        show.mat()->SetFloat("_Strength", 1);
        show.mat()->SetVector("_Range", {1, 1, 1, 1});
        show.Run(8, dt);
        Result r{show.light->color(), 0, 0, 0, {}};
        for (int i = 0; i < 5000 && show.follower->state != -1; ++i)
            show.player.Step(dt);
        r.intensity = show.light->intensity();
        r.waterY = show.follower->water->position().y;
        r.strength = show.mat()->GetFloat("_Strength");
        r.range = show.mat()->GetVector("_Range");
        return r;
    };
    const Result full = run(0.02f), half = run(0.04f);
    // Every float change is per second: the same at both rates, give or take the frame each step overruns.
    EXPECT_NEAR(full.intensity, 1 + 0.8f - 0.4f - 0.2f, 0.01f);
    EXPECT_NEAR(half.intensity, full.intensity, 0.01f);
    EXPECT_NEAR(half.waterY, full.waterY, 0.01f);
    EXPECT_NEAR(half.strength, full.strength, 0.01f);
    EXPECT_NEAR(half.range.x, full.range.x, 0.01f);
    EXPECT_NEAR(half.range.y, full.range.y, 0.01f);
    EXPECT_NEAR(half.range.z, full.range.z, 0.01f);
    EXPECT_NEAR(full.range.w, 1, 0.01f) << "up and down again";
    // About 50 frames of step 2 at 50 per second, about 25 at 25: green moves toward 0.736 by 1% a frame.
    auto framesOfMove = [](float g) { return std::log((g - 0.736f) / (1 - 0.736f)) / std::log(0.99f); };
    EXPECT_NEAR(framesOfMove(full.colour.g), 2 * framesOfMove(half.colour.g), 2.5f);
    EXPECT_GT(framesOfMove(full.colour.g), 45);
}

TEST(CameraFollowerTest, WithoutWaterOrLightTheShowOnlyOrbits) {
    engine::Player player;
    CameraFollower* f = engine::GameObject::Create("ShowCamera")->AddComponent<CameraFollower>();
    f->lookPos = engine::GameObject::Create("Centre");
    f->timeArr = {0.01f, 0.01f};  // too short for the steps
    for (int i = 0; i < 10; ++i)
        player.Step(0.02f);
    EXPECT_EQ(f->state, -1) << "a step without a time ends the show";
    EXPECT_NEAR(f->transform()->position().y, 30, 1e-4f);
}

namespace {
class ShowSceneTest : public worldtest::WorldMap {};
}  // namespace

TEST_F(ShowSceneTest, TheDemoRigIsWired) {
    engine::GameObject* rig = Find("SeaShow");
    EXPECT_EQ(rig, nullptr) << "switched off in the map";
    std::vector<CameraFollower*> found;
    engine::GameObject::FindObjectsOfType(found, true);
    ASSERT_EQ(found.size(), 1u);
    CameraFollower* f = found[0];
    EXPECT_EQ(f->lookPos->GetName(), "ShowCentre");
    EXPECT_EQ(f->water->gameObject()->GetName(), "ShowWater");
    ASSERT_NE(f->light.Get(), nullptr);
}
