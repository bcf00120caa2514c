// A race stepped in fixed steps and shown at an uneven frame rate, as the window does: the car's motion
// on screen follows the frame time, with no back-and-forth, when the drawn frame blends the last two
// steps; shown at its latest step instead, it moves by whole steps and stutters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/render/mesh_renderer.h"
#include "engine/render/pose_blend.h"
#include "engine/render/render_queue.h"
#include "engine/time/fixed_step.h"
#include "support/race_fixture.h"

namespace {

class FramePacingTest : public testing_support::RaceTest {
  protected:
    struct Pacing {
        float worstSpeedError = 0;  // the largest |on-screen speed / the car's speed - 1| over the frames
        float medianSpeedError = 0, p95SpeedError = 0;
        int backwards = 0;  // frames whose on-screen step goes against the one before it
    };
    // Shows `frames` frames of the uneven frame times below; measures the car's drawn position in each.
    Pacing Show(int frames, bool blended) {
        engine::PoseBlend blend;
        engine::FixedStepClock clock(1.0f / 60.0f);
        const engine::MeshRenderer* car =
            game().carView->gameObject().GetComponentInChildren<engine::MeshRenderer>();
        EXPECT_TRUE(car);
        if (!car) return {};
        std::vector<glm::vec3> at;
        std::vector<float> times;
        uint32_t noise = 12345;
        for (int f = 0; f < frames; ++f) {
            // 4 to 40 ms: from a 250 Hz display down to a stalling 25 Hz one, in no pattern.
            noise = noise * 1664525u + 1013904223u;
            const float dt = 0.004f + 0.036f * static_cast<float>(noise >> 8) / 16777216.0f;
            const int steps = clock.Advance(dt);
            for (int s = 0; s < steps; ++s) {
                blend.Capture(world());
                Frames(1, clock.step());
            }
            blend.SetAlpha(blended ? clock.alpha() : 1.0f);
            at.push_back(glm::vec3(blend.Model(car, engine::LocalToWorld(car->transform()))[3]));
            times.push_back(dt);
        }
        // The car's own speed over the whole run, in world units a second.
        float total = 0;
        for (size_t i = 1; i < at.size(); ++i)
            total += times[i];
        float path = 0;
        for (size_t i = 1; i < at.size(); ++i)
            path += glm::length(at[i] - at[i - 1]);
        const float speed = path / total;
        Pacing p;
        std::vector<float> errors;
        // From the fourth frame: the first ones start from a fresh clock, with nothing captured yet.
        for (size_t i = 4; i < at.size(); ++i) {
            const glm::vec3 step = at[i] - at[i - 1];
            errors.push_back(std::abs(glm::length(step) / times[i] / speed - 1));
            p.worstSpeedError = std::max(p.worstSpeedError, errors.back());
            if (glm::dot(step, at[i - 1] - at[i - 2]) < 0) ++p.backwards;
        }
        std::sort(errors.begin(), errors.end());
        p.medianSpeedError = errors[errors.size() / 2];
        p.p95SpeedError = errors[errors.size() * 95 / 100];
        return p;
    }
};

TEST_F(FramePacingTest, TheBlendedCarMovesWithTheFrameTimeAtUnevenRates) {
    WithoutRoadObjects();
    StartRace(0);
    Frames(30);  // up to speed
    const Pacing latest = Show(300, /*blended=*/false);
    const Pacing blended = Show(300, /*blended=*/true);
    std::printf(
        "the car's on-screen speed against its own over 300 frames of 4..40 ms, median / 95th / worst "
        "error: latest step %.1f / %.1f / %.1f %%, blended %.1f / %.1f / %.1f %%; steps against the "
        "last: %d and %d\n",
        latest.medianSpeedError * 100, latest.p95SpeedError * 100, latest.worstSpeedError * 100,
        blended.medianSpeedError * 100, blended.p95SpeedError * 100, blended.worstSpeedError * 100,
        latest.backwards, blended.backwards);
    EXPECT_EQ(blended.backwards, 0);
    EXPECT_LT(blended.worstSpeedError, 0.1f);
    EXPECT_GT(latest.worstSpeedError, 0.5f) << "the measure tells the stutter apart";
}

}  // namespace
