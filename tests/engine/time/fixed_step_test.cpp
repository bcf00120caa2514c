// The window's step clock: whole steps for the real time passed, the rest carried over, stalls capped.
#include <gtest/gtest.h>

#include "engine/time/fixed_step.h"

namespace {

TEST(FixedStepClock, RunsTheStepsTheRealTimeHoldsAndCarriesTheRest) {
    struct Case {
        const char* what;
        float frames[4];
        int steps[4];
        float alpha;  // after the last frame
    } cases[] = {
        {"a 60 Hz display", {1 / 60.f, 1 / 60.f, 1 / 60.f, 1 / 60.f}, {1, 1, 1, 1}, 0},
        {"a 144 Hz display", {1 / 144.f, 1 / 144.f, 1 / 144.f, 1 / 144.f}, {0, 0, 1, 0}, 4 * 60 / 144.f - 1},
        {"a 30 Hz display", {1 / 30.f, 1 / 30.f, 1 / 30.f, 1 / 30.f}, {2, 2, 2, 2}, 0},
        {"a stall is caught up a quarter second at most", {1.0f, 0, -1, 1 / 60.f}, {15, 0, 0, 1}, 0},
    };
    for (const Case& c : cases) {
        engine::FixedStepClock clock(1 / 60.f);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(clock.Advance(c.frames[i]), c.steps[i]) << c.what << ", frame " << i;
        EXPECT_NEAR(clock.alpha(), c.alpha, 1e-3f) << c.what;
    }
}

}  // namespace
