/*
 * Notes each touch against the caller's step counter, which is read at the tap and must stay alive
 * while listening.
 */
#include "content/run/race_tape.h"

#include "racing/race/touch_controller.h"

namespace content {

void RaceTape::Start(const long* completedSteps) {
    steps_ = completedSteps;
    taps_.clear();
    // A repeated Start clears the taps without joining twice.
    if (!listening_) Racing::TouchController::OnTouch.Join<&RaceTape::OnTouch>(this);
    listening_ = true;
}

void RaceTape::Stop() {
    if (listening_) Racing::TouchController::OnTouch.Leave<&RaceTape::OnTouch>(this);
    listening_ = false;
}

void RaceTape::OnTouch(bool right) {
    taps_.push_back({*steps_ + 1, right});
}

}  // namespace content
