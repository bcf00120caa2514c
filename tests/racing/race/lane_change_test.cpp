// Lane changes: when they happen, which point of the new lane they pick, and where the car ends up.
#include <gtest/gtest.h>

#include "engine/tween/tween.h"
#include "support/race_fixture.h"

namespace {
using Racing::Game;
using testing_support::RaceTest;

class LaneChange : public RaceTest {
  protected:
    void SetUp() override {
        RaceTest::SetUp();
        StartRace();
        RunFor(0.5f);
    }
    // Runs the frames a lane change takes, and a little more.
    void Settle() { RunFor(game().carShiftTime + 0.05f); }
};

TEST_F(LaneChange, StopsAtTheOuterLanesAndIgnoresTapsWhileTurningOrIdle) {
    Game& g = game();
    g.GoToNextLane(true);
    EXPECT_EQ(g.currLaneIndex, 0);
    EXPECT_TRUE(g.isTurning);
    g.GoToNextLane(false);  // during the change: ignored, not queued
    EXPECT_EQ(g.currLaneIndex, 0);
    Settle();
    EXPECT_FALSE(g.isTurning);
    const size_t tweens = engine::Tweens().RunningCount();
    g.GoToNextLane(true);  // lane 0, the driver's rightmost, has no lower lane
    EXPECT_EQ(g.currLaneIndex, 0);
    EXPECT_FALSE(g.isTurning);
    EXPECT_EQ(engine::Tweens().RunningCount(), tweens) << "no tween starts";
    // Two changes 0.3 s apart cross from lane 0 to lane 2.
    g.GoToNextLane(false);
    RunFor(0.3f);
    g.GoToNextLane(false);
    Settle();
    EXPECT_EQ(g.currLaneIndex, 2);
    g.GoToNextLane(false);
    EXPECT_EQ(g.currLaneIndex, 2);
    EXPECT_EQ(g.stats().laneChanges, 3);
    // After the race has ended, taps do nothing.
    g.GameComplete(false);
    g.GoToNextLane(true);
    EXPECT_EQ(g.currLaneIndex, 2);
}

TEST_F(LaneChange, TheCarEndsUnderTheNewMoverAtRest) {
    Game& g = game();
    g.GoToNextLane(false);
    EXPECT_EQ(g.carView->transform().parent(), &g.carMovers[2]->transform());
    EXPECT_GT(glm::length(g.carView->transform().localPosition()), 1.0f)
        << "it slides across from where it was";
    EXPECT_EQ(g.currentLane, g.lanes[2]);
    Settle();
    const engine::Transform& car = g.carView->transform();
    EXPECT_EQ(car.localPosition(), engine::Vec3(0));
    EXPECT_NEAR(glm::angle(car.localRotation()), 0, 1e-4f);
    EXPECT_NEAR(glm::angle(g.carView->GetBody()->transform().localRotation()), 0, 1e-4f);
}

TEST_F(LaneChange, TheBodyYawsTowardTheMove) {
    Game& g = game();
    g.GoToNextLane(true);  // a tap on the right half: clockwise seen from above, +7 degrees
    RunFor(g.carShiftTime * 0.5f - 0.02f);
    const engine::Vec3 nose = g.carView->GetBody()->transform().localRotation() * engine::kForward;
    EXPECT_GT(nose.x, 0.05f);
}

TEST_F(LaneChange, AStopDuringAChangeDoesNotLockTheNextRace) {
    game().GoToNextLane(true);
    ASSERT_TRUE(game().isTurning);
    game().OnRestart();
    Frames(2);
    ASSERT_TRUE(game().isStarted);
    game().GoToNextLane(true);
    EXPECT_EQ(game().currLaneIndex, 0);
}

// A hand-made race state: straight lanes along z, so distances are easy to work out.
class NearestPoint : public RaceTest {};

TEST_F(NearestPoint, PicksTheNearestWithinTheWindowAndTheLowerOffsetOnATie) {
    StartRace();
    Game& g = game();
    // The level's lanes are replaced by lanes of our own; the level still answers InterpSteps.
    const int steps = g.currentLevel->InterpSteps();
    Racing::Lane centre(50), right(50), raw(50);
    for (int i = 0; i < 50; ++i) {
        centre[i].position = {0, 0, 10.0f * i};
        right[i].position = {-4, 0, 10.0f * i + 5};  // halfway between: i and i - 1 tie
    }
    const Racing::Lane* oldLanes[] = {g.lanes[0], g.lanes[1], g.lanes[2]};
    g.lanes = {&centre, &centre, &right};
    g.checkpoints = {&raw, &raw, &raw};
    g.currentLane = &centre;
    g.currLaneIndex = 2;
    struct Case {
        int from, global;
        int wantIndex, wantGlobal;
    } cases[] = {{20, 48, 19, 2}, {20, 47, 19, 49}, {0, 10, 0, 12}};
    for (const Case& c : cases) {
        g.currentLane = &centre;
        g.currCheckpoint = c.from;
        g.currCheckpointGlobal = c.global;
        g.GetNearestCheckpoints();
        EXPECT_EQ(g.currCheckpoint, c.wantIndex) << c.from;
        EXPECT_EQ(g.currCheckpointGlobal, c.wantGlobal) << c.global;
    }
    EXPECT_GE(steps, 1);
    g.lanes = {oldLanes[0], oldLanes[1], oldLanes[2]};
}

}  // namespace
