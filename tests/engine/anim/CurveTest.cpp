/*
 * Tests the keyed values used by animation: AnimationCurve, a float over time, and ColorGradient,
 * with separate keys for colour and alpha. The first tests build them directly and compare sampled
 * points with values worked out by hand, including unsorted, doubled, missing and non-finite keys.
 * The last test sets both on a component from a template, then lets a script read them, build new
 * ones and assign them back, and checks the result from C++.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "CurveTestTypes.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/ColorGradient.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"

using namespace engine;

namespace {

TEST(AnimationCurve, EvaluatesHermiteBetweenKeysAndClampsOutside) {
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    const AnimationCurve line = AnimationCurve::Linear(1, 2, 3, 6);
    // Sharp corner: leaves the first key with slope 4 and arrives flat.
    const AnimationCurve sharp({{0, 0, 0, 4}, {2, 2, 0, 0}});
    // The in-between values come from the cubic Hermite form. For ease at 0.25: 3 * 0.0625 - 2 *
    // 0.015625 = 0.15625. For sharp at 0.5, a quarter of the way through 2 s: 0.140625 * 2 * 4 +
    // 0.15625 * 2 = 1.4375.
    struct Case {
        const AnimationCurve& curve;
        float time, expected;
    } cases[] = {
        {ease, -1, 0},          {ease, 0, 0},  {ease, 0.25f, 0.15625f},
        {ease, 0.5f, 0.5f},     {ease, 1, 1},  {ease, 7, 1},
        {line, 0, 2},           {line, 2, 4},  {line, 2.5f, 5},
        {line, 9, 6},           {sharp, 1, 2},  // h00*0 + h10*dt*4 + h01*2 = 1 + 1
        {sharp, 0.5f, 1.4375f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << "at " << c.time;
    EXPECT_FLOAT_EQ(ease.LastKeyTime(), 1);
    EXPECT_FLOAT_EQ(line.LastKeyTime(), 3);
}

TEST(AnimationCurve, KeysAreSortedAndBadKeysRefused) {
    AnimationCurve none;
    // A curve without keys gives 0 everywhere instead of failing.
    EXPECT_EQ(none.Evaluate(3), 0);
    EXPECT_EQ(none.LastKeyTime(), 0);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The key at NaN is dropped, as it has no place in the order; the other three are sorted.
    AnimationCurve c({{2, 20, 0, 0}, {nan, 5, 0, 0}, {0, 0, 0, 0}, {1, 10, 0, 0}});
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c.keys()[0].time, 0);
    EXPECT_EQ(c.keys()[2].time, 2);
    EXPECT_FLOAT_EQ(c.LastKeyTime(), 2);
    EXPECT_EQ(c.AddKey(1, 99), -1) << "a key at a time already taken";
    // Returns the index the key was given: 1.5 goes between the keys at 1 and 2.
    EXPECT_EQ(c.AddKey(1.5f, 15), 2);
    EXPECT_EQ(c.AddKey(inf, 1), -1);
    // Takes out the key just added. Three are left, so index 5 is out of range and nothing is
    // removed.
    EXPECT_TRUE(c.RemoveKey(2));
    EXPECT_FALSE(c.RemoveKey(5));
    EXPECT_FALSE(std::isnan(c.Evaluate(nan)));

    // An infinite tangent steps: the earlier value holds up to the next key.
    AnimationCurve step({{0, 1, 0, inf}, {1, 3, 0, 0}});
    EXPECT_EQ(step.Evaluate(0.99f), 1);
    EXPECT_EQ(step.Evaluate(1), 3);
    // Two keys at one time: the later one wins from that time on.
    AnimationCurve jump({{0, 0, 0, 0}, {1, 5, 0, 0}, {1, 9, 0, 0}, {2, 9, 0, 0}});
    // The constructor keeps both keys at time 1, while AddKey refuses a time that is taken.
    EXPECT_EQ(jump.Evaluate(1), 9);
}

TEST(ColorGradient, BlendsColourAndAlphaApartAndHoldsTheEnds) {
    // The red key's own alpha of 0.2 must not show: alpha comes from the alpha keys alone, which
    // here make it equal to the time.
    ColorGradient g({{Color(1, 0, 0, 0.2f), 0.75f}, {Color(0, 0, 1), 0.25f}}, {{0, 0}, {1, 1}});
    EXPECT_EQ(g.colorKeys()[0].time, 0.25f) << "sorted by time";
    struct Case {
        float time;
        Color expected;
    } cases[] = {
        {0, Color(0, 0, 1, 0)},         {0.25f, Color(0, 0, 1, 0.25f)}, {0.5f, Color(0.5f, 0, 0.5f, 0.5f)},
        {0.75f, Color(1, 0, 0, 0.75f)}, {1, Color(1, 0, 0, 1)},         {3, Color(1, 0, 0, 1)},
    };
    for (const Case& c : cases) {
        const Color got = g.Evaluate(c.time);
        EXPECT_NEAR(got.r, c.expected.r, 1e-6f) << c.time;
        EXPECT_NEAR(got.g, c.expected.g, 1e-6f) << c.time;
        EXPECT_NEAR(got.b, c.expected.b, 1e-6f) << c.time;
        EXPECT_NEAR(got.a, c.expected.a, 1e-6f) << c.time;
    }
    g.SetMode(GradientMode::Fixed);
    EXPECT_EQ(g.Evaluate(0.5f).r, 1) << "a fixed gradient takes the next key's colour";

    // Without any keys the gradient is plain white.
    EXPECT_EQ(ColorGradient().Evaluate(0.3f), Color::white());
    ColorGradient outOfRange({{Color::red(), 4}}, {});
    // Key times are held to the range 0 to 1, so 4 becomes 1.
    EXPECT_EQ(outOfRange.colorKeys()[0].time, 1);
}

struct CurveBinding : ::testing::Test {
    Player player;
    script::TypeRegistry reg;
    std::unique_ptr<script::ScriptState> lua;

    CurveBinding() {
        RegisterEngineTypes(reg);
        // Adds the test's own component, which has a curve and a gradient as fields, before the
        // script state is made from the registry.
        curvetest::RegisterCurveTestTypes(reg);
        reg.InstallComponentFactory();
        lua = std::make_unique<script::ScriptState>(reg);
    }
};

TEST_F(CurveBinding, TemplatesAndScriptsSetCurvesAndGradients) {
    // The curve's keys are out of order and leave out some tangents, and there is a single alpha
    // key, which then holds for the whole gradient.
    const char* json = R"({"name": "Brick", "components": [{"type": "Test.CurveHolder",
        "curve": {"keys": [{"time": 0.5, "value": 0}, {"time": 0, "value": 1, "outTangent": -2}]},
        "gradient": {"colorKeys": [{"color": [1, 0, 0, 1], "time": 0}, {"color": [0, 1, 0, 1], "time": 1}],
                     "alphaKeys": [{"alpha": 0.5, "time": 0}]}}]})";
    std::string err;
    auto tpl = ObjectTemplate::Parse("Brick.prefab", json, reg, err);
    ASSERT_TRUE(tpl) << err;
    GameObject* go = Instantiate(*tpl);
    auto* holder = go->GetComponent<curvetest::CurveHolder>();
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->curve.length(), 2);
    EXPECT_FLOAT_EQ(holder->curve.LastKeyTime(), 0.5f);
    EXPECT_FLOAT_EQ(holder->curve.Evaluate(0), 1);
    // Half-way from red to green.
    EXPECT_NEAR(holder->gradient.Evaluate(0.5f).r, 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(holder->gradient.Evaluate(0.5f).a, 0.5f);

    lua->SetGlobal("go", go);
    // The script changes its own curve and gradient and assigns each as a whole, then reads them
    // back through the component. Every check is joined with "and", so one false part changes the
    // returned text.
    EXPECT_EQ(lua->DoString(R"(
        local h = go:GetComponent("Test.CurveHolder")
        local c = h.curve
        local here = c:Evaluate(0.5) == 0 and c:LastKeyTime() == 0.5 and c.length == 2
        local line = AnimationCurve.Linear(0, 0, 2, 4)
        local mine = AnimationCurve({Keyframe(0, 0, 0, 0), Keyframe(1, 3, 0, 0)})
        mine:AddKey(2, 3)
        h.curve = mine
        local g = ColorGradient()
        g.colorKeys = {GradientColorKey(Color(0, 0, 0, 1), 0), GradientColorKey(Color(1, 1, 1, 1), 1)}
        h.gradient = g
        return here and line:Evaluate(1) == 2 and h.curve:LastKeyTime() == 2 and h.curve:Evaluate(1) == 3
            and #h.gradient.colorKeys == 2 and h.gradient:Evaluate(0.5).g == 0.5
    )",
                            "test")
                  .ToString(),
              "true");
    // Two keys from the constructor and one from AddKey: the assignment reached the C++ component
    // itself.
    EXPECT_EQ(holder->curve.length(), 3);
}

}  // namespace
