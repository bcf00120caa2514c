#pragma once
// The window backend: an SDL2 window with an OpenGL 3.3 core context, the renderer as the world's Draw
// system, and the frame loop.
//
//   platform::sdl::WindowOptions o;          // 1280 x 720, vsync, until the window closes
//   o.frames = 120;                          // or: stop after 120 frames (then 1/60 s a frame, exactly)
//   o.screenshotPath = "shot.png";           // and save the last frame
//   int code = platform::sdl::RunWindow(world, o, [&] { return session.AfterFrame(); });
//
// Each frame: SDL events go to engine::Input (mouse, first finger, keys), Input::BeginFrame, world.Frame
// (which draws in its Draw phase), the buffers swap, then afterFrame runs; false from it ends the loop. F11
// switches full screen. With a frame count the step is a fixed 1/60 s, so the same frames give the same
// picture.
#include <functional>
#include <string>

#include "engine/scene/world.h"

namespace platform::sdl {

struct WindowOptions {
    int width = 1280, height = 720;  // window size in points
    bool fullscreen = false;
    std::string screenshotPath;  // written (PNG) from the last frame when the loop ends; empty: none
    int frames = 0;              // 0 = until the window closes (or afterFrame says stop)
    bool vsync = true;
    // On a software rasteriser the next frame's clearing starts as soon as a frame is shown, while the next
    // one is updated (see Renderer::ClearAhead). The picture is the same either way.
    bool clearAhead = true;
    // The game hears when the window loses or regains the focus (a race pauses) and held keys are let go.
    // Off for tests that open many windows on one display at once, where each new window takes the focus.
    bool followFocus = true;
};

// Whether SDL's video can start here (e.g. DISPLAY is set and reachable). On false `why` (if given) says why
// in one line; on true it is left alone. With `keepForWindow`, a video that started stays started for the
// next RunWindow, which takes it over rather than connecting to the display a second time.
bool DisplayAvailable(std::string* why, bool keepForWindow = false);

// Opens the window and runs frames as described above. Returns 0, or 1 after a one-line message when the
// window, the GL context or the screenshot cannot be made.
int RunWindow(engine::World& world, const WindowOptions& options, const std::function<bool()>& afterFrame);

// What the last frame of the running (or last) window drew.
struct WindowFrameStats {
    int drawCalls = 0, uiDrawCalls = 0, instances = 0, culled = 0, particles = 0;
    long triangles = 0;
    int width = 0, height = 0;  // drawable pixels
    bool clearedAhead = false;  // drawn over a clear started when the frame before it was shown
};
WindowFrameStats LastFrameStats();

}  // namespace platform::sdl
