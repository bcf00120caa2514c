#pragma once
// One race from start to result, driven through the race controller's own operations, as the menu's
// start button would: store the chosen track and car, visit the main menu (stop), start, run to the end.
// Both backends use it: the headless run and the window's demo loop.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/boot.h"
#include "content/run/race_summary.h"
#include "content/run/race_tape.h"
#include "racing/race/game.h"

namespace content {

// A scripted tap: at this race time, on the right or the left half of the screen.
struct ScriptedTap {
    float time = 0;
    bool right = false;
};

// Reads "t1:R,t2:L,..." (seconds of race time, R or L); an error names the bad entry.
bool ParseTaps(std::string_view text, std::vector<ScriptedTap>& taps, std::string& error);

struct RaceOptions {
    int track = 0;
    int car = 0;
    uint64_t seed = 1;
    float fps = 60;
    long maxFrames = 60L * 60 * 30;  // a race that has not ended after this many frames is cut short
    std::vector<ScriptedTap> taps;   // in time order
    bool autoplay = false;           // the autoplay driver taps instead of a player
    // Replays this record: its taps are fed at their steps (taps above are ignored), and the record's
    // track, car, seed and step rate should be the ones above (ReplayOptions gives them).
    std::optional<Racing::RaceRecord> replay;
};

// The options that replay `record` headless: its track, car, seed, step rate and taps.
RaceOptions ReplayOptions(const Racing::RaceRecord& record);

class RaceSession {
  public:
    RaceSession(engine::World& world, const Content& content, RaceOptions options);
    // Call once after every world frame; false once the race has ended (or could not start).
    bool AfterFrame();
    // Starts another race on the same settings (the window's demo loop).
    void Restart();
    const RaceSummary& summary() const { return summary_; }
    Racing::Game* game() const { return game_.get(); }
    // The race as a record, once it has ended (its taps, whoever made them, with their steps).
    const Racing::RaceRecord& record() const { return record_; }
    const RaceOptions& options() const { return options_; }

  private:
    enum class Stage { WaitingForGameScene, WaitingForRace, Racing, Done };
    void Finish(const Racing::Game& game);
    void FeedTaps(const Racing::Game& game);
    // Ends the session at once, with an error summary, when the track or the car is not installed.
    bool RefuseBadChoice();

    engine::World& world_;
    const Content& content_;
    RaceOptions options_;
    Stage stage_ = Stage::WaitingForGameScene;
    engine::Ref<Racing::Game> game_;
    long framesInStage_ = 0;
    long raceFrames_ = 0;
    size_t nextTap_ = 0;
    RaceStartNote start_;
    RaceSummary summary_;
    RaceTape tape_;
    Racing::RaceRecord record_;
};

}  // namespace content
