#pragma once
// The backend without a window: a fixed time step as fast as the machine goes, scripted input.
#include <functional>

#include "engine/scene/world.h"

namespace platform::headless {

struct HeadlessOptions {
    float fps = 60;            // frames per simulated second; the step is 1 / fps
    long maxFrames = 1 << 30;  // a safety stop
    int screenWidth = 1280, screenHeight = 720;
};

// Runs frames until afterFrame returns false or maxFrames have run; returns the frames run.
long RunHeadless(engine::World& world, const HeadlessOptions& options,
                 const std::function<bool()>& afterFrame);

}  // namespace platform::headless
