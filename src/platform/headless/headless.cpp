/*
 * Steps input and then the world once per frame, by one unchanging time step.
 */
#include "platform/headless/headless.h"

#include "engine/input/input.h"

namespace platform::headless {

long RunHeadless(engine::World& world, const HeadlessOptions& options,
                 const std::function<bool()>& afterFrame) {
    const float step = options.fps > 0 ? 1.0f / options.fps : 1.0f / 60.0f;
    engine::Input::SetScreenSize(options.screenWidth, options.screenHeight);
    long frames = 0;
    while (frames < options.maxFrames) {
        engine::Input::BeginFrame();
        world.Frame(step);
        // Counted before afterFrame is asked, so the frame that ends the run is included.
        ++frames;
        if (!afterFrame()) break;
    }
    return frames;
}

}  // namespace platform::headless
