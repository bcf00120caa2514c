/*
 * Holds a list of game files that reach the page after start-up, and answers from it whether a
 * file has come, how many of its bytes are here and, for a sound, its headers. UseLateData fills
 * the one shared map and registers the arrival query. The other calls look files up in that map,
 * so until it has run they find nothing.
 */
#include "platform/web/late_data.h"

#include <emscripten/emscripten.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/log/log.h"
#include "engine/resources/late_files.h"
#include "engine/resources/text_resource.h"

// The page's side is Module.racingLate (late_data.js). A file is named by its place in the file system.
// clang-format off
EM_JS(int, racing_late_here, (const char* file), {
    return Module.racingLate.here(UTF8ToString(file)) ? 1 : 0;
});
EM_JS(double, racing_late_bytes, (const char* file), {
    return Module.racingLate.bytes(UTF8ToString(file));
});
EM_JS(void, racing_late_first, (const char* files), {
    Module.racingLate.first(JSON.parse(UTF8ToString(files)));
});
// clang-format on

namespace platform::web {
namespace {

namespace fs = std::filesystem;

struct Entry {
    uint64_t bytes = 0;
    std::optional<engine::audio::ClipFileInfo> sound;
};
std::map<std::string, Entry> entries;  // by the file's place, "/data/levels/0_coast.lane"

// The index's entry for `file`, taking "x.wav" for the "x.ogg" the page ships.
const std::pair<const std::string, Entry>* Find(const fs::path& file) {
    // Keys are normalised the same way, so "/data/./levels/a.lane" finds "/data/levels/a.lane".
    // The exact name goes first: a listed .wav is preferred to its .ogg.
    if (auto it = entries.find(file.lexically_normal().string()); it != entries.end()) return &*it;
    if (file.extension() != ".wav") return nullptr;
    fs::path ogg = file;
    ogg.replace_extension(".ogg");
    const auto it = entries.find(ogg.lexically_normal().string());
    return it == entries.end() ? nullptr : &*it;
}

}  // namespace

void UseLateData(const fs::path& dataDir) {
    const fs::path indexFile = dataDir / "late.json";
    const engine::resources::TextResult text = engine::resources::ReadTextFile(indexFile);
    if (!text.text) return;  // a page with every file preloaded
    // With exceptions off, malformed JSON gives a discarded value, which is no array and so ends
    // in the error below.
    const nlohmann::json index = nlohmann::json::parse(*text.text, nullptr, false);
    if (!index.is_array()) {
        engine::log::Error("Page", indexFile.string() + " is not a list of files; the page waits for none");
        return;
    }
    for (const nlohmann::json& e : index) {
        if (!e.is_object() || !e.value("file", nlohmann::json()).is_string()) continue;
        Entry entry;
        entry.bytes = e.value("bytes", uint64_t{0});
        // An entry with a rate is a sound; its format is the extension without the dot, "ogg" for
        // "x.ogg".
        if (e.contains("rate")) {
            const std::string file = e["file"];
            entry.sound =
                engine::audio::ClipFileInfo{fs::path(file).extension().string().substr(1), e.value("rate", 0),
                                            e.value("channels", 0), e.value("frames", uint64_t{0})};
        }
        entries[(dataDir / e["file"].get<std::string>()).lexically_normal().string()] = entry;
    }
    engine::resources::SetArrivalQuery([](const fs::path& file) {
        const auto* found = Find(file);
        if (!found) return engine::resources::Arrival{};
        const char* name = found->first.c_str();
        // A file that is here reports its full size as received; otherwise the page gives the
        // count so far.
        if (racing_late_here(name))
            return engine::resources::Arrival{true, found->second.bytes, found->second.bytes};
        return engine::resources::Arrival{false, static_cast<uint64_t>(racing_late_bytes(name)),
                                          found->second.bytes};
    });
}

// Files the index does not list are dropped, and a .wav goes out as its .ogg when only that is
// listed.
void FetchFirst(const std::vector<fs::path>& files) {
    nlohmann::json list = nlohmann::json::array();
    for (const fs::path& file : files)
        if (const auto* found = Find(file)) list.push_back(found->first);
    racing_late_first(list.dump().c_str());
}

// The path returned is the index's, so x.wav can come back as x.ogg. A listed file without a rate
// gives none.
std::optional<LateSound> LateSoundOf(const fs::path& file) {
    const auto* found = Find(file);
    if (!found || !found->second.sound) return std::nullopt;
    return LateSound{found->first, *found->second.sound};
}

}  // namespace platform::web
