/*
 * Forwards vibrations to one installed function, loaded once per call so the null test and the
 * call agree.
 */
#include "engine/input/haptics.h"

#include <algorithm>
#include <atomic>

namespace engine::Haptics {
namespace {
std::atomic<Pulse> pulse{nullptr};
}  // namespace

void SetPulse(Pulse p) {
    pulse = p;
}

void Vibrate(float strength, int milliseconds) {
    if (Pulse p = pulse.load(); p && milliseconds > 0) p(std::clamp(strength, 0.0f, 1.0f), milliseconds);
}

}  // namespace engine::Haptics
