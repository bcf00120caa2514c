#include "platform/web/web_page.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <array>
#include <vector>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/application.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/pose_blend.h"
#include "engine/time/fixed_step.h"
#include "engine/ui/controls.h"
#include "platform/gl/gl.h"
#include "platform/gl/gl_renderer.h"
#include "platform/gl/ui_painter.h"
#include "platform/web/web_gamepad.h"

namespace platform::web {
namespace {

constexpr const char* kCanvas = "#canvas";
// The interface font, cut to Latin-1 and packed with the page (pack_data.py).
constexpr const char* kInterfaceFont = "/data/fonts/interface.ttf";

constexpr float kStep = 1.0f / kStepsPerSecond;  // seconds of one simulation step

struct Page {
    engine::World* world = nullptr;
    std::unique_ptr<gl::Renderer> renderer;
    double cssWidth = 1, cssHeight = 1, ratio = 1;  // the canvas' size in CSS pixels, device pixels per one
    int width = 1, height = 1;                      // drawing buffer, device pixels
    double previous = 0;                            // the browser's time of the last frame, ms
    bool focused = true, visible = true, attentive = true;
    long frames = 0;
    std::function<std::string()> gameState;
    std::function<void()> afterStep;
    std::string lastState;
    // The work of the last frames (the world's update and its draw calls), ms, for the page's benchmark.
    std::array<float, 600> work{};
    long workCount = 0;
    // The world steps kStep at a time, as many steps as the browser's frame time holds, and each frame is
    // drawn once, blended between its last two steps (engine/render/pose_blend.h), as in the window: so
    // a race is the same race at 30, 60 or 120 frames a second, and its motion follows the frame time.
    engine::FixedStepClock clock{kStep};
    engine::PoseBlend blend;
    // The last frames as drawn, for the page's readers: the browser's frame time (ms), the steps run and
    // where the main camera was drawn.
    struct Drawn {
        double ms = 0;
        int steps = 0;
        engine::Vec3 camera{0};
    };
    std::array<Drawn, 600> drawn{};
    long drawnCount = 0;
    int touchId = -1;     // the finger that acts as the pointer
    bool resized = true;  // the window has changed size since the canvas was last fitted
    // Resolution: the step of kScaleSteps in use, and the frame intervals being judged for the next one.
    size_t scaleStep = 0;
    double judgedMs = 0, shortestMs = 1e9;
    int judgedFrames = 0;
};
Page page;

// The drawing buffer's pixels per CSS pixel are the device's ratio up to kMostPixelRatio (a third device
// pixel per CSS pixel fills more than twice the pixels of two, for a sharpness few eyes see on a phone),
// times a resolution scale that goes down one step whenever the frames of a judged stretch run long. It never
// comes back up, so that the picture does not swing between two sizes.
constexpr double kMostPixelRatio = 2;
constexpr double kScaleSteps[] = {1.0, 0.85, 0.7, 0.6, 0.5};
constexpr int kJudgedFrames = 60;  // frames in one stretch
constexpr double kLongFrameMs =
    18.5;                            // a stretch whose mean interval is longer holds under 54 frames a second
constexpr long kSettleFrames = 120;  // the first frames (loading, shader compiles) are not judged
constexpr double kMissedBeat = 1.1;  // a mean interval this much over the display's has missed frames

// Sizes the canvas to the page, within the game's range of shapes, at the device's pixel ratio.
void FitCanvas() {
    const double w = std::max(1, EM_ASM_INT({ return window.innerWidth; }));
    const double h = std::max(1, EM_ASM_INT({ return window.innerHeight; }));
    double cw = w, ch = h;
    if (cw / ch > kWidestAspect) cw = ch * kWidestAspect;
    if (cw / ch < kTallestAspect) ch = cw / kTallestAspect;
    const double ratio =
        std::min(emscripten_get_device_pixel_ratio(), kMostPixelRatio) * kScaleSteps[page.scaleStep];
    const int pw = std::max(1, static_cast<int>(std::lround(cw * ratio)));
    const int ph = std::max(1, static_cast<int>(std::lround(ch * ratio)));
    if (pw == page.width && ph == page.height && cw == page.cssWidth && ch == page.cssHeight) return;
    page.cssWidth = cw;
    page.cssHeight = ch;
    page.ratio = ratio;
    page.width = pw;
    page.height = ph;
    emscripten_set_canvas_element_size(kCanvas, pw, ph);
    emscripten_set_element_css_size(kCanvas, cw, ch);
    engine::Input::SetScreenSize(pw, ph);
    page.renderer->SetTarget(pw, ph);
}

// A position in the canvas' CSS pixels to the engine's pixels, y from the bottom.
engine::Vec2 ToScreen(double x, double y) {
    const double sx = page.width / page.cssWidth, sy = page.height / page.cssHeight;
    return engine::Vec2(static_cast<float>(x * sx), static_cast<float>((page.cssHeight - y) * sy));
}

void SetAttention() {
    const bool attentive = page.focused && page.visible;
    if (attentive == page.attentive) return;
    page.attentive = attentive;
    if (!attentive) {  // nothing stays held while the player is away
        ReleaseGamepads();
        engine::Input::Reset();
    }
    engine::Application::focusChanged.Raise(attentive);
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const engine::Vec2 at = ToScreen(t.targetX, t.targetY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART && page.touchId < 0) {
            page.touchId = t.identifier;
            engine::Input::PointerMoved(at);
            engine::Input::PointerPressed(at);
            engine::Input::NoteDevice(engine::Input::Device::Touch);
        } else if (t.identifier == page.touchId) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                engine::Input::PointerMoved(at);
            } else {
                engine::Input::PointerReleased(at);
                page.touchId = -1;
            }
        }
    }
    return EM_TRUE;  // no scrolling, zooming, nor the mouse events a browser makes up after a touch
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const engine::Vec2 at = ToScreen(e->targetX, e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN)
        engine::Input::PointerPressed(at);
    else if (type == EMSCRIPTEN_EVENT_MOUSEUP)
        engine::Input::PointerReleased(at);
    else
        engine::Input::PointerMoved(at);
    return EM_TRUE;
}

