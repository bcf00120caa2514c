// The ghost's path: its pose by race time, its time by distance (the gap's measure), and the gap's text.
#include <gtest/gtest.h>

#include "racing/ghost/ghost_path.h"

namespace {
using Racing::GhostCursor;
using Racing::GhostPath;

// A run that covers 10 units in its first second, 20 in its second (a boost), then stands still.
GhostPath BoostedRun() {
    GhostPath p(4);
    p[0] = {0, 0, {0, 0, 0}};
    p[1] = {1, 10, {0, 0, 10}};
    p[2] = {2, 30, {2, 0, 30}};
    p[3] = {3, 30, {2, 0, 30}};
    return p;
}

TEST(GhostPath, TheGapIsThePlayersTimeMinusTheRunsAtTheSameDistance) {
    const GhostPath run = BoostedRun();
    struct Case {
        float playerTime, playerDistance;
        float gap;
        const char* shown;
    } cases[] = {
        {0.5f, 5, 0.0f, "+0.0"},     // level
        {1.8f, 10, 0.8f, "+0.8"},    // behind: the run was there at 1 s
        {1.3f, 25, -0.45f, "-0.5"},  // ahead: the run reached 25 at 1.75 s
        {2.0f, 30, 0.0f, "+0.0"},    // where the run ends
    };
    GhostCursor cursor(&run);
    for (const Case& c : cases) {
        const auto ghostTime = cursor.TimeAt(c.playerDistance);
        ASSERT_TRUE(ghostTime) << c.playerDistance;
        EXPECT_NEAR(c.playerTime - *ghostTime, c.gap, 1e-5f) << c.playerDistance;
        EXPECT_EQ(Racing::FormatGap(c.playerTime - *ghostTime), c.shown) << c.playerDistance;
    }
    EXPECT_FALSE(cursor.TimeAt(30.5f)) << "no gap beyond the run's end";
    EXPECT_FALSE(GhostCursor().TimeAt(0)) << "no gap without a run";
}

TEST(GhostPath, FormatsTheGapWithASignAndOneDecimal) {
    const std::pair<float, const char*> cases[] = {
        {0.8f, "+0.8"}, {-1.2f, "-1.2"}, {-0.04f, "+0.0"}, {12.36f, "+12.4"}, {-0.06f, "-0.1"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(Racing::FormatGap(seconds), text) << seconds;
}

TEST(GhostPath, ThePoseFollowsTheRunBetweenItsSamplesAndEndsWithIt) {
    const GhostPath run = BoostedRun();
    GhostCursor cursor(&run);
    engine::Vec3 at;
    engine::Quat turn;
    ASSERT_TRUE(cursor.PoseAt(0.5f, at, turn));
    EXPECT_NEAR(at.z, 5, 1e-5f);
    ASSERT_TRUE(cursor.PoseAt(1.5f, at, turn));
    EXPECT_NEAR(at.x, 1, 1e-5f);
    EXPECT_NEAR(at.z, 20, 1e-5f);
    ASSERT_TRUE(cursor.PoseAt(3, at, turn));
    EXPECT_NEAR(at.z, 30, 1e-5f);
    EXPECT_FALSE(cursor.PoseAt(3.1f, at, turn)) << "the ghost leaves when its run ended";
}

}  // namespace
