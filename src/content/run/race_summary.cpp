/*
 * Turns the race controller's state into three things: a note of the counters and timers at the
 * start, a summary at the end, and a record for replaying. The counters run on from race to race,
 * so the summary subtracts the note from them, while the record takes the note's timers as they
 * are. The record also stores the summary's JSON line, so the summary must be complete before the
 * record is made.
 */
#include "content/run/race_summary.h"

#include <nlohmann/json.hpp>

#include "racing/audio/music_manager.h"
#include "racing/ghost/ghost_run.h"
#include "racing/road_objects/pool_manager.h"

namespace content {

std::string RaceSummary::ToJson() const {
    // The ordered type writes the fields in the order they are set here; the plain json type would
    // sort them by name.
    nlohmann::ordered_json j;
    j["result"] = result;
    j["race_time"] = raceTime;
    j["frames"] = frames;
    j["track"] = track;
    j["car"] = car;
    j["seed"] = seed;
    j["laps"] = laps;
    j["checkpoints_passed"] = checkpointsPassed;
    j["road_part_switches"] = roadPartSwitches;
    j["lane_changes"] = laneChanges;
    j["scores"] = scores;
    j["lifes"] = lifes;
    j["bonuses"] = bonuses;
    j["obstacles"] = obstacles;
    j["hearts"] = hearts;
    j["speed_pickups"] = speedPickups;
    j["nitros"] = nitros;
    j["objects_placed"] = objectsPlaced;
    j["pool_clones"] = poolClones;
    j["music_clip_length"] = musicClipLength;
    if (!error.empty()) j["error"] = error;
    // Texts come from the command line, file names and data files: a byte that is not UTF-8 is written as
    // U+FFFD rather than ending the run without its line.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Without a spawner the note stays all zero.
RaceStartNote NoteRaceStart(const Racing::Game& game) {
    RaceStartNote note;
    if (const Racing::RoadObjectsManager* spawner = game.roadObjectsManager.get()) {
        note.placed = spawner->ObjectsPlaced();
        // Taken from before the pool's first fill, so that those clones count toward this race.
        note.clones = spawner->PoolClonesBeforeInit();
        note.bonusTime = spawner->BonusTime();
        note.obstacleTime = spawner->ObstacleTime();
    }
    return note;
}

RaceSummary SummarizeRace(const Racing::Game& game, long frames, const RaceStartNote& start) {
    const Racing::Game::Stats& s = game.stats();
    RaceSummary summary;
    // won is read only once the race has ended; a race cut short is "unfinished" whatever won
    // holds.
    summary.result = s.ended ? (s.won ? "win" : "lose") : "unfinished";
    summary.raceTime = game.gameTime;
    summary.frames = frames;
    summary.seed = game.raceSeed;
    summary.laps = s.laps;
    summary.checkpointsPassed = s.checkpointsPassed;
    summary.roadPartSwitches = game.currentLevel ? game.currentLevel->roadPartSwitches() : 0;
    summary.laneChanges = s.laneChanges;
    summary.scores = game.scores;
    summary.lifes = game.lifes;
    summary.bonuses = s.bonuses;
    summary.obstacles = s.obstacles;
    summary.hearts = s.hearts;
    summary.speedPickups = s.speedPickups;
    summary.nitros = s.nitros;
    // With 120 objects placed at the start and 150 now, the race placed 30. Without a spawner the
    // count stays 0.
    if (const Racing::RoadObjectsManager* spawner = game.roadObjectsManager.get())
        summary.objectsPlaced = spawner->ObjectsPlaced() - start.placed;
    if (const Racing::Utils::PoolManager* pool = Racing::Utils::PoolManager::instance.get())
        summary.poolClones = pool->ClonesMade() - start.clones;
    summary.musicClipLength = s.musicClipLength;
    return summary;
}

// Takes the track and the car from the summary, so the caller must have set them there, but the
// seed from the game, as the one the race ran with.
Racing::RaceRecord RecordRace(const Racing::Game& game, const RaceSummary& summary,
                              const RaceStartNote& start, float fps, bool autoplay,
                              std::vector<Racing::RecordedTap> taps) {
    Racing::RaceRecord record;
    record.track = summary.track;
    record.car = summary.car;
    record.seed = game.raceSeed;
    record.fps = fps;
    // The clip's name is set only when a music manager exists and has a current clip.
    if (const Racing::MusicManager* music = Racing::MusicManager::instance.get(); music && music->currentClip)
        record.clip = music->currentClip->name;
    record.clipLength = game.stats().musicClipLength;
    record.autoplay = autoplay;
    record.taps = std::move(taps);
    if (const Racing::GhostRun* ghost = Racing::GhostRun::instance.get()) record.path = ghost->path();
    record.carriedBonusTime = start.bonusTime;
    record.carriedObstacleTime = start.obstacleTime;
    record.result = summary.result;
    record.raceTime = summary.raceTime;
    record.line = summary.ToJson();
    return record;
}

}  // namespace content