std::optional<engine::Key> KeyOf(const char* code) {
    static const std::pair<const char*, engine::Key> keys[] = {
        {"ArrowLeft", engine::Key::Left},
        {"ArrowRight", engine::Key::Right},
        {"ArrowUp", engine::Key::Up},
        {"ArrowDown", engine::Key::Down},
        {"KeyA", engine::Key::A},
        {"KeyD", engine::Key::D},
        {"Space", engine::Key::Space},
        {"Escape", engine::Key::Escape},
        {"Enter", engine::Key::Enter},
        {"NumpadEnter", engine::Key::Enter},
        {"Tab", engine::Key::Tab},
        {"ShiftLeft", engine::Key::Shift},
        {"ShiftRight", engine::Key::Shift},
        {"KeyP", engine::Key::P},
        {"KeyM", engine::Key::M},
        {"F3", engine::Key::F3},
        {"Backspace", engine::Key::Backspace},
    };
    for (const auto& [name, key] : keys)
        if (std::strcmp(code, name) == 0) return key;
    return std::nullopt;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    const std::optional<engine::Key> key = KeyOf(e->code);
    if (!key) return EM_FALSE;  // the browser's own keys (reload, zoom) keep working
    if (type == EMSCRIPTEN_EVENT_KEYDOWN)
        e->repeat ? engine::Input::KeyRepeated(*key) : engine::Input::KeyPressed(*key);
    else
        engine::Input::KeyReleased(*key);
    return EM_TRUE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void*) {
    page.focused = type == EMSCRIPTEN_EVENT_FOCUS;
    SetAttention();
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    page.visible = !e->hidden;
    SetAttention();
    return EM_FALSE;
}

// One line whenever the game's state or the page's attention changes, for the page's readers (a player's
// console, the browser test).
void LogState() {
    std::string state = "state " + page.gameState();
    state += page.attentive ? " attentive=1" : " attentive=0";
    if (state == page.lastState) return;
    page.lastState = state;
    std::printf("%s frame=%ld t=%.0f\n", state.c_str(), page.frames, emscripten_get_now());
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
    page.resized = true;
    return EM_FALSE;
}

