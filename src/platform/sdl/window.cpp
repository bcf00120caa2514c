#include "platform/sdl/window.h"

#include <SDL.h>

#ifdef __linux__
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

#include "engine/app/application.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/render/pose_blend.h"
#include "engine/time/fixed_step.h"
#include "platform/gl/gl.h"
#include "platform/gl/gl_renderer.h"
#include "platform/gl/ui_painter.h"
#include "platform/sdl/input_translation.h"
#include "platform/sdl/muted_stderr.h"
#include "platform/sdl/quick_video_start.h"
#include "platform/sdl/screenshot.h"

namespace platform::sdl {
using gl::FrameStats;
using gl::Renderer;
namespace {

// The interface font: Debian's fonts-dejavu-core, which the game depends on.
constexpr const char* kInterfaceFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

constexpr float kFixedStep = 1.0f / 60.0f;  // seconds a frame when a frame count is given
WindowFrameStats lastStats;

int Fail(const std::string& text) {
    engine::log::Error("Window", text);
    return 1;
}

// Everything SDL made for the window, released in reverse order however RunWindow leaves.
struct WindowResources {
    bool video = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~WindowResources() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // When nothing else of SDL is in use (audio, say), shut it down whole: that also frees what SDL keeps
        // beside its subsystems (its D-Bus connection).
        if (video && SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
};

// Mesa loads its driver with the first GL context and unloads it with the last. Keeping it for the life of
// the process spares the next window reloading it (and its shader compiler), and keeps the driver's one-off
// allocations reachable, so leak checkers do not report them as lost.
void KeepGlDriverLoaded() {
#ifdef __linux__
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "/dri/") &&
                std::strstr(info->dlpi_name, "_dri.so"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

void SetSizes(SDL_Window* window, InputTranslator& input, Renderer& renderer, int& width, int& height) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &width, &height);
    input.SetSizes(ww, wh, width, height);
    engine::Input::SetScreenSize(width, height);
    renderer.SetTarget(width, height);
}

void KeepStats(const Renderer& renderer, int width, int height) {
    const FrameStats& s = renderer.lastFrame();
    lastStats = {s.drawCalls, s.uiDrawCalls, s.instances, s.culled,      s.particles,
                 s.triangles, width,         height,      s.clearedAhead};
}

}  // namespace

namespace {
bool videoKeptForWindow = false;  // DisplayAvailable left SDL's video started for RunWindow
}  // namespace

bool DisplayAvailable(std::string* why, bool keepForWindow) {
    // Without a reachable display SDL falls back to its offscreen or dummy driver, which reports a screen
    // but shows nothing: only a real display counts.
    const auto shown = [why](const char* driver) {
        const std::string name = driver ? driver : "";
        if (name != "offscreen" && name != "dummy") return true;
        if (why) *why = "SDL video runs on its " + name + " driver, which shows nothing";
        return false;
    };
    if (SDL_WasInit(SDL_INIT_VIDEO)) return shown(SDL_GetCurrentVideoDriver());
    // Drivers that find no display print their own lines (see muted_stderr.h); `why` says it in one.
    if (WithStderrMuted(
            [] { return WithQuickVideoStart([] { return SDL_InitSubSystem(SDL_INIT_VIDEO); }); }) != 0) {
        if (why) *why = std::string("SDL video cannot start: ") + SDL_GetError();
        return false;
    }
    const int displays = SDL_GetNumVideoDisplays();
    const bool real = shown(SDL_GetCurrentVideoDriver());
    if (keepForWindow && real && displays >= 1 && !videoKeptForWindow) {
        videoKeptForWindow = true;
        return true;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    if (!real) return false;
    if (displays < 1) {
        if (why) *why = "SDL video started but finds no screen";
        return false;
    }
    return true;
}

WindowFrameStats LastFrameStats() {
    return lastStats;
}

int RunWindow(engine::World& world, const WindowOptions& options, const std::function<bool()>& afterFrame) {
    if (options.width < 1 || options.height < 1 || options.width > 16384 || options.height > 16384)
        return Fail("window size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                    " is not in 1..16384");
    // Fingers are read as fingers: SDL must not also turn them into mouse events, nor the mouse into touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    WindowResources res;
    if (videoKeptForWindow)
        videoKeptForWindow = false;  // started by DisplayAvailable, handed over to this window
    else if (WithQuickVideoStart([] { return SDL_InitSubSystem(SDL_INIT_VIDEO); }) != 0)
        return Fail(std::string("SDL video cannot start: ") + SDL_GetError());
    res.video = true;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);  // no multisampling: screenshots stay exact

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    res.window = SDL_CreateWindow("Racing", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, flags);
    if (!res.window) return Fail(std::string("cannot open the window: ") + SDL_GetError());
    res.context = SDL_GL_CreateContext(res.window);
    if (!res.context) return Fail(std::string("cannot get an OpenGL 3.3 core context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(res.window, res.context);
    KeepGlDriverLoaded();

    glewExperimental = GL_TRUE;
    const GLenum glew = glewInit();
    // Under EGL or Wayland GLEW reports "no GLX display" (4) although every function it needs has loaded.
    if (glew != GLEW_OK && glew != GLEW_ERROR_NO_GLX_DISPLAY)
        return Fail(std::string("cannot load OpenGL functions: ") +
                    reinterpret_cast<const char*>(glewGetErrorString(glew)));
    while (glGetError() != GL_NO_ERROR) {
    }  // glewInit on a core context leaves a harmless error behind
    if (!glDrawElementsInstanced || !glVertexAttribDivisor || !glGenVertexArrays)
        return Fail("the OpenGL driver lacks instanced drawing (OpenGL 3.3 is needed)");
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);  // a driver that cannot sync just runs free

    int code = 0;
    {
        Renderer renderer(world, std::make_unique<gl::UiPainter>(kInterfaceFont));
        std::string why;
        if (!renderer.Init(&why)) return Fail(why);
        renderer.AllowClearAhead(options.clearAhead);
        InputTranslator input;
        GameControllers controllers;
        int width = 0, height = 0;
        SetSizes(res.window, input, renderer, width, height);
        const bool fixedStep = options.frames > 0;
        // With a frame count, one step of kFixedStep and one drawn frame each (the screenshots' and the
        // scripts' runs). Otherwise the world still steps kFixedStep at a time, as headless, as many steps
        // as the real time since the last shown frame holds, and each shown frame is drawn once, after
        // its steps, blended between the last two (engine/render/pose_blend.h): so a race is the same
        // race whatever the display's rate, and its motion follows the frame time.
        engine::PoseBlend blend;
        engine::FixedStepClock clock(kFixedStep);
        if (fixedStep)
            world.AddSystem(engine::Phase::Draw, &renderer);
        else
            engine::UsePoseBlend(&blend);
        const Uint64 frequency = SDL_GetPerformanceFrequency();
        Uint64 previous = SDL_GetPerformanceCounter();
        int frame = 0;
        bool captured = false, open = true;
        bool focused = true;  // the game is told of changes only
        // SDL's events reach the game's input before every step, so that an event pushed during one step is
        // seen in the next whether or not the same shown frame runs it.
        auto poll = [&] {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_QUIT ||
                    (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
                    open = false;
                } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                    const bool full = (SDL_GetWindowFlags(res.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                    SDL_SetWindowFullscreen(res.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                }
                if (!options.followFocus && e.type == SDL_WINDOWEVENT &&
                    (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                     e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                     e.window.event == SDL_WINDOWEVENT_MINIMIZED))
                    continue;
                controllers.Handle(e);
                input.Feed(e);
                if (e.type == SDL_WINDOWEVENT) {
                    // A minimised window has lost the player's attention even where the focus stays with it.
                    const Uint8 w = e.window.event;
                    const bool lost = w == SDL_WINDOWEVENT_FOCUS_LOST || w == SDL_WINDOWEVENT_MINIMIZED;
                    if ((lost || w == SDL_WINDOWEVENT_FOCUS_GAINED) && focused == lost) {
                        focused = !lost;
                        engine::Application::focusChanged.Raise(focused);
                    }
                }
            }
        };
        while (open) {
            poll();
            if (!open) break;
            SetSizes(res.window, input, renderer, width, height);
            input.RepeatHeldDirections(SDL_GetTicks());
            const Uint64 now = SDL_GetPerformanceCounter();
            const float realStep =
                frame == 0 ? kFixedStep : static_cast<float>(now - previous) / static_cast<float>(frequency);
            previous = now;
            int steps = 1;
            if (!fixedStep && frame > 0) {
                steps = clock.Advance(realStep);
                engine::SetShownFrameTime(realStep);
            }
            bool stopped = false;
            for (int step = 0; step < steps && !stopped && open; ++step) {
                if (step > 0) poll();
                if (!open) break;
                // Input waits for a step: a frame drawn without one keeps its presses for the next.
                engine::Input::BeginFrame();
                if (!fixedStep) blend.Capture(world);
                world.Frame(kFixedStep);
                // The caller's work is per step too: scripted taps and records count steps.
                if (!fixedStep && afterFrame && !afterFrame()) stopped = true;
            }
            if (!fixedStep) {
                blend.SetAlpha(clock.alpha());
                renderer.DrawFrame();
            }
            KeepStats(renderer, width, height);
            ++frame;
            const bool last = fixedStep && frame >= options.frames;
            if (last && !options.screenshotPath.empty()) {
                glFinish();
                const Image image = ReadBackBuffer(width, height);
                if (!WritePng(image, options.screenshotPath, &why)) code = Fail(why);
                captured = true;
            }
            SDL_GL_SwapWindow(res.window);
            if (stopped || (fixedStep && afterFrame && !afterFrame())) break;
            if (engine::Application::QuitRequested()) {
                engine::Application::ClearQuitRequest();
                break;
            }
            if (last) break;
            renderer.ClearAhead();
        }
        if (!captured && !options.screenshotPath.empty()) {
            // The loop ended early (window closed, or afterFrame said stop): draw the world as it stands.
            renderer.DrawFrame();
            glFinish();
            const Image image = ReadBackBuffer(width, height);
            if (!WritePng(image, options.screenshotPath, &why)) code = Fail(why);
        }
        if (fixedStep) world.RemoveSystem(&renderer);
        engine::UsePoseBlend(nullptr);
        engine::SetShownFrameTime(0);
    }
    return code;
}

}  // namespace platform::sdl
