// progress_writer write <store>      -- writes progress through the game's settings store until killed
// progress_writer check <store> <N>  -- checks the store after a kill: exit 0 when it holds what it must
//
// The crash-safety check (scripts/crash_safety.sh) kills the writer with SIGKILL at random moments. Each
// round of the writer stores "Lap<r % 8>" = r, then "Progress" = r, and only then prints r: a printed round
// was written through before the process could be killed. Rounds go on from the Progress the store holds, so
// every trial also reopens a file that the previous kill left behind.
//
// The check opens the store as the game would and requires that it is persistent, that nothing was moved
// aside, and that its keys are exactly those of some prefix of the writes that covers every printed round:
// Progress is N or N + 1, and every Lap holds the last round that wrote it. It prints the Progress it found:
// the next trial's rounds go on from there, so that is the N to check it against when it prints nothing.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/log/log.h"
#include "engine/settings/settings_store.h"

namespace {

constexpr int kLaps = 8;

std::string LapKey(long round) {
    std::string key = "Lap";
    key += std::to_string(round % kLaps);
    return key;
}

int Write(const std::filesystem::path& file) {
    auto store = engine::SettingsStore::Open(file);
    if (!store->IsPersistent()) return 3;
    for (long round = store->GetInt("Progress") + 1;; ++round) {
        store->SetInt(LapKey(round), static_cast<int>(round));
        store->SetInt("Progress", static_cast<int>(round));
        const std::string line = std::to_string(round) + "\n";
        // Unbuffered, so that a printed round is one the kill can no longer take back.
        if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 4;
    }
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "progress_writer: %s\n", why.c_str());
    return 1;
}

int Check(const std::filesystem::path& file, long printed) {
    engine::log::Clear();
    auto store = engine::SettingsStore::Open(file);
    if (!store->IsPersistent()) return Fail("the store does not open after the kill");
    for (const engine::LogLine& l : engine::log::Lines())
        if (l.tag == "settings") return Fail("opening warns: " + l.text);
    const long progress = store->GetInt("Progress");
    if (progress < printed || progress > printed + 1)
        return Fail("Progress is " + std::to_string(progress) + " after round " + std::to_string(printed) +
                    " returned");
    for (long lap = 0; lap < kLaps; ++lap) {
        // The last round <= progress that wrote this lap; the round after progress may have written it too.
        const long last = progress - ((progress - lap) % kLaps + kLaps) % kLaps;
        const long value = store->GetInt(LapKey(lap), 0);
        const bool next = lap == (progress + 1) % kLaps && value == progress + 1;
        if (value != (last > 0 ? last : 0) && !next)
            return Fail("Lap" + std::to_string(lap) + " is " + std::to_string(value) + ", not " +
                        std::to_string(last) + ", at Progress " + std::to_string(progress));
    }
    std::printf("%ld\n", progress);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write" && argc == 3) return Write(argv[2]);
    if (mode == "check" && argc == 4) return Check(argv[2], std::strtol(argv[3], nullptr, 10));
    std::fprintf(stderr, "usage: progress_writer write <store> | check <store> <printed round>\n");
    return 2;
}
