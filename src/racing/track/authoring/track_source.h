#pragma once
// The designer's source of one track (assets/tracks/*.json) and its reader.
//
//   {
//     "name": "coast",                       track id, 1..64 characters
//     "look": { "displayName": "Coast Road", "asphalt": [r,g,b], "ground": [r,g,b],
//               "sky": [r,g,b], "fog": [r,g,b] },            colours 0..1; optional, read by the game
//     "laneWidth": 4.5,                      sideways distance between lanes, 0.5..50 units
//     "interpSteps": 4,                      smooth points per raw point, 2..100 (default 4)
//     "roadChangeOffsetId": 4,               road-part switch lead in raw checkpoints, >= 0 (default 300)
//     "rawSpacing": 22,                      optional raw centre spacing; default: chosen automatically
//     "controlPoints": [[x, z], ...],        closed centre line, 3 or more, in driving order (do not repeat
//                                            the first point at the end)
//     "heights": [y, ...],                   optional, one per control point (default 0)
//     "banking": [deg, ...],                 optional, one per control point, -45..45 (default 0); positive
//                                            leans the road into a right-hand bend (its left edge raised)
//     "roadParts": [{ "name": "Harbour", "start": 0.0 }, ...]   start: fraction of the lap, the first 0,
//                                            rising, below 1
//   }
//
// Other keys are ignored, so designers can keep notes and the game's own blocks in the same file.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"

namespace Racing::RoadMeshAnalyzerEditor {

using Rgb = std::array<float, 3>;

struct TrackLook {
    std::string displayName;
    Rgb asphalt{0.22f, 0.22f, 0.24f};
    Rgb ground{0.35f, 0.55f, 0.3f};
    Rgb sky{0.55f, 0.75f, 0.95f};
    Rgb fog{0.75f, 0.82f, 0.9f};
};

struct RoadPartSource {
    std::string name;
    float start = 0;  // fraction of the lap where the part begins
};

struct TrackSource {
    std::string name;
    TrackLook look;
    float laneWidth = 4.5f;
    int interpSteps = 4;
    int roadChangeOffsetId = 300;
    float rawSpacing = 0;                     // 0: automatic
    std::vector<engine::Vec2> controlPoints;  // (x, z)
    std::vector<float> heights;               // one per control point
    std::vector<float> banking;               // degrees, one per control point
    std::vector<RoadPartSource> roadParts;
};

struct TrackSourceResult {
    std::optional<TrackSource> source;
    std::string error;  // empty on success, else one line naming the source and the fault
};

// Limits of what a source may ask for; the fuzzer passes smaller ones.
struct TrackSourceLimits {
    size_t maxBytes = 1u << 20;  // the file, whole
    int maxDepth = 8;            // arrays and objects open at once, the root's included
    size_t maxControlPoints = 4096;
    size_t maxRoadParts = 256;
    float maxCoordinate = 1e5f;
};

// Never throws: every fault, JSON syntax and nesting included, comes back as error text. LoadTrackSource
// refuses anything but a regular file before opening it (a folder, a pipe, a device).
TrackSourceResult ParseTrackSource(std::string_view json, std::string_view sourceName,
                                   const TrackSourceLimits& limits = {});
TrackSourceResult LoadTrackSource(const std::string& path, const TrackSourceLimits& limits = {});

}  // namespace Racing::RoadMeshAnalyzerEditor
