#include "racing/track/bezier.h"

#include <gtest/gtest.h>
#include <cmath>

#include "support/near.h"

namespace Racing::Utils {
namespace {
using testing_support::Near;

using engine::Vec3;

Lane Square() {
    Lane lane;
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(10, 0, 10), Vec3(0, 0, 10)})
        lane.push_back({p, Vec3(0, 1, 0)});
    return lane;
}

struct CurveCase {
    float t;
    Vec3 position;
};

TEST(BezierTest, GetCheckpointOnTheSquare) {
    const Lane lane = Square();
    const CurveCase cases[] = {
        {0.0f, {10, 0, 0}}, {0.25f, {10, 0, 10}}, {0.5f, {0, 0, 10}},
        {0.75f, {0, 0, 0}}, {1.0f, {10, 0, 0}},   {0.125f, {11.25f, 0, 5}},
    };
    for (const auto& c : cases) {
        const Checkpoint p = Bezier::GetCheckpoint(lane, c.t);
        EXPECT_TRUE(Near(p.position, c.position, 1e-5f)) << "t = " + std::to_string(c.t);
        EXPECT_TRUE(Near(p.normal, Vec3(0, 1, 0), 1e-5f)) << "normal at t = " + std::to_string(c.t);
    }
    // A worked example: s = 0.5, i = 0, control points 0..3.
    EXPECT_EQ(Bezier::GetCheckpoint(lane, 0.125f).position, Vec3(11.25f, 0, 5));
}

TEST(BezierTest, ModuloIndexingMatchesTheCopyingForm) {
    Lane lane;
    for (int k = 0; k < 37; ++k) {
        const float a = 0.17f * static_cast<float>(k);
        lane.push_back({Vec3(std::cos(a) * 50, std::sin(a * 3) * 4, std::sin(a) * 40),
                        engine::Normalized(Vec3(std::sin(a) * 0.2f, 1, 0.1f))});
    }
    for (int n : {1, 2, 3, 37}) {
        const Lane sub(lane.begin(), lane.begin() + n);
        for (int k = 0; k <= 200; ++k) {
            const float t = static_cast<float>(k) / 200.0f;
            const Checkpoint a = Bezier::GetCheckpoint(sub, t);
            const Checkpoint b = detail::GetCheckpointCopying(sub, t);
            EXPECT_EQ(a.position, b.position) << n << " " << t;
            EXPECT_EQ(a.normal, b.normal) << n << " " << t;
        }
    }
}

TEST(BezierTest, SingleCheckpointGivesItsPositionAndAZeroNormal) {
    const Lane lane{{Vec3(3, 4, 5), Vec3(0, 1, 0)}};
    for (float t : {0.0f, 0.3f, 1.0f}) {
        const Checkpoint p = Bezier::GetCheckpoint(lane, t);
        EXPECT_EQ(p.position, Vec3(3, 4, 5));
        EXPECT_EQ(p.normal, Vec3(0));
    }
}

TEST(BezierTest, TwoCheckpointsUseEntriesZeroOneZeroOne) {
    const Lane lane{{Vec3(0, 0, 0), Vec3(0, 1, 0)}, {Vec3(10, 0, 0), Vec3(0, 1, 0)}};
    EXPECT_TRUE(Near(Bezier::GetCheckpoint(lane, 0).position, Vec3(10, 0, 0), 1e-5f)) << "t = 0";
    EXPECT_TRUE(Near(Bezier::GetCheckpoint(lane, 0.5f).position, Vec3(0, 0, 0), 1e-5f)) << "t = 0.5";
    EXPECT_TRUE(Near(Bezier::GetCheckpoint(lane, 1).position, Vec3(10, 0, 0), 1e-5f)) << "t = 1";
}

TEST(BezierTest, WAndACoincidingAwayFromThePositionGiveANormalised) {
    // Three coincident checkpoints and one apart: at t = 0.5 (s = 1, i = 1, u = 0) the position is entry 2.
    // Take a list where the two nearest control points coincide but the position does not.
    // Control points for t in segment 0: entries 0,1,2,3. Put 1 and 2 at the same place P with different
    // normals; at u = 0.5 the curve is at P + small offset, so W = 1, A = 2, |W - A| = 0 and f = 1.
    const Vec3 p(5, 0, 5);
    const Lane lane{{Vec3(0, 0, 0), Vec3(0, 1, 0)},
                    {p, Vec3(0, 1, 0)},
                    {p, Vec3(0, 2, 2)},  // A's normal, not unit: the result is normalised
                    {Vec3(20, 0, 0), Vec3(0, 1, 0)}};
    const Checkpoint c = Bezier::GetCheckpoint(lane, 0.125f);  // s = 0.5 in segment 0
    ASSERT_NE(c.position, p);
    const float h = std::sqrt(0.5f);
    EXPECT_TRUE(Near(c.normal, Vec3(0, h, h), 1e-5f)) << "A's normal";
}