// Frames between looks at the window's size and pixel ratio when no resize event came: a page moved to a
// screen of another pixel ratio is not always told. (Reading the size every frame costs the browser a
// look at its layout.)
constexpr long kFitEvery = 30;

// Counts one frame interval (ms) into the stretch being judged, and lowers the resolution a step when the
// stretch ran long.
void JudgeFrame(double intervalMs) {
    // A stall far beyond any frame (a hidden tab, a debugger) says nothing of the drawing's cost.
    if (intervalMs > 250) return;
    page.judgedMs += intervalMs;
    page.shortestMs = std::min(page.shortestMs, std::max(intervalMs, 4.0));
    if (++page.judgedFrames < kJudgedFrames) return;
    const double mean = page.judgedMs / page.judgedFrames;
    // A display that shows fewer frames a second (30 Hz) is not the drawing running long: a stretch is long
    // when its frames also come well apart from the shortest interval in it, the display's own.
    const double shortest = page.shortestMs;
    page.judgedMs = 0;
    page.judgedFrames = 0;
    page.shortestMs = 1e9;
    if (mean <= std::max(kLongFrameMs, shortest * kMissedBeat) ||
        page.scaleStep + 1 >= std::size(kScaleSteps))
        return;
    ++page.scaleStep;
    page.resized = true;
    std::printf("[info] web: frames took %.1f ms: resolution scale %.2f\n", mean,
                kScaleSteps[page.scaleStep]);
}

// One frame of the browser's, `nowMs` being the time its frame callback gives (the time the frame is shown
// for, on the display's own beat, rather than whenever the callback happened to run).
EM_BOOL Frame(double nowMs, void*) {
    const double started = emscripten_get_now();
    if (page.resized || page.frames % kFitEvery == 0) {
        page.resized = false;
        FitCanvas();
    }
    const double interval = nowMs - page.previous;
    int steps = 1;
    if (page.frames > 0) {
        steps = page.clock.Advance(static_cast<float>(interval / 1000.0));
        engine::SetShownFrameTime(static_cast<float>(interval / 1000.0));
        if (page.frames > kSettleFrames && page.visible && page.attentive) JudgeFrame(interval);
    }
    page.previous = nowMs;
    for (int step = 0; step < steps; ++step) {
        // Input waits for a step: a frame drawn without one keeps its presses for the next.
        PollGamepads();  // before the step takes in what came since the last one
        engine::Input::BeginFrame();
        page.blend.Capture(*page.world);
        page.world->Frame(kStep);
        if (page.afterStep) page.afterStep();
    }
    page.blend.SetAlpha(page.clock.alpha());
    page.renderer->DrawFrame();
    Page::Drawn& d =
        page.drawn[static_cast<size_t>(page.drawnCount++ % static_cast<long>(page.drawn.size()))];
    d = {nowMs, steps, engine::Vec3(0)};
    if (engine::Camera* camera = engine::Camera::main()) {
        engine::Quat rotation = camera->transform().rotation();
        d.camera = camera->transform().position();
        page.blend.CameraPose(camera, d.camera, rotation);
    }
    page.work[static_cast<size_t>(page.workCount++ % static_cast<long>(page.work.size()))] =
        static_cast<float>(emscripten_get_now() - started);
    ++page.frames;
    LogState();
    return EM_TRUE;
}

}  // namespace

int RunPage(engine::World& world, std::function<std::string()> gameState, std::function<void()> afterStep) {
    page.world = &world;
    page.gameState = std::move(gameState);
    page.afterStep = std::move(afterStep);
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attrs);
    if (context <= 0) {
        EM_ASM({
            if (Module.racingNoWebGL) Module.racingNoWebGL();
        });
        engine::log::Error("Page", "this browser has no WebGL2, which the game needs");
        return 1;
    }
    emscripten_webgl_make_context_current(context);

    page.renderer = std::make_unique<gl::Renderer>(world, std::make_unique<gl::UiPainter>(kInterfaceFont));
    std::string why;
    if (!page.renderer->Init(&why)) {
        engine::log::Error("Page", why);
        return 1;
    }
    page.width = page.height = 0;
    FitCanvas();
    engine::UsePoseBlend(&page.blend);

    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnFocus);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnFocus);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnResize);
    engine::Application::SetNetworkQuery(&engine::Application::MachineHasNetwork);
    // On a touch screen the texts that name the controls name touch from the first screen on, before the
    // player's first tap (a key or a gamepad's button pressed later names those instead).
    if (EM_ASM_INT({ return window.matchMedia && window.matchMedia('(pointer: coarse)').matches ? 1 : 0; }))
        engine::Input::NoteDevice(engine::Input::Device::Touch);

    // On the browser's animation frames, for as long as the page is open; the world and the content outlive
    // this return (the runtime stays: nothing exits it).
    emscripten_request_animation_frame_loop(Frame, nullptr);
    return 0;
}

}  // namespace platform::web

