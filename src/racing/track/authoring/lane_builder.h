#pragma once
// The lane builder: a track source in, the level's stored lane data out.
//
//   control points (x, z) + heights + banking
//     -> closed centre curve (the open Catmull-Rom curve on PathControlPoints of the closed path)
//     -> n raw centre points, evenly spaced by arc length
//     -> three raw lanes offset sideways by laneWidth, with unit normals (the banked up vector)
//     -> three smooth lanes: Bezier::GetCheckpoint(raw, k / (n * interpSteps)), k = 0 .. n*interpSteps-1
//     -> nearestRoadCheckpoints (the raw centre index nearest each road part's middle, by arc length)
//        and each part's half-open range of smooth indices
//
// LANE ORDER. World axes are x right, y up, z forward (left-handed); the driver's right is
// cross(up, forward) with the standard cross product (up (0,1,0), forward (0,0,1) -> (1,0,0)).
// Lane 0, checkpointsLeft, is placed on the DRIVER'S RIGHT and lane 2, checkpointsRight, on the driver's
// LEFT. This is deliberate: a tap on the right half of the screen moves the car to the next LOWER lane
// index (the touch controller's and the lane change's rule), and with this placement that moves the car to
// the right on screen.
// CheckLevelInvariants (invariant 1) refuses data with the lanes the other way round.
//
// Raw spacing: by default interpSteps x 5.5 units, widened automatically until every smooth step on every
// lane (the inner lane of the tightest bend included) is at least level_limits::kMinSmoothSpacing, the
// frame-rate rule. A source's explicit rawSpacing is used as given and the checker judges it (that rule, and
// the car's speed kept over the lap, see CheckSpeedKept).
#include <optional>
#include <string>

#include "racing/track/authoring/road_info.h"
#include "racing/track/authoring/track_source.h"
#include "racing/track/car_speed.h"
#include "racing/track/level_data.h"

namespace Racing::RoadMeshAnalyzerEditor {

// Work bounds, so that one source cannot run for long; the fuzzer passes small ones.
struct BuildLimits {
    int maxRawCount = 100000;
    int maxSmoothCount = 1000000;
    float maxLength = 1e6f;  // centre length, world units
    int samplesPerSegment = 32;
};

// The stretch round the lap line where the road-object spawner never places anything: it stops placing
// while the car heads for a raw checkpoint beyond count - 100 and places at most 59 ahead, and a new lap's
// first objects go 30 ahead, so raw checkpoints count - 41 to 30 hold nothing: 71 raw steps of road.
inline constexpr int kDeadStretchSteps = 100 - 59 + 30;
inline constexpr float kMaxDeadStretchSeconds = 5;       // at kCarSpeed
inline constexpr float kMaxDeadStretchFraction = 0.12f;  // of the lap

// A mover lands on its next smooth checkpoint when that is nearer than its step and wastes the rest of the
// step, so a smooth step s takes ceil(s / d) frames of d units: 2.25 at kCarSpeed (135 units a second) and
// kCheckedFrameRate (60 fps), 4.5 on the boost. The car keeps s / (ceil(s / d) x d) of its speed on that
// step; over the lap, on its worst lane, it must keep at least this much at both speeds.
inline constexpr float kNormalFrameStep = kCarSpeed / kCheckedFrameRate;
inline constexpr float kBoostFrameStep = kNitroMultiplier * kNormalFrameStep;
inline constexpr float kMinSpeedKept = 0.95f;

struct BuildStats {
    float centreLength = 0;         // world units, along the raw centre lane
    float rawSpacing = 0;           // mean raw centre spacing
    float minSmoothSpacing = 0;     // smallest smooth step over all three lanes
    float lapSeconds = 0;           // centre length / kCarSpeed
    float deadStretchSeconds = 0;   // kDeadStretchSteps x rawSpacing / kCarSpeed
    float deadStretchFraction = 0;  // of the lap
    float normalSpeedKept = 0;      // share of kCarSpeed the smooth steps let the car keep, worst lane
    float boostSpeedKept = 0;       // the same on the boost, at kNitroMultiplier x kCarSpeed
};

struct BuildResult {
    std::optional<LevelData> data;
    BuildStats stats;
    std::string error;  // "<track>: <fault> at index <i>", or an invariant line of CheckLevelInvariants
};

// Builds and checks the lane data; the result has data only when CheckLevelInvariants passes.
BuildResult BuildLevel(const TrackSource& source, const BuildLimits& limits = {});

// "" when the stretch without objects round the lap line lasts under kMaxDeadStretchSeconds and under
// kMaxDeadStretchFraction of the lap; else one line with both figures. The authoring tool refuses such a
// track; small test tracks need not meet it.
std::string CheckDeadStretch(const LevelData& data, const BuildStats& stats);

// "" when the smooth steps let the car keep at least kMinSpeedKept of its speed over the lap at normal speed
// and on the boost; else one line with both figures. The authoring tool refuses such a track.
std::string CheckSpeedKept(const LevelData& data, const BuildStats& stats);

// The share of its speed a mover stepping `frameStep` units a frame keeps over the lane's smooth steps: the
// mean of s / (ceil(s / frameStep) x frameStep).
float SpeedKept(const Lane& smooth, float frameStep);

// The road description of built lane data: three lanes of raw points, laneWidth, and the mean raw centre
// spacing as interval.
RoadInfo MakeRoadInfo(const LevelData& data);

}  // namespace Racing::RoadMeshAnalyzerEditor
