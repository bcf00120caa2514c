#pragma once
// The kept runs in the player's data folder: "records/best_<track>.json", the best run on each track, one
// small file each, replaced whole (engine/settings/atomic_file.h) so that a kill at any moment leaves the
// old best or the new one. A file that is refused (another format version, another track, damaged) is
// named in one warning and treated as no best run; it never stops a race.
#include <filesystem>
#include <optional>
#include <string>

#include "racing/race/race_record.h"

namespace content {

std::filesystem::path BestRecordPath(const std::filesystem::path& playerDataDir, int track);

// `expectTrack` < 0 takes a record of any track. Nothing, with the reason in `error`, when the file is
// missing or refused.
std::optional<Racing::RaceRecord> ReadRecordFile(const std::filesystem::path& file, int expectTrack,
                                                 std::string* error);
bool WriteRecordFile(const std::filesystem::path& file, const Racing::RaceRecord& record, std::string* error);

// The best run kept for `track`: nothing when there is none, or, with one warning, when its file is refused.
std::optional<Racing::RaceRecord> LoadBestRecord(const std::filesystem::path& playerDataDir, int track);

// Keeps `record` as its track's best run when it is one: finished, and longer than the kept run (the
// longest race time is the best, as for the best result). Stamps it with today's date. True when kept.
bool KeepIfBest(const std::filesystem::path& playerDataDir, Racing::RaceRecord record);

// Deletes the best run kept for every track (with what an interrupted write left aside), as resetting the
// progress does. A missing folder is nothing to delete. A file that cannot be deleted is named in one
// warning each and stays (its run stays the track's best, and its ghost drives again); the others go all
// the same. Returns the number of files deleted.
int ForgetBestRecords(const std::filesystem::path& playerDataDir);

// Today as "YYYY-MM-DD" (local time).
std::string Today();

}  // namespace content
