// The cost of filling a result panel's leaderboard at the end of a race: one refresh of five rows, which
// reads and parses the names file, makes up the names and times, and writes the best result to an
// in-memory store. Goal: under 1 ms. A second figure shows the names file's read and parse alone.
// Run: build/bench/leaderboard_bench
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/random.h"
#include "engine/log/log.h"
#include "engine/resources/text_resource.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/controls.h"
#include "engine/ui/rich_label.h"
#include "racing/names/random_name.h"
#include "racing/ui/leader_board_ui.h"

namespace {

void BM_LeaderboardRefresh(benchmark::State& state) {
    engine::log::SetEcho(false);
    engine::resources::SetRoot(RACING_DATA_DIR);
    auto store = engine::SettingsStore::InMemory();
    engine::settings::Use(store.get());
    engine::random::InitState(7);
    auto world = std::make_unique<engine::World>();
    engine::GameObject& box = world->CreateObject("PanelWin");
    auto& board = box.AddComponent<Racing::UI::LeaderBoardUI>();
    board.bestResTest = &world->CreateObject("Best").AddComponent<engine::ui::RichLabel>();
    for (int i = 0; i < 5; ++i)
        board.texts.push_back(&world->CreateObject("Row").AddComponent<engine::ui::Label>());
    float result = 30;
    for (auto _ : state) {
        board.Refresh(result, true);
        result += 0.01f;  // a new best now and then, as races go
        benchmark::DoNotOptimize(board.texts[4]->text.data());
    }
    if (engine::log::Contains(engine::LogLevel::Warning, "Names")) state.SkipWithError("names file not read");
    world.reset();
    engine::settings::Use(nullptr);
}
BENCHMARK(BM_LeaderboardRefresh)->Unit(benchmark::kMicrosecond);

void BM_NamesFileReadAndParse(benchmark::State& state) {
    engine::resources::SetRoot(RACING_DATA_DIR);
    engine::Rng rng(1);
    for (auto _ : state) {
        Racing::Utils::RandomName names(rng);
        benchmark::DoNotOptimize(names.Last.data());
    }
}
BENCHMARK(BM_NamesFileReadAndParse)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
