#pragma once
// The readability probe: races one seeded race headless and times, for every road object placed, how long
// it was readable on the race view (Racing::Camera::See) before the car touched or passed it. The car
// keeps to one lane, its lives and countdown are topped up so that the race lasts its whole music clip,
// and on the boost the boost never runs out. tools/readability runs it over tracks, cars and shapes.
#include <cstdint>
#include <string>
#include <vector>

#include "content/boot.h"
#include "content/run/probe_race.h"
#include "engine/scene/world.h"

namespace content {

// The measure is on a 720-pixel-high view of the race's screen shape.
struct ReadabilityOptions : ProbeRace {
    bool boost = false;  // the whole race on the boost
    int lane = 1;        // the lane the car keeps to, 0..2
};

struct ReadableSample {
    bool obstacle = false;
    bool inCarLane = false;  // on the car's lane when touched or passed
    float seconds = 0;       // readable, without a break, before the contact or the passing
    int checkpoint = 0;      // the raw checkpoint it stood at
};

struct ReadabilityRace {
    std::vector<ReadableSample> samples;
    std::string error;  // empty when the race ran
};

ReadabilityRace MeasureReadability(engine::World& world, const Content& content,
                                   const ReadabilityOptions& options);

// The framing figures of one seeded autoplay race: where the car sat on the race view in every frame of
// the race (its fly-in included), and how low the horizon came.
struct FramingOptions : ProbeRace {};

struct FramingRace {
    long frames = 0;            // race frames measured
    float carEdge = 0.5f;       // the least distance of the car's centre from a side, in screen widths
    long laneOffFrames = 0;     // frames in which the car's lane was not wholly on screen
    float lowestHorizon = 1e9;  // the horizon's lowest height (racing/camera/readability.h: HorizonHeight)
    bool won = false;
    std::string error;  // empty when the race ran
};

FramingRace MeasureFraming(engine::World& world, const Content& content, const FramingOptions& options);

struct ReadableFigures {
    int count = 0;
    float min = 0, p10 = 0, median = 0;  // seconds; 0 when count is 0
};

// Minimum, 10th percentile and median (nearest rank) of `seconds`.
ReadableFigures Summarise(std::vector<float> seconds);

}  // namespace content
