#pragma once
// What the race looks like: the road meshes of a level and a track's surroundings.
// Headless runs build the same objects, renderers and materials (renderers are plain data), so both backends
// see the same scene; only the road's and the ground's geometry, which nothing but a renderer reads, may be
// left out of a run that draws nothing (Geometry::LeftOut).
//
// Shared materials made here, by name (colour cycling and effects find them so): "Asphalt", "RoadMarkings",
// "Kerb" (white, the stripes are vertex colours), "Verge", "Ground".
#include "content/track_look.h"
#include "engine/scene/world.h"

namespace Racing {
struct LevelData;
}

namespace content::visuals {

// The ground of a track lies this far down (world units), or lower where its road comes down nearer than
// kGroundClearance (GroundHeight); the verges beside the road slope toward it. It is drawn round the camera
// (see ground.h).
inline constexpr float kGroundHeight = -45;
inline constexpr float kGroundClearance = 2;

// Gives each road-part object below `levelRoot` (the children listed in its LevelInfo's mainRoad, in the
// order of data.roadParts) its stretch of road: children "Asphalt", "RoadMarkings", "Kerbs" and "Verges"
// along the smooth lanes, repeated for each piece of at most RoadLook::chunkSpans smooth spans (so that the
// renderer can leave out, piece by piece, what the camera does not see).
// Smooth points by which each road piece reaches back over the end of the piece before it. A part is
// switched off a little before the car has left it (half the level's switching lead) and the camera looks
// back over the car, so without this the road under and behind the car would vanish at each switch, and
// the ground show in its place. It reaches back by the lead and kRoadSeenBehindCar. The shared stretch is
// the very same geometry, so it draws without flicker.
// Whether the road's and the ground's meshes are made (Built), or their renderers get none (LeftOut: the
// headless run, which draws nothing). Everything else is the same either way.
enum class Geometry { Built, LeftOut };

int RoadPieceOverlap(const Racing::LevelData& data);
// World units of road behind the car that the race camera shows: on a 9:19.5 screen it hangs some 220
// behind the car and its view's lower edge meets the road some 140 behind it; more over a crest.
inline constexpr float kRoadSeenBehindCar = 240;

// The smooth points [begin, end) whose road road part k draws (its own stretch and the overlap behind it);
// the range wraps past the lap's end when end < begin. {0, 0} for a part the data does not have.
struct SmoothRange {
    int begin = 0, end = 0;
    bool Holds(int smoothIndex, int count) const;
};
SmoothRange RoadPieceRange(const Racing::LevelData& data, size_t k);

// With Geometry::LeftOut every piece still gets its four renderers, with their materials and no mesh, and no
// outline.
void DecorateLevelTemplate(engine::GameObject& levelRoot, const Racing::LevelData& data,
                           const TrackLook& look, Geometry geometry = Geometry::Built);

// The ground's height under the road of `data`: kGroundHeight, or kGroundClearance below the lowest point of
// the road's surface with its verges where that is lower. A road under the ground would be drawn over by it.
float GroundHeight(const Racing::LevelData& data);

// The same, from the road meshes of a finished level template (DecorateLevelTemplate's pieces), without
// building them again.
float GroundHeightUnder(engine::GameObject& levelRoot);

// The surroundings of a track scene: ground (at `groundHeight`), light, fog and sky colour. With
// Geometry::LeftOut the ground object has no sectors to draw.
void BuildTrackEnvironment(engine::World& world, engine::SceneHandle scene, const TrackLook& look,
                           float groundHeight = kGroundHeight, Geometry geometry = Geometry::Built);

}  // namespace content::visuals
