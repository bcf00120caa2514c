#pragma once
// The path of a kept run, for its ghost: the car's pose and the distance it had covered, sampled a few
// times a second of race time. The ghost drives it by race time; the gap to it is read by distance.
//
// Both lookups walk forward from where the last one stopped, so a race's lookups cost a few steps each
// however long the path: race time and distance never go back within a race.
#include <optional>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace Racing {

struct GhostSample {
    float time = 0;      // race seconds
    float distance = 0;  // world units covered since the start, along the lanes
    engine::Vec3 position{0};
    engine::Quat rotation = engine::Identity();
    bool operator==(const GhostSample&) const = default;
};

// Samples by time, ascending, with distance not decreasing.
using GhostPath = std::vector<GhostSample>;

class GhostCursor {
  public:
    GhostCursor() = default;
    explicit GhostCursor(const GhostPath* path) : path_(path) {}
    // The pose at race time `time` (not before the last call's), between the two samples around it; false
    // before the first sample or after the last.
    bool PoseAt(float time, engine::Vec3& position, engine::Quat& rotation);
    // The race time at which the run had covered `distance` (not below the last call's); nothing beyond the
    // run's last sample.
    std::optional<float> TimeAt(float distance);

  private:
    const GhostPath* path_ = nullptr;
    size_t pose_ = 0, distance_ = 0;  // the sample at or before the last lookup
};

// The gap shown on the race display: the player's time at a distance minus the run's time there, in
// seconds with a sign and one decimal ("+0.8" when behind, "-1.2" when ahead).
std::string FormatGap(float seconds);

}  // namespace Racing
