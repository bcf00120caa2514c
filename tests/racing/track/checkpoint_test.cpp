/*
 * Checks index arithmetic on a lane treated as a closed loop, plus the zero state of a new
 * checkpoint. The functions take a lane and plain indices, so default-built checkpoints are
 * enough.
 */
#include "racing/track/checkpoint.h"

#include <gtest/gtest.h>

namespace Racing {
namespace {

struct OffsetCase {
    int id, offset, expected;
};

TEST(CheckpointTest, GetCheckpointByOffsetWrapsOnceOnAHundredPointLane) {
    const Lane lane(100);
    // 98 + 5 = 103 wraps to 3, and 2 - 5 = -3 wraps to 97.
    const OffsetCase cases[] = {
        {98, 5, 3}, {95, 5, 0}, {2, -5, 97}, {5, -5, 0}, {42, 0, 42}, {0, -1, 99}, {99, 1, 0}, {0, 100, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Checkpoint::GetCheckpointByOffset(lane, c.id, c.offset), c.expected)
            << "id " << c.id << " offset " << c.offset;
}

struct CycledCase {
    int a, b, expected;
};

TEST(CheckpointTest, GetOffsetCycledTakesTheShorterWayAndIsSymmetric) {
    const Lane lane(100);
    // From 2 to 98 is 96 steps directly but 100 - 96 = 4 across the seam; at 50 both ways tie.
    const CycledCase cases[] = {{2, 98, 4}, {10, 60, 50}, {10, 61, 49}, {5, 5, 0}, {0, 99, 1}, {0, 50, 50}};
    for (const auto& c : cases) {
        EXPECT_EQ(Checkpoint::GetOffsetCycled(lane, c.a, c.b), c.expected) << c.a << " " << c.b;
        EXPECT_EQ(Checkpoint::GetOffsetCycled(lane, c.b, c.a), c.expected) << c.b << " " << c.a;
    }
}

TEST(CheckpointTest, OperationsReadOnlyTheCount) {
    Lane lane(7);
    // Identical positions would spoil a distance-based result; by count, 6 + 3 - 7 = 2 and 7 - (6
    // - 1) = 2.
    for (auto& c : lane)
        c.position = engine::Vec3(1e9f);
    EXPECT_EQ(Checkpoint::GetCheckpointByOffset(lane, 6, 3), 2);
    EXPECT_EQ(Checkpoint::GetOffsetCycled(lane, 1, 6), 2);
}

TEST(CheckpointTest, NewCheckpointIsZero) {
    const Checkpoint c;
    EXPECT_EQ(c.position, engine::Vec3(0));
    EXPECT_EQ(c.normal, engine::Vec3(0));
}

}  // namespace
}  // namespace Racing
