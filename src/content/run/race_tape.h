#pragma once
// The taps of a race as they reach it, with the step of each: what a RaceRecord keeps. Every lane tap goes
// through TouchController::OnTouch (the pointer's, the keys', the autoplay driver's), so listening there
// records the player, the driver and a replay alike.
#include <vector>

#include "engine/scene/world.h"
#include "racing/race/race_record.h"

namespace content {

class RaceTape {
  public:
    RaceTape() = default;
    RaceTape(const RaceTape&) = delete;
    RaceTape& operator=(const RaceTape&) = delete;
    ~RaceTape() { Stop(); }
    // From now on, each tap is noted at step *completedSteps + 1 (the step running while it is raised).
    void Start(const long* completedSteps);
    void Stop();
    const std::vector<Racing::RecordedTap>& taps() const { return taps_; }

  private:
    void OnTouch(bool right);
    const long* steps_ = nullptr;
    bool listening_ = false;
    std::vector<Racing::RecordedTap> taps_;
};

}  // namespace content
