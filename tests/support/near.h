#pragma once
// Near-equality of points and directions: within `tolerance` in each of x, y and z. Used as
// EXPECT_TRUE(Near(actual, expected)) << what; so that a failure points at the line that asked and shows
// both.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/math.h"

namespace testing_support {

inline testing::AssertionResult Near(engine::Vec3 actual, engine::Vec3 expected, float tolerance = 1e-4f) {
    const engine::Vec3 d = actual - expected;
    if (std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance && std::fabs(d.z) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within " << tolerance
           << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

}  // namespace testing_support
