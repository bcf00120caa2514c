#include "engine/time/fixed_step.h"

#include <algorithm>

namespace engine {

namespace {
float shownFrameTime = 0;
}  // namespace

float ShownFrameTime() {
    return shownFrameTime;
}

void SetShownFrameTime(float seconds) {
    shownFrameTime = seconds > 0 ? seconds : 0;
}

int FixedStepClock::Advance(float realSeconds, float maxCatchUp) {
    if (!(realSeconds > 0)) return 0;  // a clock that went back, or not a number, runs nothing
    unstepped_ += std::min(realSeconds, maxCatchUp);
    // A hair over the quotient: frame times that add up to whole steps in reals (a quarter second, four
    // frames of 1/240 s) do not leave a step behind to the rounding of floats.
    const int steps = static_cast<int>(unstepped_ / step_ + 1e-3f);
    unstepped_ = std::clamp(unstepped_ - static_cast<float>(steps) * step_, 0.0f, step_);
    return steps;
}

}  // namespace engine
