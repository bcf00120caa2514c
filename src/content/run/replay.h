#pragma once
// What the command line does with records: `--replay FILE|CODE` races a kept run again, `--record FILE`
// keeps the run just raced, and every finished race with a data folder offers itself as its track's best.
#include <filesystem>
#include <string>
#include <string_view>

#include "content/run/race_session.h"

namespace content {

// A record file, or else a race code: the options that replay it. False with `error` when it is refused.
bool ReadReplay(std::string_view fileOrCode, RaceOptions& options, std::string& error);

// After a race: logs its code, writes `recordFile` when one is named, keeps it as its track's best run
// (unless it was a replay), and, for a replay of a record that holds its run's line, compares the lines.
// Returns false when the replay's line differs from the kept one (logged as an error with both lines).
bool AfterRace(const RaceSession& session, const Content& content, const std::filesystem::path& recordFile);

}  // namespace content
