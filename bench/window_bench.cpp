// The window backend on a race-like scene at 1280 x 720: a closed road of 3,000 smooth points drawn as
// ribbons (asphalt, lane lines, kerbs, verges in six road parts), 50 road objects, the track's ground, light
// and fog, the game's first car with its exhaust and the race display; the game's race camera rig follows
// the car round the road.
//
//   BM_RaceFrames          frame times (p50/p95/p99 ms, after 60 warm-up frames), draw calls and triangles a
//                          frame, heap allocations a frame by our code (global operator new) once warm, and
//                          CPU time a frame over all threads (the software rasteriser's included)
//   BM_TrackRace/N         the game itself racing on track N (0 coast, 1 hills, 2 canyon) with the autoplay
//                          driver, seed 4, from the race start on, the road objects and the decorations in
//                          view: draw calls a frame (mean and most, the interface's among them), instances
//                          and frame times
//   BM_MenuFrames/N        the game's own menu screens (0 main menu, 1 garage, 2 track choice) with their 3D
//                          preview: frame times and draw calls, to hold against the race frames
//   BM_ClearAndPresent     the same window with nothing to draw: this host's floor for any frame (clearing
//                          and showing 1280 x 720 pixels), to read the figures above against
//   BM_BareClearAndSwap    a bare SDL + OpenGL 3.3 window, no engine at all, that only clears colour and
//   depth
//                          and swaps, timed the same way: what the race frames are held against (within 2x)
//   BM_StartToFirstFrame   a fresh process of this program (started with --first-frame) from its start to
//                          its first frame on screen, and that process's peak resident memory over 300 frames
//   BM_BareStartToFirstFrame  the same for the bare SDL + OpenGL window (--bare-first-frame): the floor for
//                          start-up time and memory, which the game's figures are read against
//   BM_GameStartToFirstFrame  the same for the game's own start as racing-window makes it
//   (--game-first-frame):
//                          levels read while the display opens, the settings store, the audio device, the
//                          content, and the loading screen as the first frame
//
// Run under a display with two rasteriser threads, as CI does:
//   LP_NUM_THREADS=2 xvfb-run -a -s '-screen 0 1280x720x24' build/bench/window_bench
// Goals: p95 <= 12 ms, p99 <= 16.7 ms, <= 100 draw calls, first frame < 400 ms, peak RSS < 150 MB.
//
// Frame times on a shared machine swing with its load. For a figure that does not, count the instructions
// of the measured race frames (rasteriser threads included) under callgrind; the warm-up frames are left
// out, and WINDOW_BENCH_FRAMES shortens the run (a frame takes about a second there):
//   WINDOW_BENCH_FRAMES=240 LP_NUM_THREADS=2 xvfb-run -a -s '-screen 0 1280x720x24' valgrind --tool=callgrind
//       --smc-check=all-non-file --callgrind-out-file=race.cg build/bench/window_bench
//       --benchmark_filter=BM_RaceFrames
// then divide the "summary" line of race.cg.1 (the dump named "race frames") by the frame count.
// WINDOW_BENCH_HIDE=Asphalt,GroundSector,... switches named parts of the scene off, to see what each costs.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#ifdef RACING_HAS_WINDOW
#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/boot.h"
#include "content/car_templates.h"
#include "content/run/race_session.h"
#include "content/scenes.h"
#include "content/visuals/visuals.h"
#include "engine/audio/audio_backend.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/controls.h"
#include "platform/gl/gl.h"
#include "platform/headless/silent_audio.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/window.h"
#include "racing/camera/camera_controller_follower.h"
#include "racing/camera/camera_rig.h"
#include "racing/track/level_data.h"
#include "racing/ui/game_ui.h"

extern char** environ;

