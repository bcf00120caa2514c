#pragma once
// Authoring-side records of a road analysis (the road description asset).
//
// Nothing at run time reads them. The track authoring tool fills one from the lane data it builds
// (see MakeRoadInfo in lane_builder.h): `interval` is the mean spacing of the raw centre lane and
// `laneWidth` the sideways distance between neighbouring lanes, both in world units.
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace Racing::RoadMeshAnalyzerEditor {

// One lane of an analysed road: its points in driving order.
struct LaneInfo {
    std::vector<engine::Vec3> checkpoints;
};

// The road description data asset, created from the editor menu entry kMenuEntry.
struct RoadInfo {
    static constexpr const char* kMenuEntry = "Roads/RoadInfo";
    static constexpr const char* kDefaultFileName = "RoadInfo";

    int lanesCount = 2;
    float laneWidth = 0;
    float interval = 0;
    std::vector<LaneInfo> laneInfos;
    // The road template that was analysed, by name (we have no editor asset references); empty for none.
    std::string road;
};

}  // namespace Racing::RoadMeshAnalyzerEditor
