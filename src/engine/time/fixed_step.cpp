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
    const int steps = static_cast<int>(unstepped_ / step_);
    unstepped_ = std::clamp(unstepped_ - static_cast<float>(steps) * step_, 0.0f, step_);
    return steps;
}

}  // namespace engine