namespace {

constexpr int kSmoothPoints = 3000;
constexpr int kRoadParts = 6;
constexpr float kLaneWidth = 4.5f;
constexpr int kWarmUpFrames = 30;
// The race frames' warm-up is longer: the race camera rig flies in from far off, and on the view of the road
// that it then meets the software rasteriser still compiles a shader variant of its own at frame 46 (some
// 4,300 allocations in the driver's compiler), which is no part of a warm frame.
constexpr int kRaceWarmUpFrames = 60;

// A winding closed road: two sine waves on a big circle, rising and falling, with lanes on its level.
std::shared_ptr<Racing::LevelData> WindingRoad() {
    auto d = std::make_shared<Racing::LevelData>();
    d->name = "bench";
    d->laneWidth = kLaneWidth;
    std::vector<engine::Vec3> centre(kSmoothPoints);
    for (int i = 0; i < kSmoothPoints; ++i) {
        const float t = 6.2831853f * static_cast<float>(i) / kSmoothPoints;
        const float r = 2300 + 180 * std::sin(7 * t);
        centre[static_cast<size_t>(i)] = {r * std::sin(t), 12 * std::sin(3 * t), r * std::cos(t)};
    }
    for (int i = 0; i < kSmoothPoints; ++i) {
        const engine::Vec3 c = centre[static_cast<size_t>(i)];
        const engine::Vec3 ahead = centre[static_cast<size_t>((i + 1) % kSmoothPoints)] - c;
        const engine::Vec3 right = engine::Normalized(glm::cross(engine::kUp, ahead));
        const engine::Vec3 up = engine::Normalized(glm::cross(ahead, right));
        d->checkpointsLeftSmooth.push_back({c + right * kLaneWidth, up});  // lane 0: the driver's right
        d->checkpointsCenterSmooth.push_back({c, up});
        d->checkpointsRightSmooth.push_back({c - right * kLaneWidth, up});
    }
    const char* names[kRoadParts] = {"A", "B", "C", "D", "E", "F"};
    for (int k = 0; k < kRoadParts; ++k)
        d->roadParts.push_back(
            {names[k], 0, k * kSmoothPoints / kRoadParts, (k + 1) * kSmoothPoints / kRoadParts});
    return d;
}

// Moves the mover along the centre lane at race speed, with the car on it.
class Drive : public engine::ComponentOf<Drive> {
  public:
    std::shared_ptr<const Racing::LevelData> road;
    float speed = 70;  // world units per second
    void Update() override {
        const auto& lane = road->checkpointsCenterSmooth;
        travelled_ += speed * engine::Time::deltaTime();
        while (true) {
            const engine::Vec3 a = lane[static_cast<size_t>(at_)].position;
            const engine::Vec3 b = lane[static_cast<size_t>((at_ + 1) % kSmoothPoints)].position;
            const float step = glm::distance(a, b);
            if (travelled_ < step) {
                transform().SetPositionAndRotation(glm::mix(a, b, travelled_ / step),
                                                   engine::LookRotation(b - a));
                return;
            }
            travelled_ -= step;
            at_ = (at_ + 1) % kSmoothPoints;
        }
    }

