#include "content/boot.h"

#include <unistd.h>
#include <algorithm>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

#include "content/car_templates.h"
#include "content/race_records.h"
#include "content/scenes.h"
#include "content/templates.h"
#include "content/visuals/visuals.h"
#include "engine/core/worker.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/resources/late_files.h"
#include "engine/resources/text_resource.h"
#include "engine/ui/event_system.h"
#include "racing/track/level_info.h"

namespace content {
namespace fs = std::filesystem;

std::filesystem::path DefaultGameDataDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path() / "data";
    return fs::current_path(ec) / "data";
}

namespace {
// Level files never change while the game runs; later worlds (tests, soak runs) reuse what was read. Each
// file is read once, by whichever thread asks first; the others wait for that one alone.
struct LevelCache {
    struct Entry {
        std::once_flag read;
        std::shared_ptr<const Racing::LevelData> data;
        std::string error;
    };
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Entry>> entries;
};

LevelCache& Cache() {
    static LevelCache cache;
    return cache;
}

// Reads and checks the level of `t` (pure work, safe on any thread; nothing is logged). A level file still
// on its way is left unread (levelRead stays false), to be read once it is here.
void LoadLevel(const TrackEntry& t) {
    if (engine::resources::OnItsWay(t.levelPath)) return;
    LevelCache& cache = Cache();
    std::shared_ptr<LevelCache::Entry> entry;
    {
        std::lock_guard lock(cache.mutex);
        std::shared_ptr<LevelCache::Entry>& slot = cache.entries[t.levelPath];
        if (!slot) slot = std::make_shared<LevelCache::Entry>();
        entry = slot;
    }
    std::call_once(entry->read, [&] {
        Racing::LevelLoadResult r = Racing::LoadLevelFile(t.levelPath);
        if (r.data) entry->data = std::make_shared<const Racing::LevelData>(std::move(*r.data));
        entry->error = r.error;
    });
    t.data = entry->data;
    t.error = entry->error;
    t.levelRead = true;
}

// Whether the level of `t` has been asked for already: a preload may be reading it, or an earlier world
// read it. Either way no thread of Boot's own is needed for it.
bool IsBeingRead(const TrackEntry& t) {
    LevelCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    return cache.entries.count(t.levelPath) != 0;
}

// The track number a source file's name starts with ("1" of "1_hills"), or -1 when it has none.
int TrackNumber(const std::string& stem) {
    const size_t underscore = stem.find('_');
    if (underscore == 0 || underscore == std::string::npos || underscore > 3) return -1;
    int n = 0;
    for (size_t i = 0; i < underscore; ++i) {
        if (stem[i] < '0' || stem[i] > '9') return -1;
        n = n * 10 + (stem[i] - '0');
    }
    return n;
}

// One entry per track number 0..kTrackCount-1, each found by the number its source file's name starts with,
// so a missing track leaves its own place empty (with an error) and never moves the others.
std::vector<TrackEntry> FindTracks(const fs::path& dataDir, bool quiet = false) {
    std::vector<TrackEntry> tracks(kTrackCount);
    std::error_code ec;
    const fs::path sources = dataDir / "tracks";
    std::vector<fs::path> files;
    for (fs::directory_iterator it(sources, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path());
    if (ec && !quiet)
        engine::log::Error("Content", "cannot list tracks in " + sources.string() + ": " + ec.message());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string stem = file.stem().string();
        const int number = TrackNumber(stem);
        if (number < 0 || number >= kTrackCount) {
            if (quiet) continue;
            engine::log::Warning("Content",
                                 "ignoring " + file.string() + ": a track source is named <number>_" +
                                     "<name>.json, numbered 0 to " + std::to_string(kTrackCount - 1));
            continue;
        }
        TrackEntry& t = tracks[static_cast<size_t>(number)];
        if (!t.id.empty()) {
            if (quiet) continue;
            engine::log::Warning("Content", "ignoring " + file.string() + ": track " +
                                                std::to_string(number) + " is " + t.sourcePath);
            continue;
        }
        t.id = stem;
        t.sourcePath = file.string();
        t.levelPath = (dataDir / "levels" / (stem + ".lane")).string();
    }
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].id.empty())
            tracks[i].error = "track " + std::to_string(i) + " is missing: no " +
                              (sources / (std::to_string(i) + "_*.json")).string();
    return tracks;
}

// Whether levels are read on threads of their own. Not in the browser: a page's threads start only once
// its main loop has run, so a start-up that waited for one would wait for ever.
#ifdef __EMSCRIPTEN__
constexpr bool kReadBeside = false;
#else
constexpr bool kReadBeside = true;
#endif

// The threads of PreloadLevels, waited for when the program ends.
struct Preloads {
    std::vector<engine::Worker> threads;
};

}  // namespace

