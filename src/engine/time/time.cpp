/*
 * Runs a world's scaled and unscaled clocks forward frame by frame, and lets callers read them
 * through free functions that look up the current world on each call.
 */
#include "engine/time/time.h"

#include <algorithm>

#include "engine/scene/world.h"

namespace engine {

void TimeState::Advance(float unscaled) {
    realDeltaTime = unscaled > 0 ? unscaled : 0;
    // Negative input counts as 0, so unscaledTime never runs back; with the default maximum, a
    // stall of one second moves it by a third.
    unscaledDeltaTime = std::clamp(unscaled, 0.0f, maximumDeltaTime);
    deltaTime = unscaledDeltaTime * timeScale;
    unscaledTime += unscaledDeltaTime;
    time += deltaTime;
    ++frameCount;
}

namespace Time {
namespace {
// Without a world every clock reads as at its start.
const TimeState& T() {
    static const TimeState none;
    return World::Current() ? World::Current()->time() : none;
}
}  // namespace

float deltaTime() {
    return T().deltaTime;
}
float unscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
float realDeltaTime() {
    return T().realDeltaTime;
}
float time() {
    return T().time;
}
float unscaledTime() {
    return T().unscaledTime;
}
float timeScale() {
    return T().timeScale;
}
void SetTimeScale(float scale) {
    if (World::Current()) World::Current()->time().timeScale = scale < 0 ? 0 : scale;
}
long frameCount() {
    return T().frameCount;
}
}  // namespace Time

}  // namespace engine
