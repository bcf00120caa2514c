// The cost of a frame: a whole headless race frame, its heap allocations, and the loop's overhead per
// object. Run: build/bench/frame_bench
//
// BM_RaceFrame's allocs_per_frame counts every heap allocation of the race frames measured; decorations are
// placed and destroyed all along (decor_placed and decor_destroyed count them in those frames), so 0 means
// that cloning and destroying them reuses storage.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "alloc_counter.h"
#include "content/boot.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"
#include "frame_percentiles.h"
#include "platform/headless/silent_audio.h"
#include "racing/autoplay/autoplay_driver.h"
#include "racing/ghost/ghost_run.h"
#include "racing/race/game.h"
#include "racing/road_objects/pool_manager.h"
#include "racing/track/level_info.h"
#include "racing/ui/game_ui.h"
#include "racing/ui/stored_progress.h"

namespace {

// A running race on `track`, warmed up, that restarts itself (outside the timing) when it ends.
struct RaceRig {
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::InMemory();
    std::unique_ptr<engine::World> world;
    std::unique_ptr<content::Content> content;
    Racing::Game* game = nullptr;
    platform::headless::SilentAudio* audio = nullptr;

    explicit RaceRig(int track) {
        engine::log::SetEcho(false);
        audio = platform::headless::InstallSilentAudio();
        engine::settings::Use(store.get());
        store->SetInt(Racing::UI::StoredProgress::kCurrentLevelIndex, track);
        world = std::make_unique<engine::World>();
        content = content::Boot(*world, RACING_DATA_DIR);
        engine::SceneManager::LoadSceneAsync(content::kGameSceneIndex);
        Step();
        game = world->FindObjectOfType<Racing::Game>();
        // The autoplay driver keeps races long, as a player would, so most frames are mid-race frames.
        world->CreateObject("Autoplay").AddConfigured<Racing::AutoplayDriver>([&](Racing::AutoplayDriver& d) {
            d.game = game;
            d.roadObjects = game->roadObjectsManager;
        });
        Restart();
        for (int i = 0; i < 240; ++i)
            Step();
        // Whole races first, so that the storage the engine keeps for reuse has reached what a race holds
        // at its busiest.
        for (int race = 0; race < kWarmUpRaces; ++race) {
            for (int i = 0; i < kMaxRaceFrames && game->isStarted; ++i) {
                Step();
                MoreVoicesThanEver();
            }
            Restart();
        }
    }
    ~RaceRig() {
        world.reset();
        engine::settings::Use(nullptr);
    }
    void Restart() {
        // Through the start button, which also puts away the last race's result panel.
        if (Racing::UI::GameUI* ui = Racing::UI::GameUI::instance.get())
            ui->OnStart();
        else
            game->OnRestart();
        level = nullptr;
        for (int i = 0; i < 3; ++i)
            Step();
    }
    void Step() {
        engine::Input::BeginFrame();
        world->Frame(1.0f / 60.0f);
    }
    // From the next race on, the ghost of the last race drives beside the car (a race of its own whose path
    // the ghost keeps), as it would of the track's kept best run.
    void RaceAGhost() {
        Racing::RaceRecord best;
        best.track = game->raceTrack;
        best.car = game->raceCar;
        best.path = Racing::GhostRun::instance->path();
        Racing::GhostRun::instance->bestRun = [best](int) { return std::optional<Racing::RaceRecord>(best); };
        Restart();
    }
    // Whether the sound backend now holds more voices at once than at any check before.
    bool MoreVoicesThanEver() {
        const size_t voices = audio ? audio->LiveVoices().size() : 0;
        if (voices <= mostVoices) return false;
        mostVoices = voices;
        return true;
    }
    // The running race's level (each race has its own).
    Racing::LevelInfo* Level() {
        if (!level) level = world->FindObjectOfType<Racing::LevelInfo>();
        return level.get();
    }

