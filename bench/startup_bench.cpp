// Whole runs of the game's own program, headless, each a fresh process timed from its start to its end:
//
// - BM_StartToFirstRaceFrame: `racing --headless --frames 1`, the start-up, the first race frame and the
//   exit.
// - BM_WholeRace: `racing --headless --autoplay --track 0 --seed 1`, a whole race of the 96 s piece driven by
//   the autoplay driver, to its JSON line; reports the race's length in game seconds over the run's wall
//   time (times_real_time).
//
// Run: build/bench/startup_bench. Goals: first race frame under 10 ms; a 96 s race under 96 ms, 1,000 times
// faster than real time. The first benchmark keeps its settings in a data folder of its own that later runs
// reopen, as a player's does; the race runs in the fresh folder a headless run makes for itself.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace {

struct Run {
    bool ok = false;
    double seconds = 0;  // wall time from the spawn to the exit
    std::string out;     // what the game wrote on stdout
};

// Starts the game with `args`, its stderr thrown away, and waits for it to end.
Run RunGame(const std::vector<std::string>& args) {
    const std::string exe = std::string(RACING_BINARY_DIR) + "/racing";
    std::vector<std::string> words = {exe};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    Run run;
    if (pipe(pipeFds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned == 0) {
        char buffer[4096];
        for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            run.out.append(buffer, static_cast<size_t>(got));
    }
    close(pipeFds[0]);
    if (spawned != 0) return run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// The JSON summary: the last line of the output.
nlohmann::json Summary(const std::string& out) {
    const size_t end = out.find_last_not_of('\n');
    const size_t start = end == std::string::npos ? 0 : out.rfind('\n', end);
    const std::string line = out.substr(start == std::string::npos ? 0 : start + 1);
    return nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
}

void BM_StartToFirstRaceFrame(benchmark::State& state) {
    const std::string dataDir = (std::filesystem::temp_directory_path() / "racing-startup-bench").string();
    for (auto _ : state) {
        const Run run = RunGame({"--headless", "--frames", "1", "--data-dir", dataDir});
        if (!run.ok) {
            state.SkipWithError("the game failed");
            break;
        }
        state.SetIterationTime(run.seconds);
    }
}
BENCHMARK(BM_StartToFirstRaceFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_WholeRace(benchmark::State& state) {
    double raceSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        const Run run = RunGame({"--headless", "--autoplay", "--track", "0", "--seed", "1"});
        const nlohmann::json summary = Summary(run.out);
        if (!run.ok || !summary.is_object() || !summary.contains("race_time")) {
            state.SkipWithError("the race failed or printed no summary");
            break;
        }
        raceSeconds += summary["race_time"].get<double>();
        wallSeconds += run.seconds;
        state.SetIterationTime(run.seconds);
    }
    if (wallSeconds > 0) {
        state.counters["race_s"] = raceSeconds / static_cast<double>(state.iterations());
        state.counters["times_real_time"] = raceSeconds / wallSeconds;
    }
}
BENCHMARK(BM_WholeRace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
