#pragma once
// Game data that may come after the game has started: a browser's page fetches what its first menu does not
// need (the levels, the race's sounds) once that menu is up. The platform that fetches answers for its files;
// everywhere else, and for every other file, the file is there from the start.
//
// A file "on its way" must not be read yet: a reader asks first, and reads it once it is here rather than
// taking its absence for a refusal. The query is set once at start-up, before anything reads; it is asked
// on the reader's thread (level readers may run beside the main thread where no query is set).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

namespace engine::resources {

struct Arrival {
    bool here = true;    // whole, and ready for its readers (a sound also decoded)
    uint64_t bytes = 0;  // arrived so far
    uint64_t total = 0;  // the whole file; 0 for a file that was never on its way
};

using ArrivalQuery = std::function<Arrival(const std::filesystem::path& file)>;

// The platform's answer for each file; none (the default) makes every file here.
void SetArrivalQuery(ArrivalQuery query);
Arrival ArrivalOf(const std::filesystem::path& file);
inline bool OnItsWay(const std::filesystem::path& file) {
    return !ArrivalOf(file).here;
}

// How far `files` have come together, 0..1 by their bytes (those of the files that were on their way): 1
// once every one is here, and below 1 while any is not (a file with all its bytes that is not ready yet
// counts as one byte short).
float ArrivedShare(std::span<const std::filesystem::path> files);

}  // namespace engine::resources