  private:
    int at_ = 0;
    float travelled_ = 0;
};

struct RaceScene {
    engine::ui::Label* timer = nullptr;
};

RaceScene BuildRaceScene(engine::World& world) {
    const auto road = WindingRoad();
    content::TrackLook look;
    engine::GameObject& level = world.CreateObject("Level");
    for (const auto& part : road->roadParts) {
        engine::GameObject& o = world.CreateObject("RoadPart_" + part.name);
        o.transform().SetParent(&level.transform(), false);
    }
    content::visuals::DecorateLevelTemplate(level, *road, look);
    content::visuals::BuildTrackEnvironment(world, engine::SceneManager::GetActiveScene().handle, look);

    // Fifty road objects on the lanes ahead, of three kinds that share their meshes and materials, with
    // plainer meshes for far off as the game's own have.
    const engine::MeshPtr kinds[3] = {engine::meshes::Share(engine::meshes::Box({1.6f, 1.6f, 1.6f})),
                                      engine::meshes::Share(engine::meshes::Cylinder(0.7f, 2, 16)),
                                      engine::meshes::Share(engine::meshes::Sphere(0.8f, 16, 8))};
    const engine::MeshPtr distantKinds[3] = {nullptr,
                                             engine::meshes::Share(engine::meshes::Cylinder(0.7f, 2, 8)),
                                             engine::meshes::Share(engine::meshes::Sphere(0.8f, 8, 5))};
    const engine::MaterialPtr paints[3] = {engine::MakeMaterial("Obstacle", {0.9f, 0.2f, 0.1f, 1}),
                                           engine::MakeMaterial("Bonus", {1, 0.85f, 0.1f, 1}),
                                           engine::MakeMaterial("Heart", {0.95f, 0.2f, 0.5f, 1})};
    const Racing::Lane* lanes[3] = {&road->checkpointsLeftSmooth, &road->checkpointsCenterSmooth,
                                    &road->checkpointsRightSmooth};
    for (int i = 0; i < 50; ++i) {
        const auto& cp = (*lanes[i % 3])[static_cast<size_t>(12 + i * 4)];
        engine::GameObject& o = world.CreateObject("RoadObject");
        o.transform().SetPosition(cp.position + cp.normal * 1.0f);
        auto& renderer = o.AddComponent<engine::MeshRenderer>(kinds[i % 3], paints[(i / 3) % 3]);
        renderer.distantMesh = distantKinds[i % 3];
        renderer.distantBeyond = 40;
    }

    // The game's first car on the mover, with its own exhaust, and the game's race camera rig following
    // it, both set up as the race controller sets them up at a race start.
    engine::GameObject& mover = world.CreateObject("CarMoverCenter");
    mover.AddComponent<Drive>().road = road;
    engine::GameObject& rig = Racing::Camera::AddRaceCameraRig(world);
    const std::vector<engine::Ref<engine::GameObject>> cars = content::MakeCarTemplates(world);
    engine::GameObject& car = world.Instantiate(*cars.front());
    car.transform().SetParent(&mover.transform(), false);
    rig.GetComponent<Racing::Camera::CameraControllerFollower>()->SetTarget(car.transform());

    // The race display: countdown, lives, points, a nitro button, a pause button.
    engine::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    auto control = [&](const char* name) -> engine::GameObject& {
        engine::GameObject& o = world.CreateObject(name);
        o.transform().SetParent(&canvas.transform(), false);
        return o;
    };
    RaceScene scene;
    scene.timer = &control("Timer").AddComponent<engine::ui::Label>();
    scene.timer->PlaceAt({0.5f, 1}, {300, 60}, {0, -10});
    scene.timer->fontSize = 48;
    auto& lives = control("Lives").AddComponent<engine::ui::Label>();
    lives.PlaceAt({0, 1}, {260, 50}, {20, -10});
    lives.alignment = engine::ui::TextAlignment::MiddleLeft;
    lives.text = "Lifes: 3";
    auto& points = control("Points").AddComponent<engine::ui::Label>();
    points.PlaceAt({1, 1}, {200, 50}, {-20, -10});
    points.alignment = engine::ui::TextAlignment::MiddleRight;
    points.text = "12";
    control("Nitro").AddComponent<engine::ui::Button>().PlaceAt({1, 0}, {140, 140}, {-30, 30});
    auto& pause = control("Pause").AddComponent<engine::ui::Button>();
    pause.PlaceAt({0, 0}, {90, 90}, {30, 30});
    pause.color = {1, 1, 1, 0.4f};
    return scene;
}

// Switches off every drawn object whose name is in `names` (comma-separated), to see what each part of the
// scene costs: WINDOW_BENCH_HIDE=GroundSector,Verges (meshes), Gas (the exhaust), Canvas (the display).
void HideNamed(engine::World& world, const std::string& names) {
    const std::string list = "," + names + ",";
    auto hide = [&](engine::GameObject& o) {
        if (list.find("," + o.name() + ",") != std::string::npos) o.SetActive(false);
    };
    for (engine::MeshRenderer* r : world.FindObjectsOfType<engine::MeshRenderer>())
        hide(r->gameObject());
    for (engine::ParticleSystem* p : world.FindObjectsOfType<engine::ParticleSystem>())
        hide(p->gameObject());
    for (engine::ui::Canvas* c : world.FindObjectsOfType<engine::ui::Canvas>())
        hide(c->gameObject());
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto at = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
    return v[std::min(at, v.size() - 1)];
}

bool CanShow(benchmark::State& state) {
    std::string why;
    if (platform::sdl::DisplayAvailable(&why)) return true;
    state.SkipWithError(("no display: " + why).c_str());
    return false;
}

void BM_RaceFrames(benchmark::State& state) {
    if (!CanShow(state)) return;
    int frames = static_cast<int>(state.range(0));
    if (const char* asked = std::getenv("WINDOW_BENCH_FRAMES")) {
        char* end = nullptr;
        const long n = std::strtol(asked, &end, 10);
        if (end == asked || *end != '\0' || n < 1 || n > 1000000) {
            state.SkipWithError("WINDOW_BENCH_FRAMES must be a whole number of frames from 1 to 1000000");
            return;
        }
        frames = static_cast<int>(n);
    }
    for (auto _ : state) {
        engine::World world;
        RaceScene scene = BuildRaceScene(world);
        if (const char* hide = std::getenv("WINDOW_BENCH_HIDE")) HideNamed(world, hide);
        std::vector<double> ms;
        ms.reserve(static_cast<size_t>(frames));
        long drawCalls = 0, maxDrawCalls = 0, triangles = 0, allocationsWarm = 0;
        int frame = 0;
        auto last = std::chrono::steady_clock::now();
        platform::sdl::WindowOptions o;
        o.followFocus = false;  // other windows on the test display take the focus
        o.vsync = false;
        o.frames =
            frames + kRaceWarmUpFrames;  // a fixed step: the camera takes the same path however fast it runs
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        const int code = platform::sdl::RunWindow(world, o, [&] {
            const auto now = std::chrono::steady_clock::now();
            ++frame;
            if (frame > kRaceWarmUpFrames) {
                ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
                const auto s = platform::sdl::LastFrameStats();
                drawCalls += s.drawCalls;
                maxDrawCalls = std::max<long>(maxDrawCalls, s.drawCalls);
                triangles += s.triangles;
            }
            if (frame == kRaceWarmUpFrames) {
                allocationsWarm = bench_support::allocations.load();
                CALLGRIND_ZERO_STATS;  // nothing outside callgrind
            }
            if (frame == frames + kRaceWarmUpFrames) CALLGRIND_DUMP_STATS_AT("race frames");
            scene.timer->text = frame % 120 < 60 ? "00:42" : "00:41";  // changes as the countdown does
            last = std::chrono::steady_clock::now();
            return frame < frames + kRaceWarmUpFrames;
        });
        const long allocations = bench_support::allocations.load() - allocationsWarm;
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        auto seconds = [](const timeval& t) {
            return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
        };
        const double cpu = seconds(after.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_utime) -
                           seconds(before.ru_stime);
        if (code != 0) {
            state.SkipWithError("the window did not run");
            return;
        }
        const auto n = static_cast<double>(ms.size());
        state.counters["p50_ms"] = Percentile(ms, 0.50);
        state.counters["p95_ms"] = Percentile(ms, 0.95);
        state.counters["p99_ms"] = Percentile(ms, 0.99);
        state.counters["draw_calls"] = static_cast<double>(drawCalls) / n;
        state.counters["max_draw_calls"] = static_cast<double>(maxDrawCalls);
        state.counters["triangles"] = static_cast<double>(triangles) / n;
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
        // All threads, the rasteriser's included: steadier than wall time on a shared machine.
        state.counters["cpu_ms_per_frame"] = cpu * 1000 / (n + kRaceWarmUpFrames);
    }
}

// The real race, as `racing --track N --car 0 --seed 4 --autoplay` plays it in the window, measured from
// the frame the race starts for 600 frames (ten seconds of racing).
void BM_TrackRace(benchmark::State& state) {
    if (!CanShow(state)) return;
    platform::headless::InstallSilentAudio();
    const auto store = engine::SettingsStore::InMemory();
    engine::settings::Use(store.get());
    constexpr int kRaceFrames = 600;
    for (auto _ : state) {
        engine::World world;
        const auto content = content::Boot(world, RACING_DATA_DIR);
        content::RaceOptions race;
        race.track = static_cast<int>(state.range(0));
        race.seed = 4;
        race.autoplay = true;
        content::RaceSession session(world, *content, race);
        std::vector<double> ms;
        long drawCalls = 0, maxDrawCalls = 0, uiDrawCalls = 0, instances = 0;
        int raced = 0;
        auto last = std::chrono::steady_clock::now();
        platform::sdl::WindowOptions o;
        o.followFocus = false;  // other windows on the test display take the focus
        o.vsync = false;
        o.frames = 60 * 60;  // a fixed step; the race starts well before this
        const int code = platform::sdl::RunWindow(world, o, [&] {
            const auto now = std::chrono::steady_clock::now();
            const bool racing = session.AfterFrame();
            if (session.game() && session.game()->isStarted) {
                if (raced > 0) ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
                const auto s = platform::sdl::LastFrameStats();
                drawCalls += s.drawCalls;
                maxDrawCalls = std::max<long>(maxDrawCalls, s.drawCalls);
                uiDrawCalls += s.uiDrawCalls;
                instances += s.instances;
                ++raced;
            }
            last = std::chrono::steady_clock::now();
            return racing && raced < kRaceFrames;
        });
        if (code != 0 || raced == 0) {
            state.SkipWithError("the race did not run in the window");
            break;
        }
        const auto n = static_cast<double>(raced);
        state.counters["draw_calls"] = static_cast<double>(drawCalls) / n;
        state.counters["max_draw_calls"] = static_cast<double>(maxDrawCalls);
        state.counters["ui_draw_calls"] = static_cast<double>(uiDrawCalls) / n;
        state.counters["instances"] = static_cast<double>(instances) / n;
        state.counters["p50_ms"] = Percentile(ms, 0.50);
        state.counters["p95_ms"] = Percentile(ms, 0.95);
    }
    engine::settings::Use(nullptr);
}

// Runs `world` in a window for 300 frames after the warm-up and returns their times in milliseconds;
// `onFrame` (if given) runs after each frame with its number, counted from 1.
std::vector<double> TimeWindowFrames(engine::World& world, const std::function<void(int)>& onFrame = {}) {
    std::vector<double> ms;
    int frame = 0;
    auto last = std::chrono::steady_clock::now();
    platform::sdl::WindowOptions o;
    o.followFocus = false;  // other windows on the test display take the focus
    o.vsync = false;
    o.frames = 300 + kWarmUpFrames;
    platform::sdl::RunWindow(world, o, [&] {
        const auto now = std::chrono::steady_clock::now();
        if (++frame > kWarmUpFrames)
            ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        if (onFrame) onFrame(frame);
        last = now;
        return true;
    });
    return ms;
}

// A menu screen of the game itself (0 main menu, 1 garage, 2 track choice): the real game scene with its
// panels and its 3D preview, in the same window, timed like the race frames.
void BM_MenuFrames(benchmark::State& state) {
    if (!CanShow(state)) return;
    platform::headless::InstallSilentAudio();
    const auto store = engine::SettingsStore::InMemory();
    engine::settings::Use(store.get());
    for (auto _ : state) {
        engine::World world;
        const auto content = content::Boot(world, RACING_DATA_DIR);
        engine::SceneManager::LoadSceneAsync(content::kGameSceneIndex);
        const std::vector<double> ms = TimeWindowFrames(world, [&](int frame) {
            Racing::UI::GameUI* ui = Racing::UI::GameUI::instance.get();
            if (frame != 2 || !ui) return;
            if (state.range(0) == 1) ui->OnGarage();
            if (state.range(0) == 2) ui->OnSelectTrack();
        });
        state.counters["p50_ms"] = Percentile(ms, 0.50);
        state.counters["p95_ms"] = Percentile(ms, 0.95);
        state.counters["p99_ms"] = Percentile(ms, 0.99);
        state.counters["draw_calls"] = platform::sdl::LastFrameStats().drawCalls;
    }
    engine::settings::Use(nullptr);
}

void BM_ClearAndPresent(benchmark::State& state) {
    if (!CanShow(state)) return;
    for (auto _ : state) {
        engine::World world;
        engine::GameObject& camera = world.CreateObject("Main Camera");
        camera.SetTag(engine::Camera::kMainCameraTag);
        camera.AddComponent<engine::Camera>();
        const std::vector<double> ms = TimeWindowFrames(world);
        state.counters["p50_ms"] = Percentile(ms, 0.50);
        state.counters["p95_ms"] = Percentile(ms, 0.95);
    }
}

// A bare SDL window with an OpenGL 3.3 core context and nothing of the game's: `frames` frames of a clear of
// colour and depth and a swap, without vsync; `onFrame` is called after each swap.
int RunBareWindow(int frames, const std::function<void(int)>& onFrame) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("Bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    for (int frame = 1; frame <= frames; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glClearColor(0.4f, 0.6f, 0.9f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        onFrame(frame);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
}

void BM_BareClearAndSwap(benchmark::State& state) {
    if (!CanShow(state)) return;
    for (auto _ : state) {
        std::vector<double> ms;
        auto last = std::chrono::steady_clock::now();
        RunBareWindow(300 + kWarmUpFrames, [&](int frame) {
            const auto now = std::chrono::steady_clock::now();
            if (frame > kWarmUpFrames)
                ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        });
        double sum = 0;
        for (double v : ms)
            sum += v;
        state.counters["mean_ms"] = ms.empty() ? 0 : sum / static_cast<double>(ms.size());
        state.counters["p50_ms"] = Percentile(ms, 0.50);
        state.counters["p95_ms"] = Percentile(ms, 0.95);
    }
}

// A child's own peak resident memory, said on stdout as its last line ("peak_kb N"). The parent cannot take
// it from wait4: a child started by posix_spawn shares the parent's memory until its exec, and Linux keeps
// that peak, the parent's, as the child's ru_maxrss.
int ReportPeakMemory(int code) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    long kb = 0;
    while (status && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    if (status) std::fclose(status);
    std::printf("peak_kb %ld\n", kb);
    std::fflush(stdout);
    return code;
}

int RunBareChild(int frames) {
    return ReportPeakMemory(RunBareWindow(frames, [](int frame) {
        if (frame != 1) return;
        std::fputs("frame\n", stdout);
        std::fflush(stdout);
    }));
}

// The child's side of BM_StartToFirstFrame: build the scene, say "frame" on stdout at the first frame shown,
// then keep running so that the parent sees its peak memory over a stretch of racing.
int RunChild(int frames) {
    engine::World world;
    BuildRaceScene(world);
    int frame = 0;
    platform::sdl::WindowOptions o;
    o.followFocus = false;  // other windows on the test display take the focus
    o.vsync = false;
    o.frames = frames;
    return ReportPeakMemory(platform::sdl::RunWindow(world, o, [&] {
        if (++frame == 1) {
            std::fputs("frame\n", stdout);
            std::fflush(stdout);
        }
        return true;
    }));
}

// The child's side of BM_GameStartToFirstFrame: the game's window start, step for step as its main makes it.
int RunGameChild(int frames) {
    content::PreloadLevels(content::DefaultGameDataDir());
    std::string why;
    if (!platform::sdl::DisplayAvailable(&why, /*keepForWindow=*/true)) return 1;
    char folder[] = "/tmp/racing-window-bench-XXXXXX";
    if (!::mkdtemp(folder)) return 1;
    const std::unique_ptr<engine::SettingsStore> store =
        engine::SettingsStore::Open(std::filesystem::path(folder) / "settings.db");
    engine::settings::Use(store.get());
    platform::sdl::InstallMixerAudio();
    int code = 0;
    {
        engine::World world;
        const std::unique_ptr<content::Content> content =
            content::Boot(world, content::DefaultGameDataDir(), folder);
        engine::SceneManager::LoadSceneAsync(content::kLoadingSceneIndex, engine::LoadSceneMode::Single);
        int frame = 0;
        platform::sdl::WindowOptions o;
        o.followFocus = false;
        o.vsync = false;
        o.frames = frames;
        code = platform::sdl::RunWindow(world, o, [&] {
            if (++frame == 1) {
                std::fputs("frame\n", stdout);
                std::fflush(stdout);
            }
            return true;
        });
    }
    engine::audio::ShutdownBackend();
    engine::settings::Use(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return ReportPeakMemory(code);
}

std::string self;

// Starts this program with `mode` and times it to the "frame" line; keeps the worst time and peak memory.
void TimeFirstFrame(benchmark::State& state, const char* mode) {
    if (!CanShow(state)) return;
    double firstMs = 0, rssMb = 0;
    for (auto _ : state) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::string a0 = self, a1 = mode, a2 = "300";
        char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
        const auto t0 = std::chrono::steady_clock::now();
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        if (spawned != 0) {
            close(pipeFds[0]);
            state.SkipWithError("cannot start the child");
            return;
        }
        char buffer[16] = {};
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer - 1);
        const auto t1 = std::chrono::steady_clock::now();
        std::string rest(buffer, got > 0 ? static_cast<size_t>(got) : 0);
        for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer - 1)) > 0;)
            rest.append(buffer, static_cast<size_t>(n));
        close(pipeFds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (got <= 0 || rest.rfind("frame", 0) != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the child showed no frame");
            return;
        }
        const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        state.SetIterationTime(ms / 1000);
        firstMs = std::max(firstMs, ms);
        if (const size_t at = rest.find("peak_kb "); at != std::string::npos)
            rssMb = std::max(rssMb, std::atof(rest.c_str() + at + 8) / 1024.0);
    }
    state.counters["first_frame_ms_max"] = firstMs;
    state.counters["peak_rss_mb"] = rssMb;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    TimeFirstFrame(state, "--first-frame");
}

void BM_BareStartToFirstFrame(benchmark::State& state) {
    TimeFirstFrame(state, "--bare-first-frame");
}

void BM_GameStartToFirstFrame(benchmark::State& state) {
    TimeFirstFrame(state, "--game-first-frame");
}

}  // namespace

BENCHMARK(BM_RaceFrames)->Arg(600)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackRace)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuFrames)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearAndPresent)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareClearAndSwap)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareStartToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameStartToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    self = argv[0];
    if (argc == 3 && std::strcmp(argv[1], "--first-frame") == 0) return RunChild(std::atoi(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--game-first-frame") == 0) return RunGameChild(std::atoi(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--bare-first-frame") == 0) return RunBareChild(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#else
// Built without the window backend: nothing to measure.
int main() {
    return 0;
}
#endif
