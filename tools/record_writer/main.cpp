// record_writer write <folder>     -- keeps a best run for track 0 in <folder> again and again until killed
// record_writer check <folder> <N> -- checks the kept run after a kill: exit 0 when it is whole
//
// The record crash-safety check (scripts/crash_safety.sh records) kills the writer with SIGKILL at random
// moments. Round r keeps a record whose seed is r and whose taps and path (a few hundred each, so that the
// file takes several writes) follow from r, then prints r: a printed round was written through before the
// kill. Rounds go on from the seed kept, so every trial reopens what the previous kill left behind.
//
// The check reads the kept run as the game would and requires that it is accepted (not refused as
// damaged), that its taps are round seed's own, and that its seed is N or N + 1. It prints the seed found.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/race_records.h"
#include "engine/log/log.h"

namespace {

Racing::RaceRecord Round(long round) {
    Racing::RaceRecord r;
    r.seed = static_cast<uint64_t>(round);
    r.clip = "race_1";
    r.clipLength = 96;
    r.result = "lose";
    r.raceTime = static_cast<float>(round);
    const int taps = 200 + static_cast<int>(round % 300);
    for (int i = 0; i < taps; ++i)
        r.taps.push_back({(i + 1) * 7 + round % 5, (i + round) % 2 == 0});
    r.line = std::string(static_cast<size_t>(round % 2000), 'x');
    // A path for its ghost, the file's second line, of a length that follows from r.
    const int samples = 100 + static_cast<int>(round % 400);
    for (int i = 0; i < samples; ++i)
        r.path.push_back(
            {0.1f * static_cast<float>(i), static_cast<float>(i), {1, 2, static_cast<float>(i)}});
    return r;
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "record_writer: %s\n", why.c_str());
    return 1;
}

long Kept(const std::filesystem::path& folder, std::string* error) {
    const std::filesystem::path file = content::BestRecordPath(folder, 0);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return 0;
    const auto r = content::ReadRecordFile(file, 0, error);
    return r ? static_cast<long>(r->seed) : -1;
}

int Write(const std::filesystem::path& folder) {
    std::string error;
    const long kept = Kept(folder, &error);
    if (kept < 0) return Fail(error);
    for (long round = kept + 1;; ++round) {
        if (!content::WriteRecordFile(content::BestRecordPath(folder, 0), Round(round), &error))
            return Fail(error);
        const std::string line = std::to_string(round) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 4;
    }
}

int Check(const std::filesystem::path& folder, long printed) {
    std::string error;
    const auto r = content::ReadRecordFile(content::BestRecordPath(folder, 0), 0, &error);
    if (!r) return printed == 0 ? (std::printf("0\n"), 0) : Fail("the kept run is refused: " + error);
    const long seed = static_cast<long>(r->seed);
    if (seed < printed || seed > printed + 1)
        return Fail("the kept run is round " + std::to_string(seed) + " after round " +
                    std::to_string(printed) + " returned");
    if (r->taps != Round(seed).taps || r->line != Round(seed).line ||
        r->path.size() != Round(seed).path.size())
        return Fail("the kept run of round " + std::to_string(seed) + " is not that round's");
    std::printf("%ld\n", seed);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    engine::log::SetEchoLevel(engine::LogLevel::Error);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write" && argc == 3) return Write(argv[2]);
    if (mode == "check" && argc == 4) return Check(argv[2], std::atol(argv[3]));
    std::fprintf(stderr, "usage: record_writer write FOLDER | check FOLDER ROUND\n");
    return 2;
}
