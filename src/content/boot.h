#pragma once
// The game's content: the tracks found in the data folder, the level and car templates made from them,
// and the scenes ("Game", and one per track: their build indices are Racing::SceneIndex's).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/road_object_templates.h"
#include "content/track_look.h"
#include "engine/scene/world.h"
#include "engine/settings/kept_files.h"
#include "racing/race/scene_indices.h"
#include "racing/track/level_data.h"

namespace content {

inline constexpr int kGameSceneIndex = Racing::SceneIndex::kGame;
inline constexpr int kTrackCount = Racing::SceneIndex::kTrackCount;

// Whether a run draws its scenes. One that draws nothing (the headless run) makes the road and the ground
// without their meshes: the objects, their renderers and their materials are all there (the colour cycle
// finds the kerbs' material through them), only with no geometry, so the race runs just as when drawn.
enum class Drawing { Meshes, NoMeshes };

// One track, found by the number its source file's name starts with: tracks/<number>_<name>.json.
struct TrackEntry {
    std::string id;          // file stem, e.g. "0_coast"; empty when no source has the track's number
    std::string sourcePath;  // the track source (look, names)
    std::string levelPath;   // the stored lane data
    TrackLook look;
    // The parsed track source, read once for its look and kept for its decorations (none when refused).
    std::shared_ptr<const nlohmann::json> source;
    Drawing drawing = Drawing::Meshes;
    // The level, filled in when it is read: during Boot, or, for a track Boot was told it need not wait
    // for, when something first asks for it (ReadLevel). Reading it does not change what the content is, so
    // it may happen through a const entry.
    mutable bool levelRead = false;
    mutable std::shared_ptr<const Racing::LevelData> data;  // none when the level was refused (or unread)
    mutable std::string error;                              // why it was refused
    // The height of the ground under the track, once worked out (it takes a pass over the whole road).
    mutable std::optional<float> groundHeight;
};

struct Content {
    std::filesystem::path dataDir;        // the game's own data
    std::filesystem::path playerDataDir;  // the player's folder: settings, and their own race music
    std::vector<TrackEntry> tracks;       // kTrackCount entries, tracks[i] being track i
    std::vector<engine::Ref<engine::GameObject>> levelTemplates;  // none where the level was refused
    std::vector<engine::Ref<engine::GameObject>> carTemplates;
    RoadObjectTemplates roadObjects;
    // Where the best runs are kept (race_records.h): "records" in the player's folder, unless the
    // program keeps them elsewhere (KeepRunsIn); none without a player's folder.
    std::shared_ptr<engine::KeptFiles> keptRuns;
};

// The folder of the game's own data (levels, tracks, sounds): next to the executable, in "data".
std::filesystem::path DefaultGameDataDir();

// Loads the tracks of `dataDir`, makes the templates in `world` and registers the scenes. Level files are
// read once per process and shared by later worlds. A refused level, or a missing track, is logged with its
// file and fault; the other tracks keep their numbers.
// `playerDataDir` may hold a "music" folder of the player's own race music. `firstTrack`, when it names a
// track, is the one about to be raced: its template is finished (road meshes, decorations) and the height of
// its ground worked out during Boot rather than when the race starts, and Boot waits for no other level.
// Those are read when first asked for (the track choice's model, a race on them, CheckRaceChoice); their
// templates are made at once and filled in when first raced, and a refused one is logged then.
// `drawing` NoMeshes is for a run that draws nothing (see Drawing).
std::unique_ptr<Content> Boot(engine::World& world, const std::filesystem::path& dataDir,
                              const std::filesystem::path& playerDataDir = {}, int firstTrack = -1,
                              Drawing drawing = Drawing::Meshes);

// Starts reading and checking the levels of `dataDir` on threads of their own, for a Boot to come: the
// program can open its store, its audio and its window meanwhile. Boot waits for what is still being read.
// `onlyTrack`, when it names a track, is the one level to read: a run that races it and ends.
void PreloadLevels(const std::filesystem::path& dataDir, int onlyTrack = -1);

// Reads the level of `track` if it has not been read (waiting for a preload already at it), and logs its
// refusal. True when the track has its level; false too while its file is on its way
// (engine/resources/late_files.h), and then it is read when asked again after it has come.
bool ReadLevel(const TrackEntry& track);

// "" when `track` is a track whose level loaded and `car` one of the cars; else one line that names the
// installed tracks (or the cars) to choose from.
std::string CheckRaceChoice(const Content& content, int track, int car);

}  // namespace content