    static constexpr int kWarmUpRaces = 5;
    static constexpr int kMaxRaceFrames = 60 * 60 * 5;
    engine::Ref<Racing::LevelInfo> level;
    size_t mostVoices = 0;
};

constexpr float kWarmUpSeconds = 20;

// range(0): track; range(1): a lane change every this many frames (0: none); range(2): 1 races the ghost
// of the last warm-up race (ghost_frames counts the frames it drove in).
void BM_RaceFrame(benchmark::State& state) {
    RaceRig rig(static_cast<int>(state.range(0)));
    const long changeEvery = state.range(1);
    long ghostFrames = 0;
    if (state.range(2) == 1) rig.RaceAGhost();
    bool right = true;
    std::vector<double> ns;
    ns.reserve(1 << 20);
    long allocs = 0, frames = 0, growthFrames = 0, voiceFrames = 0, placed = 0, destroyed = 0;
    for (auto _ : state) {
        if (!rig.game->isStarted) {
            state.PauseTiming();
            rig.Restart();
            for (int i = 0; i < 120; ++i)
                rig.Step();
            state.ResumeTiming();
        }
        Racing::LevelInfo* level = rig.Level();
        const long placedBefore = level ? level->decorationsPlaced() : 0;
        const long liveBefore = level ? static_cast<long>(level->DecorObjects().size()) : 0;
        const long before = bench_support::allocations.load();
        const long clonesBefore = Racing::Utils::PoolManager::instance->ClonesMade();
        const auto t0 = std::chrono::steady_clock::now();
        if (changeEvery && frames % changeEvery == 0) {
            // Alternate so the car never sits against an outer lane.
            if (rig.game->currLaneIndex == 0) right = false;
            if (rig.game->currLaneIndex == 2) right = true;
            rig.game->GoToNextLane(right);
        }
        rig.Step();
        const auto t1 = std::chrono::steady_clock::now();
        const long made = bench_support::allocations.load() - before;
        // Counted once a race is warmed up (its pools have grown to what the road asks of them); the frame
        // that ends a race stores the result (a settings write) and is not a running frame.
        // A frame in which the pool grows (a clone it never held) is counted apart: that is new memory. A
        // frame in which the sound backend holds more voices at once than ever before is counted, and
        // must ask nothing of the heap either.
        const bool moreVoices = rig.MoreVoicesThanEver();
        const bool grew = Racing::Utils::PoolManager::instance->ClonesMade() != clonesBefore;
        growthFrames += grew;
        ghostFrames += Racing::GhostRun::instance->ghostCar() != nullptr;
        voiceFrames += moreVoices && !grew;
        if (rig.game->isStarted && rig.game->gameTime > kWarmUpSeconds && !grew) {
            allocs += made;
            ++frames;
            if (level && level == rig.Level()) {
                const long placedNow = level->decorationsPlaced() - placedBefore;
                placed += placedNow;
                destroyed += placedNow - (static_cast<long>(level->DecorObjects().size()) - liveBefore);
            }
        }
        if (ns.size() < ns.capacity())
            ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
    }
    bench_support::ReportPercentiles(state, ns);
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / frames : 0;
    state.counters["pool_growth_frames"] = static_cast<double>(growthFrames);
    state.counters["voice_growth_frames"] = static_cast<double>(voiceFrames);
    state.counters["decor_placed"] = static_cast<double>(placed);
    state.counters["decor_destroyed"] = static_cast<double>(destroyed);
    state.counters["ghost_frames"] = static_cast<double>(ghostFrames);
}
BENCHMARK(BM_RaceFrame)
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({2, 0, 0})
    ->Args({0, 30, 0})
    ->Args({0, 0, 1})
    ->Iterations(200000);

// A component that does a little work every frame, for the loop's overhead.
class Ticker : public engine::ComponentOf<Ticker> {
  public:
    void Update() override { ++ticks; }
    long ticks = 0;
};

void BM_FrameLoopPerObject(benchmark::State& state) {
    auto store = engine::SettingsStore::InMemory();
    engine::settings::Use(store.get());
    const int count = static_cast<int>(state.range(0));
    {
        engine::World world;
        for (int i = 0; i < count; ++i)
            world.CreateObject("o").AddComponent<Ticker>();
        world.Frame(1.0f / 60.0f);
        const long before = bench_support::allocations.load();
        for (auto _ : state)
            world.Frame(1.0f / 60.0f);
        state.counters["allocs_per_frame"] = static_cast<double>(bench_support::allocations.load() - before) /
                                             static_cast<double>(state.iterations());
        state.counters["ns_per_object"] =
            benchmark::Counter(static_cast<double>(count) * state.iterations(),
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    engine::settings::Use(nullptr);
}
BENCHMARK(BM_FrameLoopPerObject)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
