// Component-wise closeness of vectors for assertions; `what` names the case in a failure.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "engine/math/Vector.h"

namespace vtest {

inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-4f, std::string_view what = {}) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}
inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, std::string_view what, float eps = 1e-4f) {
    ExpectNear(a, b, eps, what);
}

}  // namespace vtest
