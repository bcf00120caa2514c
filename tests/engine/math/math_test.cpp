// The engine's maths against values worked out by hand for a left-handed, y-up, z-forward world.
#include <gtest/gtest.h>

#include "engine/math/math.h"
#include "support/near.h"

namespace {
using engine::Quat;
using engine::Vec3;
using testing_support::Near;

TEST(Maths, RotationsFollowTheEngineConventions) {
    // A positive turn about y takes forward to the right: clockwise seen from above.
    EXPECT_TRUE(Near(engine::AngleAxis(90, engine::kUp) * engine::kForward, engine::kRight));
    // A positive turn about x tips forward down; about z tips right up... toward +y.
    EXPECT_TRUE(Near(engine::AngleAxis(90, engine::kRight) * engine::kForward, {0, -1, 0}));
    EXPECT_TRUE(Near(engine::AngleAxis(90, engine::kForward) * engine::kRight, {0, 1, 0}));
}

TEST(Maths, EulerAppliesZThenXThenY) {
    const Quat q = engine::Euler({90, 90, 0});
    // x first tips forward to -y, then y turns that (it stays -y).
    EXPECT_TRUE(Near(q * engine::kForward, {0, -1, 0}));
    // right: x leaves it, y turns it to -z.
    EXPECT_TRUE(Near(q * engine::kRight, {0, 0, -1}));
    const Quat r = engine::Euler({0, 90, 90});
    // z takes right to up, then y leaves up.
    EXPECT_TRUE(Near(r * engine::kRight, {0, 1, 0}));
}

TEST(Maths, EulerRoundTrips) {
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 5, 180}, {45, 0, 0}, {0, 0, 0}};
    for (Vec3 e : cases) {
        const Quat q = engine::Euler(e);
        const Quat back = engine::Euler(engine::ToEuler(q));
        EXPECT_TRUE(Near(back * engine::kForward, q * engine::kForward));
        EXPECT_TRUE(Near(back * engine::kUp, q * engine::kUp));
    }
    EXPECT_TRUE(Near(engine::ToEuler(engine::Euler({0, -7, 0})), {0, 353, 0}, 1e-3f));
}

TEST(Maths, FromToRotationIsTheShortestTurn) {
    EXPECT_TRUE(Near(engine::FromToRotation(engine::kUp, {1, 0, 0}) * engine::kUp, {1, 0, 0}));
    // The shortest turn from up to right is about -z... it leaves forward alone.
    EXPECT_TRUE(Near(engine::FromToRotation(engine::kUp, {1, 0, 0}) * engine::kForward, engine::kForward));
    // Opposite directions still turn exactly onto the target.
    EXPECT_TRUE(Near(engine::FromToRotation(engine::kUp, {0, -1, 0}) * engine::kUp, {0, -1, 0}));
    // A zero direction gives no turn.
    const Quat none = engine::FromToRotation(Vec3(0), engine::kUp);
    EXPECT_TRUE(Near(none * engine::kForward, engine::kForward));
}

TEST(Maths, LookRotationPointsForwardAlongTheDirection) {
    const Quat q = engine::LookRotation({1, 0, 0});
    EXPECT_TRUE(Near(q * engine::kForward, {1, 0, 0}));
    EXPECT_TRUE(Near(q * engine::kUp, {0, 1, 0}));
    EXPECT_TRUE(Near(q * engine::kRight, {0, 0, -1}));
    // Up is kept as close as it can be: looking down a slope tips the up axis forward.
    const Quat s = engine::LookRotation(glm::normalize(Vec3(0, -1, 1)));
    EXPECT_TRUE(Near(s * engine::kUp, glm::normalize(Vec3(0, 1, 1))));
    EXPECT_TRUE(Near(engine::LookRotation(Vec3(0)) * engine::kForward, engine::kForward));
}

TEST(Maths, SlerpClampsItsFactor) {
    const Quat a = engine::Identity(), b = engine::AngleAxis(90, engine::kUp);
    EXPECT_TRUE(Near(engine::SlerpClamped(a, b, 0.5f) * engine::kForward, glm::normalize(Vec3(1, 0, 1))));
    EXPECT_TRUE(Near(engine::SlerpClamped(a, b, 7) * engine::kForward, engine::kRight));
    EXPECT_TRUE(Near(engine::SlerpClamped(a, b, -3) * engine::kForward, engine::kForward));
}

TEST(Maths, MoveTowardsLandsExactlyOrStepsAlongTheLine) {
    struct Case {
        Vec3 from, to;
        float step;
        Vec3 want;
    } cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 3, {3, 0, 0}},
        {{0, 0, 0}, {10, 0, 0}, 10, {10, 0, 0}},  // exactly the distance: lands on it
        {{0, 0, 0}, {10, 0, 0}, 25, {10, 0, 0}},  // never overshoots
        {{5, 5, 5}, {5, 5, 5}, -1, {5, 5, 5}},    // already there, even with a negative step
        {{0, 0, 0}, {0, 0, 4}, -2, {0, 0, -2}},   // a negative step moves away
        {{1, 2, 3}, {1, 2, 3.5f}, 0, {1, 2, 3}},  // a zero step stays put
    };
    for (const Case& c : cases) {
        const Vec3 got = engine::MoveTowards(c.from, c.to, c.step);
        EXPECT_EQ(got, c.want) << c.step;
    }
}

}  // namespace
