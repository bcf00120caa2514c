/*
 * Lays the probe's choices over the caller's options, then steps the world and the session in turn
 * until the session, the callback or the frame limit stops the run.
 */
#include "content/run/probe_race.h"

#include "engine/input/input.h"

namespace content {

RaceSummary RunProbeRace(engine::World& world, const Content& content, const ProbeRace& probe,
                         RaceOptions options, const std::function<bool(Racing::Game*)>& look) {
    options.track = probe.track;
    options.car = probe.car;
    options.seed = probe.seed;
    options.fps = probe.fps;
    RaceSession session(world, content, options);
    engine::Input::SetScreenSize(probe.width, probe.height);
    const float step = 1.0f / options.fps;
    for (long frame = 0; frame < options.maxFrames; ++frame) {
        engine::Input::BeginFrame();
        world.Frame(step);
        if (!session.AfterFrame() || !look(session.game())) break;
    }
    // A run that look stopped keeps the result "none", as the session fills its summary only at an
    // end.
    RaceSummary summary = session.summary();
    if (summary.result != "error") summary.error.clear();
    return summary;
}

}  // namespace content
