/*
 * Tests the bounce shakes of CameraShaker on a camera below a moving rig. Each player step runs
 * Update, then the shake is put on the camera, then LateUpdate sees it, and it is taken off again
 * before the next frame's game code. A helper behaviour hooks into both points, and the fixture
 * records the offsets seen in LateUpdate, which most tests then compare. The tests cover
 * direction, decay, distance falloff, seeds, time scale, disabling, refused parameters and use
 * from scripts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/CameraShake.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "support/ConsoleCapture.h"

using namespace engine;

namespace {

// Runs hooks at the frame's two ends of the shake: Update (before it is applied) and LateUpdate (while
// it is on, as the renderer sees it).
class Hooks : public Behaviour {
public:
    // Either may stay empty; an empty hook is skipped.
    std::function<void()> update, lateUpdate;

protected:
    void Update() override {
        if (update) update();
    }
    void LateUpdate() override {
        if (lateUpdate) lateUpdate();
    }
};

// The usual shake of 0.5 s takes 25 of these frames, so the runs of 30 frames outlast it.
constexpr float kFrame = 0.02f;

struct ShakeFixture : ::testing::Test {
    // Members are built in the order they are declared: the player before any object, the rig
    // before the camera that hangs below it.
    Player player;
    // A rig as battles have it: a holder that the game moves, the shaken camera below it.
    GameObject* rig = GameObject::Create("BattleCamera");
    GameObject* cam = GameObject::Create("Camera", rig->transform());
    CameraShaker* shaker = cam->AddComponent<CameraShaker>();
    Hooks* hooks = GameObject::Create("Hooks")->AddComponent<Hooks>();
    std::vector<Vector3> offsets, tilts;  // as seen in each frame's LateUpdate

    ShakeFixture() {
        rig->transform()->SetPosition({0, 10, -10});
        // A turn about x leaves the camera's right along the world x axis, so a source to the
        // right shows up in x alone.
        rig->transform()->SetEulerAngles({45, 0, 0});
        hooks->lateUpdate = [this] {
            offsets.push_back(shaker->positionOffset());
            tilts.push_back(shaker->rotationOffset());
        };
    }
    // With no randomness the bounce keeps to the line given by the source, so tests can check
    // single axes.
    static BounceShakeParams Params(float strength = 1, float randomness = 0) {
        BounceShakeParams p;
        p.positionStrength = strength;
        p.rotationStrength = 2;
        p.duration = 0.5f;
        p.frequency = 10;
        p.randomness = randomness;
        return p;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            player.Step(kFrame);
    }
    // Largest offset in frames from up to, but not including, to. The end is cut to what was
    // recorded, and an empty range gives 0.
    float Peak(size_t from, size_t to) const {
        float m = 0;
        for (size_t i = from; i < std::min(to, offsets.size()); ++i)
            m = std::max(m, offsets[i].Magnitude());
        return m;
    }
};

TEST_F(ShakeFixture, ABounceKicksAwayFromTheSourceDecaysAndPutsTheCameraBack) {
    Transform* t = cam->transform();
    const Vector3 source = t->position() + t->right() * 3;  // to the camera's right
    ASSERT_TRUE(shaker->AddShake(Params(), source));

    hooks->update = [&] {
        // Game code between frames always reads the camera's own place.
        EXPECT_EQ(t->localPosition(), Vector3::zero());
        EXPECT_EQ(t->localRotation(), Quaternion::identity());
    };
    // The limit of 30 frames ends the loop even if the shake never does.
    for (int i = 0; i < 30 && shaker->shakeCount() > 0; ++i)
        player.Step(kFrame);
    EXPECT_EQ(shaker->shakeCount(), 0);
    // 0.5 s is 25 frames; one is allowed for rounding.
    ASSERT_GE(offsets.size(), 24u);
    EXPECT_LT(offsets[2].x, -0.1f) << "the first kick goes away from the source";
    EXPECT_NEAR(offsets[2].y, 0, 1e-5);
    EXPECT_NEAR(offsets[2].z, 0, 1e-5);
    EXPECT_NEAR(tilts[2].y, offsets[2].x * 2, 1e-4) << "the tilt follows the offset (2 degrees per unit)";
    EXPECT_LE(Peak(0, offsets.size()), 1.f + 1e-5f);
    // Compares the first 8 frames, about 0.16 s, with those after 0.32 s.
    EXPECT_GT(Peak(0, 8), 2 * Peak(16, offsets.size())) << "later bounces are smaller";
    bool crossed = false;  // it bounces through the rest place, not just out and back
    // The first kick goes to negative x, so a positive x means the camera swung past its rest
    // place.
    for (const Vector3& o : offsets)
        crossed = crossed || o.x > 0.05f;
    EXPECT_TRUE(crossed);

    EXPECT_EQ(t->localPosition(), Vector3::zero());
    EXPECT_EQ(t->localRotation(), Quaternion::identity());
    // One more frame without a shake: the reported offset must go back to zero, not keep its last
    // value.
    player.Step(kFrame);
    EXPECT_EQ(offsets.back(), Vector3::zero());
}

struct FalloffCase {
    float distance;
    float exponent;
    // The values follow (1 - (distance - 5) / 50) ^ exponent, held between 0 and 1. At 30 that is
    // 1 - 25 / 50 = 0.5, and with exponent 2 it is 0.25.
    float expected;  // strength factor
};

class ShakeFalloff : public ShakeFixture, public ::testing::WithParamInterface<FalloffCase> {};

TEST_P(ShakeFalloff, FartherSourcesShakeLess) {
    // The reference: a source on the same side at full strength (inside falloffStart).
    BounceShakeParams p = Params();
    p.falloffStart = 5;
    p.falloffRange = 50;
    p.falloffExponent = GetParam().exponent;
    Transform* t = cam->transform();
    shaker->SetSeed(99);
    ASSERT_TRUE(shaker->AddShake(p, t->position() + t->right() * 2));
    // Long enough for the reference shake to end, so it cannot add to the second one.
    Frames(30);
    const std::vector<Vector3> reference = offsets;
    offsets.clear();

    shaker->SetSeed(99);
    const bool taken = shaker->AddShake(p, t->position() + t->right() * GetParam().distance);
    // A source whose factor is 0 is refused outright instead of being added as a shake without
    // strength.
    ASSERT_EQ(taken, GetParam().expected > 0);
    // Frames are recorded even when no shake was taken; their zero offsets then match the
    // reference times 0.
    Frames(30);
    ASSERT_EQ(offsets.size(), reference.size());
    for (size_t i = 0; i < offsets.size(); ++i)
        EXPECT_NEAR(offsets[i].x, reference[i].x * GetParam().expected, 1e-5) << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P(CameraShaker, ShakeFalloff,
                         ::testing::Values(FalloffCase{5, 1, 1.f},     // up to the start: full strength
                                           FalloffCase{30, 1, 0.5f},   // half-way through the range
                                           FalloffCase{45, 1, 0.2f},   //
                                           FalloffCase{30, 2, 0.25f},  // a steeper curve
                                           FalloffCase{55, 1, 0.f},    // at the end of the range
                                           FalloffCase{80, 1, 0.f}));  // beyond it

TEST_F(ShakeFixture, TheSameSeedBouncesAlikeAndTheSharedStreamIsUntouched) {
    // Seeds, shakes and runs to the end, so each call starts with no shake left over. The result
    // is a copy, as the next call clears the offsets.
    auto run = [&](uint32_t seed) {
        offsets.clear();
        shaker->SetSeed(seed);
        shaker->AddShake(Params(1, 1));  // no source, full randomness: every direction is drawn
        Frames(30);
        return offsets;
    };
    Random::InitState(7);
    const std::vector<Vector3> a = run(1234);
    // The first draw after seeding with 7, provided the shake before it drew nothing. Seeding
    // again below and drawing once must give the same number.
    const float next = Random::Value();
    const std::vector<Vector3> b = run(1234);
    const std::vector<Vector3> c = run(4321);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    Random::InitState(7);
    EXPECT_EQ(Random::Value(), next) << "shaking drew from the battle's random stream";
}

TEST_F(ShakeFixture, MovesOfTheCameraDuringTheFrameAreKeptAndShakesAddUp) {
    Transform* t = cam->transform();
    // Game code moves the camera before the shake (Update) and while it is on (LateUpdate).
    hooks->update = [&] { t->SetLocalPosition(t->localPosition() + Vector3(1, 0, 0)); };
    // Copied before the hook is replaced and captured by value. Calling hooks->lateUpdate from
    // inside the new hook would make it call itself without end.
    auto late = hooks->lateUpdate;
    hooks->lateUpdate = [&, late] {
        late();
        t->SetLocalPosition(t->localPosition() + Vector3(0, 0, 1));
    };
    shaker->AddShake(Params());
    shaker->AddShake(Params(0.5f));
    EXPECT_EQ(shaker->shakeCount(), 2);
    Frames(40);
    EXPECT_EQ(shaker->shakeCount(), 0);
    // One unit per frame over 40 frames on each axis: no move was lost, not even those made while
    // the offset was on the camera.
    EXPECT_NEAR(t->localPosition().x, 40, 1e-3);
    EXPECT_NEAR(t->localPosition().y, 0, 1e-4);
    EXPECT_NEAR(t->localPosition().z, 40, 1e-3);
    // The strengths 1 and 0.5 together can reach 1.5 at the most.
    EXPECT_LE(Peak(0, offsets.size()), 1.5f + 1e-5f);
}

TEST_F(ShakeFixture, ShakersStackedOnOneObjectPutItBackExactly) {
    Transform* t = cam->transform();
    // These numbers have no exact float form, so adding an offset and subtracting it again could
    // leave a rounding error.
    t->SetLocalPosition({0.1f, 0.2f, 0.3f});
    auto* second = cam->AddComponent<CameraShaker>();
    shaker->AddShake(Params(0.7f, 1));
    second->AddShake(Params(0.3f, 1));
    for (int i = 0; i < 30; ++i) {
        player.Step(kFrame);
        ASSERT_EQ(t->localPosition(), Vector3(0.1f, 0.2f, 0.3f)) << "frame " << i;
        ASSERT_EQ(t->localRotation(), Quaternion::identity()) << "frame " << i;
    }
    // Shows that the camera did shake, as the checks above would also pass for a still one.
    EXPECT_GT(Peak(0, offsets.size()), 0.1f);
}

TEST_F(ShakeFixture, ShakesFollowScaledTime) {
    shaker->AddShake(Params());
    Time::SetTimeScale(0);
    // One second of real time, twice the length of the shake.
    Frames(50);
    EXPECT_EQ(shaker->shakeCount(), 1) << "paused game time holds the shake";
    Time::SetTimeScale(2);
    Frames(13);  // 0.52 s of game time
    EXPECT_EQ(shaker->shakeCount(), 0);
}

TEST_F(ShakeFixture, DisablingPutsTheCameraBackAtOnceAndTheServiceReachesLiveShakers) {
    GameObject* other = GameObject::Create("UICamera");
    auto* second = other->AddComponent<CameraShaker>();
    // Returns how many shakers took the shake: here the fixture's and the new one.
    EXPECT_EQ(CameraShaker::Shake(Params(), {0, 0, 0}), 2);

    Transform* t = cam->transform();
    // A failed ASSERT leaves only the lambda, so this flag tells the test that the hook got
    // through to its end.
    bool checked = false;
    hooks->lateUpdate = [&] {
        // Acts in one frame only, in the middle of the shake, when the offset is on the camera.
        if (Time::frameCount() != 3) return;
        ASSERT_NE(t->localPosition(), Vector3::zero());
        shaker->SetEnabled(false);
        EXPECT_EQ(t->localPosition(), Vector3::zero());
        EXPECT_EQ(shaker->shakeCount(), 0);
        checked = true;
    };
    Frames(4);
    EXPECT_TRUE(checked);
    // Disabling one shaker ends its own shakes and leaves the other's running.
    EXPECT_EQ(second->shakeCount(), 1);
    EXPECT_EQ(CameraShaker::Shake(Params()), 1) << "a disabled shaker takes no shakes";
    EXPECT_FALSE(shaker->AddShake(Params()));
    other->SetActive(false);
    EXPECT_EQ(CameraShaker::Shake(Params()), 0);
}

TEST_F(ShakeFixture, BadParametersAreRefusedWithALine) {
    vtest::ConsoleCapture console;
    BounceShakeParams none = Params();
    none.duration = 0;
    BounceShakeParams flat = Params();
    flat.axes = Vector3::zero();
    BounceShakeParams nan = Params();
    nan.positionStrength = std::nanf("");
    EXPECT_FALSE(shaker->AddShake(none));
    EXPECT_FALSE(shaker->AddShake(flat));
    EXPECT_FALSE(shaker->AddShake(nan, {0, 0, 0}));
    // One line for each refused call.
    EXPECT_EQ(console.lines().size(), 3u);
    EXPECT_EQ(shaker->shakeCount(), 0);

    // Absurd frequencies are capped rather than allocating without end; one bounce at the least.
    BounceShakeParams fast = Params();
    fast.frequency = 1e30f;
    EXPECT_TRUE(shaker->AddShake(fast));
    BounceShakeParams slow = Params();
    slow.frequency = -3;
    EXPECT_TRUE(shaker->AddShake(slow));
    // Two shakes are running already, so the loop asks for seven more than fit.
    for (int i = 0; i < CameraShaker::kMaxShakes + 5; ++i)
        shaker->AddShake(Params());
    EXPECT_EQ(shaker->shakeCount(), CameraShaker::kMaxShakes);
    Frames(30);
    EXPECT_EQ(cam->transform()->localPosition(), Vector3::zero());
}

TEST_F(ShakeFixture, ScriptsStartShakesFromParameterRecords) {
    script::TypeRegistry reg;
    RegisterEngineTypes(reg);
    script::ScriptState lua(reg);
    lua.SetGlobal("shaker", shaker);
    // The near source lies exactly at the camera, and the fixture's shaker is the only one, hence
    // 1. The far one is some 500 units away with a range of 10 and is refused, so shakeCount stays
    // at 1.
    EXPECT_EQ(lua.DoString(R"(
        local p = BounceShakeParams()
        p.positionStrength = 0.5
        p.falloffRange = 10
        p.axes = Vector3(0, 1, 0)
        shaker.seed = 42
        local near = CameraShaker.Shake(p, Vector3(0, 10, -10))
        local far = shaker:AddShake(p, Vector3(500, 0, 0))
        return near .. " " .. tostring(far) .. " " .. shaker.shakeCount .. " " .. shaker.seed
    )",
                           "test")
                  .ToString(),
              "1 false 1 42");
    // Stops while the shake is still on, or the up axis would read 0 as well.
    Frames(3);
    EXPECT_EQ(offsets.back().x, 0.f);  // only the up axis is weighted
    EXPECT_NE(offsets.back().y, 0.f);
}

}  // namespace
