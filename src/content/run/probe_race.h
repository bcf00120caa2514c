#pragma once
// The race the probes look at: one seeded race of the whole game, headless, on a screen of a chosen shape,
// one fixed step a frame, with the probe looking after every frame.
#include <cstdint>
#include <functional>

#include "content/boot.h"
#include "content/run/race_session.h"
#include "engine/scene/world.h"

namespace content {

// What a probe's race is chosen by.
struct ProbeRace {
    int track = 0, car = 0;
    uint64_t seed = 1;
    int width = 1280, height = 720;  // the screen's shape
    float fps = 60;
};

// Races `probe`'s track, car and seed at its step rate, with `options`' taps or autoplay driver, on its
// screen. `look` runs after every frame that the race goes on from, with its game (null until the game
// scene has made it); the run ends with the race, or when `look` says false. Returns the race's summary,
// whose error is empty unless its result is "error".
RaceSummary RunProbeRace(engine::World& world, const Content& content, const ProbeRace& probe,
                         RaceOptions options, const std::function<bool(Racing::Game*)>& look);

}  // namespace content
