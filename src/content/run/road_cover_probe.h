#pragma once
// The road-cover probe: races a seeded autoplay race headless and counts, frame by frame, the road and the
// car that the race view would show the ground (or the sky) in place of. A stretch of road is drawn by the
// road parts switched on at the time (each with the overlap behind it, RoadPieceRange); a point of the
// three lanes from well behind the camera to well ahead of the car that falls inside the view but on no
// drawn stretch is road the player loses to the ground. The car is lost when the ground plane lies between
// it and the camera. tools/road_cover runs it over tracks and screen shapes.
#include <cstdint>
#include <string>

#include "content/boot.h"
#include "content/run/probe_race.h"
#include "engine/scene/world.h"

namespace content::visuals {

struct RoadCoverOptions : ProbeRace {
    long frames = 0;  // stop after this many race frames; 0: the whole race
};

struct RoadCoverFigures {
    long frames = 0;          // race frames looked at
    long roadLostFrames = 0;  // frames with some road in view but not drawn
    double worstShare = 0;    // the largest share of the in-view lane points not drawn, in one frame
    long carLostFrames = 0;   // frames with the ground between the camera and the car
    std::string error;        // empty when the race ran
};

RoadCoverFigures MeasureRoadCover(engine::World& world, const Content& content,
                                  const RoadCoverOptions& options);

}  // namespace content::visuals
