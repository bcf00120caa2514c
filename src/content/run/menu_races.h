#pragma once
// Keeps the races a player starts from the menus as records, as RaceSession keeps a command-line race:
// each race starts from its own seed (Racing::Game::raceSeed), so its seed, its spawner timers and its
// taps with their steps replay it headless to the same line, the second and third race of a session too.
// A finished race logs its code and is offered as its track's best run; one left for the menus is
// dropped.
#include <filesystem>
#include <functional>

#include "content/boot.h"
#include "content/run/race_summary.h"
#include "content/run/race_tape.h"

namespace content {

class MenuRaces {
  public:
    // `fps`: the world's steps a second. `onRecord`, when given, sees each finished race's record.
    MenuRaces(engine::World& world, const Content& content, float fps,
              std::function<void(const Racing::RaceRecord&)> onRecord = {});
    // Call once after every world frame.
    void AfterFrame();
    // Races finished and kept so far (each record goes to `onRecord` and the best runs; none is held here,
    // so that a session of thousands of races holds no more than one).
    long racesKept() const { return kept_; }

  private:
    engine::World& world_;
    const Content& content_;
    float fps_;
    std::function<void(const Racing::RaceRecord&)> onRecord_;
    engine::Ref<Racing::Game> game_;
    bool racing_ = false;
    long raceStartFrame_ = -1;  // the start of the race being kept
    long completedSteps_ = 0;
    RaceStartNote start_;
    RaceTape tape_;
    long kept_ = 0;
};

// Menu races that, when `recordFile` is named, are each kept there too: the n-th as "<stem>_<n><ext>"
// ("run.json" gives run_1.json, run_2.json ...).
MenuRaces KeepMenuRaces(engine::World& world, const Content& content, float fps,
                        const std::filesystem::path& recordFile);

}  // namespace content
