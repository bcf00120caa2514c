#pragma once
// The game data that the page fetches after its first menu is up (pack_data.py lists it in
// <data>/late.json; late_data.js fetches it into the memory file system, one file at a time). This side
// answers the engine's question of which files are still on their way (engine/resources/late_files.h), and
// gives the headers of a sound on its way, so that a race is timed by a piece whose bytes have not come yet.
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/audio/clip_probe.h"

namespace platform::web {

// Reads the index in `dataDir` and answers for its files from now on. Without an index every file is
// taken to be there.
void UseLateData(const std::filesystem::path& dataDir);

// The files to fetch first, in this order (the rest follow in the index's order). Fetching starts once the
// game shows its first screen past the loading one.
void FetchFirst(const std::vector<std::filesystem::path>& files);

// The sound file the index lists for `file` (the game asks for "x.wav", the page ships "x.ogg"), and its
// headers; none for a file the index does not list.
struct LateSound {
    std::filesystem::path file;
    engine::audio::ClipFileInfo info;
};
std::optional<LateSound> LateSoundOf(const std::filesystem::path& file);

}  // namespace platform::web
