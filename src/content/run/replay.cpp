/*
 * Turns a kept run back into race options, and settles what becomes of a record once a race is
 * over. ReadReplay fills the options before the race; AfterRace later finds the replayed record in
 * the session's options, which is how it tells a replay from a fresh run.
 */
#include "content/run/replay.h"

#include <system_error>

#include "content/race_records.h"
#include "engine/log/log.h"

namespace content {

bool ReadReplay(std::string_view fileOrCode, RaceOptions& options, std::string& error) {
    std::error_code ec;
    const std::filesystem::path file{std::string(fileOrCode)};
    std::optional<Racing::RaceRecord> record;
    // An existing file wins over a race code, so a file whose name starts with "LR" is read as a
    // file. With `ec`, a path that cannot be examined counts as no file instead of throwing.
    if (std::filesystem::is_regular_file(file, ec))
        record = ReadRecordFile(file, -1, &error);
    else if (fileOrCode.substr(0, 2) == "LR")
        record = Racing::ParseRecordCode(fileOrCode, &error);
    else
        error = "no record file or race code '" + std::string(fileOrCode) + "'";
    if (!record) return false;
    // ReplayOptions replaces the whole struct, so the caller's frame limit is carried across;
    // anything else set in `options` beforehand is lost.
    const long maxFrames = options.maxFrames;
    options = ReplayOptions(*record);
    options.maxFrames = maxFrames;
    return true;
}

bool AfterRace(const RaceSession& session, const Content& content, const std::filesystem::path& recordFile) {
    const Racing::RaceRecord& record = session.record();
    if (record.result.empty()) return true;  // no race was run
    engine::log::Info("Record", "race code " + record.ToCode());
    std::string error;
    if (!recordFile.empty() && !WriteRecordFile(recordFile, record, &error))
        engine::log::Warning("Record", error);
    const std::optional<Racing::RaceRecord>& replayed = session.options().replay;
    // Only a fresh run is offered as the best; a replay goes on to the comparison below.
    if (!replayed) {
        KeepIfBest(content.keptRuns.get(), record);
        return true;
    }
    // A different clip only warns: the result lines still decide what is returned.
    if (!replayed->clip.empty() && replayed->clip != record.clip)
        engine::log::Warning("Record", "the run was raced to " + replayed->clip + ", this replay to " +
                                           (record.clip.empty() ? "no music" : record.clip));
    // A record without a line gives nothing to compare and counts as a match.
    if (replayed->line.empty() || replayed->line == record.line) return true;
    engine::log::Error("Record", "the replay differs from the kept run:\n  kept:   " + replayed->line +
                                     "\n  replay: " + record.line);
    return false;
}

}  // namespace content
