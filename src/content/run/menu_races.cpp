/*
 * Follows the world's Racing::Game from frame to frame and turns each race that ends into a
 * record. AfterFrame sees a start by a changed raceStartFrame, counts steps while the race runs,
 * and at its end passes the record to the log, the best runs and the callback. The tape works from
 * the address of completedSteps_, so the count is set before the tape starts.
 */
#include "content/run/menu_races.h"

#include "content/race_records.h"
#include "engine/log/log.h"
#include "racing/autoplay/autoplay_driver.h"

namespace content {

MenuRaces::MenuRaces(engine::World& world, const Content& content, float fps,
                     std::function<void(const Racing::RaceRecord&)> onRecord)
    : world_(world), content_(content), fps_(fps), onRecord_(std::move(onRecord)) {}

void MenuRaces::AfterFrame() {
    if (!game_) game_ = world_.FindObjectOfType<Racing::Game>();
    const Racing::Game* game = game_.get();
    if (!game) {
        // The game object went away in mid-race: nothing is left to summarise, so the race is
        // dropped.
        racing_ = false;
        tape_.Stop();
        return;
    }
    // Comparing start frames also catches a restart between two calls that both see isStarted
    // true.
    if (game->isStarted && game->raceStartFrame != raceStartFrame_) {
        // A new race ran its first step in this frame.
        racing_ = true;
        raceStartFrame_ = game->raceStartFrame;
        completedSteps_ = 1;
        start_ = NoteRaceStart(*game);
        tape_.Start(&completedSteps_);
        return;
    }
    if (!racing_) return;
    // A paused frame (no game time) is no step of the race: a replay runs straight through.
    if (world_.time().deltaTime > 0) ++completedSteps_;
    // Tested after the count above, so the step that ended the race is included.
    if (game->isStarted) return;
    racing_ = false;
    tape_.Stop();
    if (!game->stats().ended) return;  // left for the menus: no run to keep
    RaceSummary summary = SummarizeRace(*game, completedSteps_, start_);
    summary.track = game->raceTrack;
    summary.car = game->raceCar;
    const bool driven = world_.FindObjectOfType<Racing::AutoplayDriver>() != nullptr;
    Racing::RaceRecord record = RecordRace(*game, summary, start_, fps_, driven, tape_.taps());
    engine::log::Info("Record", "race code " + record.ToCode());
    KeepIfBest(content_.keptRuns.get(), record);
    if (onRecord_) onRecord_(record);
    ++kept_;
}

MenuRaces KeepMenuRaces(engine::World& world, const Content& content, float fps,
                        const std::filesystem::path& recordFile) {
    if (recordFile.empty()) return MenuRaces(world, content, fps);
    // The count lives in the closure: numbering starts at 1 for each KeepMenuRaces call, and a
    // failed write still uses up its number.
    auto keep = [recordFile, count = 0](const Racing::RaceRecord& record) mutable {
        std::filesystem::path file = recordFile;
        file.replace_filename(recordFile.stem().string() + "_" + std::to_string(++count) +
                              recordFile.extension().string());
        std::string error;
        if (!WriteRecordFile(file, record, &error)) engine::log::Warning("Record", error);
    };
    return MenuRaces(world, content, fps, keep);
}

}  // namespace content
