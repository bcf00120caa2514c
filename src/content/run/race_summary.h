#pragma once
// What a race ends with: its summary (the headless run's JSON line) and its record, made from the race
// controller as it stands. Shared by the command line's races (race_session.h) and the races started from
// the menus (menu_races.h), in the window and in the browser.
#include <cstdint>
#include <string>
#include <vector>

#include "racing/race/game.h"
#include "racing/race/race_record.h"

namespace content {

struct RaceSummary {
    std::string result = "none";  // "win", "lose", or "error" when no race could start
    float raceTime = 0;
    long frames = 0;
    int track = 0, car = 0;
    uint64_t seed = 0;
    int laps = 0;
    int checkpointsPassed = 0;
    int roadPartSwitches = 0;
    int laneChanges = 0;
    int scores = 0, lifes = 0, bonuses = 0, obstacles = 0, hearts = 0, speedPickups = 0, nitros = 0;
    long objectsPlaced = 0;     // road objects put on the road in the race
    long poolClones = 0;        // clones the pool made for the race (its first fill included)
    float musicClipLength = 0;  // 0 when no music decided the race length
    std::string error;
    // One line of JSON; the field names are stable for scripts.
    std::string ToJson() const;
};

// What a race's summary and record need from its start, noted after the frame of its first step.
struct RaceStartNote {
    long placed = 0, clones = 0;            // the spawner's and the pool's life counts at its start
    float bonusTime = 0, obstacleTime = 0;  // the spawner's timers as the race found them
};
RaceStartNote NoteRaceStart(const Racing::Game& game);
// The summary of a race that has ended (or was cut short) after `frames` steps.
RaceSummary SummarizeRace(const Racing::Game& game, long frames, const RaceStartNote& start);
// The record of that race: its seed, clip, car, track, timers and taps, with its result and line.
Racing::RaceRecord RecordRace(const Racing::Game& game, const RaceSummary& summary,
                              const RaceStartNote& start, float fps, bool autoplay,
                              std::vector<Racing::RecordedTap> taps);

}  // namespace content