void PreloadLevels(const fs::path& dataDir, int onlyTrack) {
    if (!kReadBeside) return;
    Cache();  // made first, so that it outlives the threads that fill it
    static Preloads preloads;
    const std::vector<TrackEntry> tracks = FindTracks(dataDir, /*quiet=*/true);
    for (size_t i = 0; i < tracks.size(); ++i)
        if (!tracks[i].id.empty() && (onlyTrack < 0 || static_cast<int>(i) == onlyTrack))
            preloads.threads.emplace_back([t = tracks[i]] { LoadLevel(t); });
}

bool ReadLevel(const TrackEntry& track) {
    if (track.id.empty()) return false;
    if (!track.levelRead) {
        LoadLevel(track);
        if (track.levelRead && !track.data) engine::log::Error("Content", track.error);
    }
    return track.data != nullptr;
}

std::unique_ptr<Content> Boot(engine::World& world, const fs::path& dataDir, const fs::path& playerDataDir,
                              int firstTrack, Drawing drawing) {
    auto content = std::make_unique<Content>();
    content->dataDir = dataDir;
    content->playerDataDir = playerDataDir;
    KeepRunsIn(*content, playerDataDir.empty() ? nullptr : KeptRunsFolder(playerDataDir));
    engine::resources::SetRoot(dataDir);  // named text resources, such as the names list
    content->tracks = FindTracks(dataDir);
    for (TrackEntry& t : content->tracks)
        t.drawing = drawing;
    // The levels are read and checked side by side, each on a thread of its own, while this one reads the
    // tracks' looks (which may log) and makes the cars and the road objects, then makes each track's
    // template as soon as its level is in: the track about to be raced is finished while the others are
    // still being read. A run told the track it races waits for that level alone.
    auto waited = [&](size_t i) { return firstTrack < 0 || static_cast<int>(i) == firstTrack; };
    std::vector<engine::Worker> loaders(content->tracks.size());
    for (size_t i = 0; i < content->tracks.size(); ++i) {
        TrackEntry& t = content->tracks[i];
        if (t.id.empty() || !waited(i) || IsBeingRead(t)) continue;
        if (kReadBeside)
            loaders[i] = engine::Worker([&t] { LoadLevel(t); });
        else
            LoadLevel(t);
    }
    for (TrackEntry& t : content->tracks) {
        if (t.id.empty()) continue;
        TrackSource read = ReadTrackSource(t.sourcePath);
        t.look = std::move(read.look);
        t.source = std::move(read.document);
    }
    content->carTemplates = MakeCarTemplates(world);
    content->roadObjects = MakeRoadObjectTemplates(world);
    for (size_t i = 0; i < content->tracks.size(); ++i) {
        if (loaders[i].joinable()) loaders[i].join();
        TrackEntry& t = content->tracks[i];
        if (!waited(i)) {
            content->levelTemplates.push_back(t.id.empty() ? engine::Ref<engine::GameObject>()
                                                           : MakeLevelTemplate(world, t).ref());
            continue;
        }
        if (!t.id.empty() && !t.levelRead) LoadLevel(t);  // read by a preload, waited for here
        if (!t.data) engine::log::Error("Content", t.error);
        content->levelTemplates.push_back(t.data ? MakeLevelTemplate(world, t).ref()
                                                 : engine::Ref<engine::GameObject>());
        if (engine::GameObject* level = content->levelTemplates.back().get();
            level && static_cast<int>(i) == firstTrack) {
            level->GetComponent<Racing::LevelInfo>()->FinishTemplate();
            t.groundHeight =
                drawing == Drawing::Meshes ? visuals::GroundHeightUnder(*level) : visuals::kGroundHeight;
        }
    }
    // Taps on the interface's controls are not taps on the road.
    engine::Input::SetPointerOverUIQuery(&engine::ui::IsPointerOverUI);
    RegisterScenes(world, *content);
    return content;
}

std::string CheckRaceChoice(const Content& content, int track, int car) {
    const bool trackOk = track >= 0 && static_cast<size_t>(track) < content.tracks.size() &&
                         ReadLevel(content.tracks[static_cast<size_t>(track)]);
    const bool carOk = car >= 0 && static_cast<size_t>(car) < content.carTemplates.size();
    if (!trackOk) {
        std::string valid;
        for (size_t i = 0; i < content.tracks.size(); ++i)
            if (ReadLevel(content.tracks[i]))
                valid += (valid.empty() ? "" : ", ") + std::to_string(i) + " (" + content.tracks[i].id + ")";
        return "there is no track " + std::to_string(track) + "; the tracks are " +
               (valid.empty() ? std::string("none") : valid);
    }
    if (!carOk)
        return "there is no car " + std::to_string(car) + "; the cars are 0 to " +
               std::to_string(static_cast<int>(content.carTemplates.size()) - 1);
    return {};
}

}  // namespace content
