#pragma once
// The meshes of one stretch of road, built from a level's smooth lanes: asphalt between the road edges,
// dashed lines between the lanes, striped kerbs along both edges and a verge sloping away beyond them. The
// surface has no gaps from one verge's outer edge to the other's.
//
// Lane 0 ("Left") lies on the driver's RIGHT and lane 2 on the left; the road edges lie half a lane width
// beyond the outer lanes. Meshes are in world units, in the level's own space.
#include <vector>

#include "engine/render/mesh.h"
#include "racing/track/level_data.h"

namespace content::visuals {

struct RoadLook {
    float markingWidth = 0.18f;  // world units
    float markingLift =
        0.03f;  // above the asphalt, along the road's normal, so the two never fight for depth
    float kerbWidth = 0.9f;
    float vergeWidth = 30;  // outward from the kerb (the verge also runs on under the kerb to the asphalt)
    float vergeDrop = 3;    // how far the verge's outer edge lies below the road
    int vergeStep = 2;  // smooth points per verge section: the verge is wide and plain, so it can be coarser
    // Road parts are cut into pieces of at most this many smooth spans, so that what is out of view is left
    // out piece by piece rather than a whole part at a time.
    int chunkSpans = 60;
    engine::Rgba kerbRed{0.78f, 0.12f, 0.1f, 1};
    engine::Rgba kerbWhite{0.95f, 0.95f, 0.93f, 1};
};

// One cross-section of a piece's outline: the outer edges of its two verges, the lowest points of the road's
// surface there, and the highest point between them.
struct OutlineSection {
    engine::Vec3 left{0}, right{0}, top{0};
};

struct RoadPieceMeshes {
    engine::Mesh asphalt, markings, kerbs, verges;
    // Where the piece's surface ends, seen from above: one section wherever the verges have one, in order.
    std::vector<OutlineSection> outline;
};

// The road over the smooth indices [begin, end), joined to the point at `end` so that neighbouring pieces
// meet; it wraps past the last index when end <= begin (begin == end: the whole loop). Empty meshes when the
// level has fewer than two smooth points or its three smooth lanes differ in length.
RoadPieceMeshes BuildRoadPiece(const Racing::LevelData& data, int begin, int end, const RoadLook& look = {});

// The road edges at smooth index i: first the driver's left edge (beyond lane 2), then the right (beyond lane
// 0).
std::pair<engine::Vec3, engine::Vec3> RoadEdges(const Racing::LevelData& data, int i);

}  // namespace content::visuals
