#include "content/boot.h"

#include <unistd.h>
#include <algorithm>
#include <map>
#include <mutex>
#include <system_error>

#include "content/car_templates.h"
#include "content/scenes.h"
#include "content/templates.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/resources/text_resource.h"
#include "engine/ui/event_system.h"

namespace content {
namespace fs = std::filesystem;

std::filesystem::path DefaultGameDataDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path() / "data";
    return fs::current_path(ec) / "data";
}

namespace {
// Level files never change while the game runs; later worlds (tests, soak runs) reuse what was read.
struct LevelCache {
    std::mutex mutex;
    std::map<std::string, std::pair<std::shared_ptr<const Racing::LevelData>, std::string>> entries;
};

LevelCache& Cache() {
    static LevelCache cache;
    return cache;
}

void LoadLevel(TrackEntry& t) {
    LevelCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    auto it = cache.entries.find(t.levelPath);
    if (it == cache.entries.end()) {
        Racing::LevelLoadResult r = Racing::LoadLevelFile(t.levelPath);
        std::shared_ptr<const Racing::LevelData> data;
        if (r.data) data = std::make_shared<const Racing::LevelData>(std::move(*r.data));
        it = cache.entries.emplace(t.levelPath, std::make_pair(std::move(data), r.error)).first;
    }
    t.data = it->second.first;
    t.error = it->second.second;
}

std::vector<TrackEntry> FindTracks(const fs::path& dataDir) {
    std::vector<TrackEntry> tracks;
    std::error_code ec;
    const fs::path sources = dataDir / "tracks";
    for (const auto& entry : fs::directory_iterator(sources, ec)) {
        if (entry.path().extension() != ".json") continue;
        TrackEntry t;
        t.id = entry.path().stem().string();
        t.sourcePath = entry.path().string();
        t.levelPath = (dataDir / "levels" / (t.id + ".lane")).string();
        tracks.push_back(std::move(t));
    }
    if (ec) engine::log::Error("Content", "cannot list tracks in " + sources.string() + ": " + ec.message());
    std::sort(tracks.begin(), tracks.end(),
              [](const TrackEntry& a, const TrackEntry& b) { return a.id < b.id; });
    if (tracks.size() > static_cast<size_t>(kTrackCount)) {
        engine::log::Warning("Content", "found " + std::to_string(tracks.size()) +
                                            " tracks; the game holds the first " +
                                            std::to_string(kTrackCount));
        tracks.resize(kTrackCount);
    }
    return tracks;
}
}  // namespace

std::unique_ptr<Content> Boot(engine::World& world, const fs::path& dataDir, const fs::path& playerDataDir) {
    auto content = std::make_unique<Content>();
    content->dataDir = dataDir;
    content->playerDataDir = playerDataDir;
    engine::resources::SetRoot(dataDir);  // named text resources, such as the names list
    content->tracks = FindTracks(dataDir);
    if (content->tracks.empty())
        engine::log::Error("Content", "no tracks found in " + (dataDir / "tracks").string());
    for (TrackEntry& t : content->tracks) {
        t.look = ReadTrackLook(t.sourcePath);
        LoadLevel(t);
        if (!t.data) engine::log::Error("Content", t.error);
        content->levelTemplates.push_back(t.data ? MakeLevelTemplate(world, t).ref()
                                                 : engine::Ref<engine::GameObject>());
    }
    content->carTemplates = MakeCarTemplates(world);
    content->roadObjects = MakeRoadObjectTemplates(world);
    // Taps on the interface's controls are not taps on the road.
    engine::Input::SetPointerOverUIQuery(&engine::ui::IsPointerOverUI);
    RegisterScenes(world, *content);
    return content;
}

}  // namespace content