TEST(BezierTest, CancellingNormalsGiveTheZeroVector) {
    // Symmetric straight line: at u = 0.5 in segment 0 the position is midway between entries 1 and 2,
    // so W = 1 and A = 2 at equal distances, f = 0.5, and opposite normals cancel.
    const Lane lane{{Vec3(-10, 0, 0), Vec3(0, 1, 0)},
                    {Vec3(0, 0, 0), Vec3(0, 1, 0)},
                    {Vec3(10, 0, 0), Vec3(0, -1, 0)},
                    {Vec3(20, 0, 0), Vec3(0, 1, 0)}};
    const Checkpoint c = Bezier::GetCheckpoint(lane, 0.125f);
    EXPECT_TRUE(Near(c.position, Vec3(5, 0, 0), 1e-5f)) << "midpoint";
    EXPECT_EQ(c.normal, Vec3(0));
}

TEST(BezierTest, NormalTiesPickTheEarlierControlPoint) {
    // Same line as above at the midpoint but with different normals: W is entry 1 (earlier of the tie),
    // A is entry 2, f = 0.5, so the blend is the plain average.
    const Lane lane{{Vec3(-10, 0, 0), Vec3(0, 1, 0)},
                    {Vec3(0, 0, 0), Vec3(1, 0, 0)},
                    {Vec3(10, 0, 0), Vec3(0, 0, 1)},
                    {Vec3(20, 0, 0), Vec3(0, 1, 0)}};
    const Checkpoint c = Bezier::GetCheckpoint(lane, 0.125f);
    const float h = std::sqrt(0.5f);
    EXPECT_TRUE(Near(c.normal, Vec3(h, 0, h), 1e-5f)) << "average";
}

TEST(BezierTest, GetPoint3ClampsT) {
    const std::vector<Vec3> pts{Vec3(0, 0, 0), Vec3(1, 2, 0), Vec3(4, 0, 0), Vec3(99, 99, 99)};
    const CurveCase cases[] = {
        {-1.0f, {0, 0, 0}}, {0.0f, {0, 0, 0}}, {0.5f, {1.5f, 1, 0}}, {1.0f, {4, 0, 0}}, {2.0f, {4, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Near(Bezier::GetPoint3(pts, c.t), c.position, 1e-5f)) << std::to_string(c.t);
}

TEST(BezierTest, GetPoint4RunsFromTheSecondToTheSecondLast) {
    const std::vector<Vec3> line{Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(3, 0, 0)};
    EXPECT_TRUE(Near(Bezier::GetPoint4(line, 0.5f), Vec3(1.5f, 0, 0), 1e-5f)) << "worked example";
    EXPECT_TRUE(Near(Bezier::GetPoint4(line, 0.0f), Vec3(1, 0, 0), 1e-5f)) << "t = 0";
    EXPECT_TRUE(Near(Bezier::GetPoint4(line, 1.0f), Vec3(2, 0, 0), 1e-5f)) << "t = 1";
    const std::vector<Vec3> longer{Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 5, 0), Vec3(3, 0, 0), Vec3(4, 0, 0)};
    EXPECT_TRUE(Near(Bezier::GetPoint4(longer, 0.5f), Vec3(2, 5, 0), 1e-5f)) << "middle of five";
    EXPECT_TRUE(Near(Bezier::GetPoint4(longer, 1.0f), Vec3(3, 0, 0), 1e-5f)) << "end of five";
}

TEST(BezierTest, PathControlPointsOpenAndClosed) {
    struct Case {
        std::vector<Vec3> path;
        std::vector<Vec3> expected;
    };
    const Case cases[] = {
        {{Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0)},
         {Vec3(-1, 0, 0), Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(3, 0, 0)}},
        {{Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 0, 1), Vec3(0, 0, 0)},
         {Vec3(1, 0, 1), Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 0, 1), Vec3(0, 0, 0), Vec3(1, 0, 0)}},
    };
    for (const auto& c : cases) {
        const auto a = Bezier::PathControlPoints(c.path, 2);
        ASSERT_EQ(a.size(), c.expected.size());
        for (size_t k = 0; k < a.size(); ++k)
            EXPECT_EQ(a[k], c.expected[k]) << k;
        EXPECT_TRUE(Near(Bezier::GetPoint4(a, 0), c.path.front(), 1e-5f)) << "start";
        EXPECT_TRUE(Near(Bezier::GetPoint4(a, 1), c.path.back(), 1e-5f)) << "end";
    }
}

TEST(BezierTest, PathControlPointsWithALargerOffsetMirrorsFromTheZeros) {
    const auto a = Bezier::PathControlPoints({Vec3(1, 0, 0), Vec3(2, 0, 0)}, 3);
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0], Vec3(0, 0, 0));
    EXPECT_EQ(a[3], Vec3(0, 0, 0));
    EXPECT_EQ(a[4], Vec3(-2, 0, 0));  // a[3] + (a[3] - a[2])
    EXPECT_TRUE(Bezier::PathControlPoints({Vec3(1, 0, 0)}, 2).empty());
}

}  // namespace
}  // namespace Racing::Utils
