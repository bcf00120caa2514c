#pragma once
// The kept runs: "best_<track>.json", the best run on each track, one small text each among the player's
// kept files (engine/settings/kept_files.h): in "records" of the player's data folder on the desktop, in
// the page's storage in the browser; replaced whole, so that a kill at any moment leaves the old best or
// the new one. A record that is refused (another format version, another track, damaged) is named in one
// warning and treated as no best run; it never stops a race.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/settings/kept_files.h"
#include "racing/race/race_record.h"

namespace content {

struct Content;

std::string BestRecordName(int track);
// The desktop's place for them: the folder "records" of `playerDataDir`, and a best run's file in it.
std::unique_ptr<engine::KeptFiles> KeptRunsFolder(const std::filesystem::path& playerDataDir);
std::filesystem::path BestRecordPath(const std::filesystem::path& playerDataDir, int track);

// `expectTrack` < 0 takes a record of any track. Nothing when the record is missing (`error` left empty)
// or refused (the reason in `error`).
std::optional<Racing::RaceRecord> ReadRecord(engine::KeptFiles& files, const std::string& name,
                                             int expectTrack, std::string* error);
bool WriteRecord(engine::KeptFiles& files, const std::string& name, const Racing::RaceRecord& record,
                 std::string* error);
// The same for a record file anywhere (a replay, `--record`); a missing one is an error too.
std::optional<Racing::RaceRecord> ReadRecordFile(const std::filesystem::path& file, int expectTrack,
                                                 std::string* error);
bool WriteRecordFile(const std::filesystem::path& file, const Racing::RaceRecord& record, std::string* error);

// The runs of `content` are kept in `runs` (none: not kept at all), and resetting the progress deletes them.
void KeepRunsIn(Content& content, std::shared_ptr<engine::KeptFiles> runs);

// The best run kept for `track`: nothing when there is none, or, with one warning, when it is refused.
std::optional<Racing::RaceRecord> LoadBestRecord(engine::KeptFiles* runs, int track);

// Keeps `record` as its track's best run when it is one: finished, and longer than the kept run (the
// longest race time is the best, as for the best result). Stamps it with today's date. True when kept.
bool KeepIfBest(engine::KeptFiles* runs, Racing::RaceRecord record);

// Deletes the best run kept for every track (with what an interrupted write left aside), as resetting the
// progress does. Nothing kept is nothing to delete. One that cannot be deleted is named in one warning
// each and stays (its run stays the track's best, and its ghost drives again); the others go all the same.
// Returns the number deleted.
int ForgetBestRecords(engine::KeptFiles* runs);

// Today as "YYYY-MM-DD" (local time).
std::string Today();

}  // namespace content
