// Track data benchmarks: load + check a level file (goal < 10 ms), author a track (goal < 50 ms), and
// the smoothing of a lane with GetCheckpoint indexing modulo n against the form that copies the list on every
// call.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "racing/track/authoring/lane_builder.h"
#include "racing/track/authoring/track_source.h"
#include "racing/track/bezier.h"
#include "racing/track/level_data.h"

namespace {

using namespace Racing;
using namespace Racing::RoadMeshAnalyzerEditor;

// The benchmark argument indexes this list, and the same name picks both the built .lane file and
// the authored .json source.
const char* const kTracks[] = {"0_coast", "1_hills", "2_canyon"};

void BM_LoadAndCheckLevel(benchmark::State& state) {
    const std::string path = std::string(RACING_DATA_DIR) + "/levels/" + kTracks[state.range(0)] + ".lane";
    size_t smooth = 0;
    // The path is built before the loop, so each timed pass covers opening, parsing and checking
    // the file afresh, plus freeing the result.
    for (auto _ : state) {
        LevelLoadResult r = LoadLevelFile(path);
        if (!r.data) {
            state.SkipWithError(r.error.c_str());
            return;
        }
        // Copied out because r dies with each pass, while the counter is set after the loop.
        smooth = r.data->checkpointsCenterSmooth.size();
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel(kTracks[state.range(0)]);
    state.counters["smooth_points"] = static_cast<double>(smooth);
}
// DenseRange includes both ends, so 0, 1 and 2 run; the upper bound must stay a valid index into
// kTracks.
BENCHMARK(BM_LoadAndCheckLevel)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_AuthorTrack(benchmark::State& state) {
    const std::string path =
        std::string(RACING_SOURCE_DIR) + "/assets/tracks/" + kTracks[state.range(0)] + ".json";
    // Both the reading of the source and the build are timed; no level file is written.
    for (auto _ : state) {
        TrackSourceResult src = LoadTrackSource(path);
        if (!src.source) {
            state.SkipWithError(src.error.c_str());
            return;
        }
        BuildResult built = BuildLevel(*src.source);
        if (!built.data) {
            state.SkipWithError(built.error.c_str());
            return;
        }
        benchmark::DoNotOptimize(built);
    }
    state.SetLabel(kTracks[state.range(0)]);
}
BENCHMARK(BM_AuthorTrack)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The raw centre lane of the longest track, smoothed as the builder does: n * interpSteps samples.
const Lane& CanyonCentre() {
    // Loaded once, on the first call. Callers fetch the lane before their timing loop, so the file
    // read stays out of the figures.
    static const Lane lane = [] {
        const LevelLoadResult r = LoadLevelFile(std::string(RACING_DATA_DIR) + "/levels/2_canyon.lane");
        return r.data ? r.data->checkpointsCenter : Lane{};
    }();
    return lane;
}

// The function is a template argument, so both forms run through the same loop and differ only in
// the call under test.
template <Checkpoint (*Fn)(const Lane&, float)>
double SmoothLane(const Lane& raw) {
    const size_t m = raw.size() * 4;
    double sum = 0;
    // Four samples per raw point, with t from 0 up to but not including 1: 100 raw points give 400
    // calls, at 0, 0.0025 and so on to 0.9975. An empty lane makes no calls, so nothing is divided
    // by zero.
    for (size_t k = 0; k < m; ++k)
        sum += Fn(raw, static_cast<float>(k) / static_cast<float>(m)).position.x;
    return sum;
}

void BM_SmoothLaneModulo(benchmark::State& state) {
    const Lane& raw = CanyonCentre();
    for (auto _ : state)
        benchmark::DoNotOptimize(SmoothLane<&Utils::Bezier::GetCheckpoint>(raw));
    state.counters["raw_points"] = static_cast<double>(raw.size());
}
BENCHMARK(BM_SmoothLaneModulo)->Unit(benchmark::kMicrosecond);

void BM_SmoothLaneCopying(benchmark::State& state) {
    const Lane& raw = CanyonCentre();
    for (auto _ : state)
        benchmark::DoNotOptimize(SmoothLane<&Utils::detail::GetCheckpointCopying>(raw));
    state.counters["raw_points"] = static_cast<double>(raw.size());
}
BENCHMARK(BM_SmoothLaneCopying)->Unit(benchmark::kMicrosecond);

// Both forms timed side by side in each iteration; the counter is copying time / modulo time.
void BM_SmoothLaneCopyingOverModulo(benchmark::State& state) {
    const Lane& raw = CanyonCentre();
    using Clock = std::chrono::steady_clock;
    // The braces matter: a duration left without them starts with an indeterminate count.
    Clock::duration modulo{}, copying{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(SmoothLane<&Utils::Bezier::GetCheckpoint>(raw));
        // One reading ends the first span and starts the second.
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(SmoothLane<&Utils::detail::GetCheckpointCopying>(raw));
        const auto t2 = Clock::now();
        modulo += t1 - t0;
        copying += t2 - t1;
    }
    // A ratio of totals, not a mean of ratios: 6 ms copying over 2 ms modulo gives 3.
    state.counters["copying_over_modulo"] =
        modulo.count() > 0 ? static_cast<double>(copying.count()) / static_cast<double>(modulo.count()) : 0.0;
}
BENCHMARK(BM_SmoothLaneCopyingOverModulo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