// For the page's script and tests: the centre of the shown button called `name`, in the canvas' CSS pixels
// from its top-left corner, as "x y", or "" when no such button shows.
extern "C" EMSCRIPTEN_KEEPALIVE const char* racing_button_centre(const char* name) {
    static std::string out;
    out.clear();
    using platform::web::page;
    for (engine::ui::Button* b : page.world->FindObjectsOfType<engine::ui::Button>()) {
        if (b->gameObject().name() != name || !b->IsVisible() || !b->interactable) continue;
        const engine::Vec2 c = b->screenRect().centre();
        const double x = c.x * page.cssWidth / page.width;
        const double y = page.cssHeight - c.y * page.cssHeight / page.height;
        out = std::to_string(x) + " " + std::to_string(y);
        break;
    }
    return out.c_str();
}

// The work of the last frames (up to 600) as "count p50 p95 p99 max" in ms, and then forgets them, so a
// benchmark can measure a stretch of racing on its own.
extern "C" EMSCRIPTEN_KEEPALIVE const char* racing_frame_work() {
    using platform::web::page;
    static std::string out;
    const size_t n = static_cast<size_t>(std::min<long>(page.workCount, static_cast<long>(page.work.size())));
    std::vector<float> ms(page.work.begin(), page.work.begin() + static_cast<std::ptrdiff_t>(n));
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) {
        return n ? ms[std::min(n - 1, static_cast<size_t>(q * static_cast<double>(n)))] : 0.0f;
    };
    char text[128];
    std::snprintf(text, sizeof text, "%zu %.3f %.3f %.3f %.3f", n, at(0.5), at(0.95), at(0.99),
                  n ? ms.back() : 0.0f);
    out = text;
    page.workCount = 0;
    return out.c_str();
}

// The frames drawn since the last call (up to 600), as JSON: [[browser frame time ms, steps run, the main
// camera's drawn x, y, z], ...], then forgets them; for a reader that judges the motion's smoothness.
extern "C" EMSCRIPTEN_KEEPALIVE const char* racing_frame_trace() {
    using platform::web::page;
    static std::string out;
    const long n = std::min<long>(page.drawnCount, static_cast<long>(page.drawn.size()));
    out = "[";
    char item[160];
    for (long i = page.drawnCount - n; i < page.drawnCount; ++i) {
        const auto& d = page.drawn[static_cast<size_t>(i % static_cast<long>(page.drawn.size()))];
        std::snprintf(item, sizeof item, "%s[%.3f,%d,%.4f,%.4f,%.4f]", out.size() > 1 ? "," : "", d.ms,
                      d.steps, static_cast<double>(d.camera.x), static_cast<double>(d.camera.y),
                      static_cast<double>(d.camera.z));
        out += item;
    }
    out += "]";
    page.drawnCount = 0;
    return out.c_str();
}

// For the page's tests: the text of the shown label under the shown object called `name` (its own label or
// its first shown child's), or "" when none shows.
extern "C" EMSCRIPTEN_KEEPALIVE const char* racing_shown_text(const char* name) {
    using platform::web::page;
    static std::string out;
    out.clear();
    for (engine::ui::Label* l : page.world->FindObjectsOfType<engine::ui::Label>()) {
        const engine::GameObject& o = l->gameObject();
        const engine::Transform* parent = o.transform().parent();
        if (o.name() == name || (parent && parent->gameObject().name() == name)) {
            out = l->text;
            break;
        }
    }
    return out.c_str();
}
