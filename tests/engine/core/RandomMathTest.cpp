/*
 * Checks the edge behaviour that callers of the random and math helpers lean on: which range ends
 * are included, repeatable seeding, and finite results for zero or opposite vectors. The random
 * generator is shared state behind static calls, so its test seeds it first and the order of draws
 * matters. The math tests keep no state and compare with values worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

using namespace engine;

TEST(Random, RangesAndReseeding) {
    Random::InitState(42);
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 20000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);  // integer maximum excluded
        float f = Random::Value();
        ASSERT_GE(f, 0.f);
        ASSERT_LE(f, 1.f);
        float r = Random::Range(2.f, 4.f);
        ASSERT_GE(r, 2.f);
        ASSERT_LE(r, 4.f);
        sawMin |= v == 0;
        sawMax |= v == 2;
    }
    // Excluding 3 must not narrow the range further: both 0 and 2 have to turn up.
    EXPECT_TRUE(sawMin && sawMax);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // A reversed range, like an empty one, gives back its first argument.
    EXPECT_EQ(Random::Range(5, 1), 5);
    Random::InitState(7);
    int a = Random::Range(0, 1000000);
    float b = Random::Value();
    Random::InitState(7);
    // Reproducing the values takes the same calls in the same order after seeding.
    EXPECT_EQ(Random::Range(0, 1000000), a);
    EXPECT_EQ(Random::Value(), b);
}

TEST(Math, ZeroVectorsNeverMakeNaN) {
    EXPECT_EQ(Vector3::zero().Normalized(), Vector3::zero());
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    Quaternion up = Quaternion::LookRotation(Vector3::up());
    EXPECT_FALSE(std::isnan(up.x) || std::isnan(up.w));
    EXPECT_EQ(Vector3::Angle(Vector3::zero(), Vector3::up()), 0.f);
    // Opposite vectors have a zero cross product, which gives no turning axis to normalize.
    Vector3 rt = Vector3::RotateTowards(Vector3::forward(), -Vector3::forward(), 0.1f, 0.f);
    EXPECT_FALSE(std::isnan(rt.x));
    EXPECT_NEAR(rt.Magnitude(), 1.f, 1e-5f);
}

TEST(Math, HelpersTable) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2), 10);
    // The short way crosses zero: 10 - 350 = -340, and adding 360 gives 20.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    // Height is ignored, leaving the square root of 3*3 + 4*4.
    EXPECT_FLOAT_EQ(Vector3::HorizontalDistance({0, 5, 0}, {3, -7, 4}), 5);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90, 1e-3);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90, 1e-3);
    Vector3 m = Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 4);
    EXPECT_FLOAT_EQ(m.z, 4);
    Quaternion q = Quaternion::RotateTowards(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 30);
    EXPECT_NEAR(q.EulerAngles().y, 30, 1e-2);
    Quaternion s = Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f);
    EXPECT_NEAR(s.EulerAngles().y, 45, 1e-2);
    Quaternion aa = Quaternion::AngleAxis(90, Vector3::up());
    Vector3 f = aa * Vector3::forward();
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(f.z, 0, 1e-5);
}
