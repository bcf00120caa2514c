#pragma once
// A race as its inputs: the seed, the music clip, the car, the track and the taps with the simulation step
// each reached the race in. A headless race is deterministic in these, so a record replays the run exactly.
//
// Two forms: a small JSON file (kept in the player's data folder, see content/race_records.h), which also
// holds the run's JSON line so that a replay can be checked against it, and a short text code that a
// player can copy to another install ("LR1." then letters and digits, under 1 KB for any race the game
// lets a player drive). Either is refused, with the reason, when it is of another format version, damaged,
// or (for a file read as a track's best) of another track.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "racing/ghost/ghost_path.h"

namespace Racing {

struct RecordedTap {
    long step = 0;       // the world frame, counted from the race's first (1), whose step saw the tap
    bool right = false;  // the right half of the screen (toward lane 0)
    bool operator==(const RecordedTap&) const = default;
};

struct RaceRecord {
    static constexpr int kVersion = 1;
    int version = kVersion;
    int track = 0;
    int car = 0;
    uint64_t seed = 1;
    float fps = 60;                 // simulation steps a second
    std::string clip;               // the music clip's name ("race_1"); empty without music
    float clipLength = 0;           // its length, seconds
    bool autoplay = false;          // the autoplay driver drove (its taps are below all the same)
    std::vector<RecordedTap> taps;  // by step, ascending
    // The road-object spawner's two timers as the race found them, seconds: an earlier race of the same
    // session leaves them where it ended; 0 for a session's first race.
    float carriedBonusTime = 0, carriedObstacleTime = 0;
    // The run as it ended: its JSON line, and the two figures a best and a ghost need.
    std::string result;  // "win", "lose" or "unfinished"
    float raceTime = 0;
    std::string line;
    std::string date;  // when it was driven, "YYYY-MM-DD"; may be empty
    // The car's path, for the run's ghost (the file form only: a replay makes it again). May be empty.
    GhostPath path;

    // The file form: one line of a JSON object, then, when the record has a path, one line of it.
    std::string ToText() const;
    // The short code (no result, no line: a replay makes them again).
    std::string ToCode() const;
};

// Reads the file form; `expectTrack` >= 0 refuses a record of another track. On refusal, nothing and the
// reason in `error`.
std::optional<RaceRecord> ParseRecord(std::string_view text, int expectTrack, std::string* error);
std::optional<RaceRecord> ParseRecordCode(std::string_view code, std::string* error);

}  // namespace Racing
