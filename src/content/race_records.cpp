/*
 * Reads, compares, stamps and deletes the best run of each track, going through an
 * engine::KeptFiles store and never touching the disk directly. Reading and writing meet in
 * ReadRecord and WriteRecord; the path variants open a store on the file's parent folder and call
 * the same two. The track number both builds the file name and is checked against the text read,
 * so a record filed under another track's name is refused. LoadBestRecord, KeepIfBest and
 * ForgetBestRecords take a null store as "nothing is kept".
 */
#include "content/race_records.h"

#include <ctime>
#include <vector>

#include "content/boot.h"
#include "engine/log/log.h"
#include "racing/ui/player_settings.h"

namespace content {
namespace fs = std::filesystem;

std::string BestRecordName(int track) {
    return "best_" + std::to_string(track) + ".json";
}

std::unique_ptr<engine::KeptFiles> KeptRunsFolder(const fs::path& playerDataDir) {
    return engine::KeptFilesIn(playerDataDir / "records");
}

fs::path BestRecordPath(const fs::path& playerDataDir, int track) {
    return playerDataDir / "records" / BestRecordName(track);
}

std::optional<Racing::RaceRecord> ReadRecord(engine::KeptFiles& files, const std::string& name,
                                             int expectTrack, std::string* error) {
    std::string why;
    const std::optional<std::string> text = files.Read(name, &why);
    if (!text) {
        // An empty `why` passes through as it is: that is how callers tell a missing record from a
        // refused one.
        if (error) *error = why;
        return std::nullopt;
    }
    std::optional<Racing::RaceRecord> record = Racing::ParseRecord(*text, expectTrack, &why);
    if (!record && error) *error = files.Where(name) + ": " + why;
    return record;
}

bool WriteRecord(engine::KeptFiles& files, const std::string& name, const Racing::RaceRecord& record,
                 std::string* error) {
    return files.Write(name, record.ToText(), error);
}

std::optional<Racing::RaceRecord> ReadRecordFile(const fs::path& file, int expectTrack, std::string* error) {
    std::string why;
    std::optional<Racing::RaceRecord> record =
        ReadRecord(*engine::KeptFilesIn(file.parent_path()), file.filename().string(), expectTrack, &why);
    // ReadRecord leaves `why` empty for a missing record, which is an error here, so it gets a
    // text of its own.
    if (!record && error) *error = why.empty() ? "cannot read " + file.string() : why;
    return record;
}

bool WriteRecordFile(const fs::path& file, const Racing::RaceRecord& record, std::string* error) {
    return WriteRecord(*engine::KeptFilesIn(file.parent_path()), file.filename().string(), record, error);
}

void KeepRunsIn(Content& content, std::shared_ptr<engine::KeptFiles> runs) {
    content.keptRuns = runs;
    // The callback holds its own share of the store, so the store outlives `content` if need be.
    Racing::UI::PlayerSettings::forgetKeptRuns = [runs] { ForgetBestRecords(runs.get()); };
}

std::optional<Racing::RaceRecord> LoadBestRecord(engine::KeptFiles* runs, int track) {
    if (!runs) return std::nullopt;
    std::string error;
    std::optional<Racing::RaceRecord> record = ReadRecord(*runs, BestRecordName(track), track, &error);
    // None kept is no fault; one that cannot be read or is refused is said once.
    if (!record && !error.empty()) engine::log::Warning("Record", "ignoring the best run kept in " + error);
    return record;
}

bool KeepIfBest(engine::KeptFiles* runs, Racing::RaceRecord record) {
    if (!runs || (record.result != "win" && record.result != "lose")) return false;
    const std::string name = BestRecordName(record.track);
    // A refused record is no best: the new run takes its place (the warning said so when it was read).
    std::string ignored;
    const std::optional<Racing::RaceRecord> kept = ReadRecord(*runs, name, record.track, &ignored);
    // Strictly longer wins: with 61.5 kept, a new 61.5 returns false and the older run stays,
    // while 61.6 replaces it.
    if (kept && !(record.raceTime > kept->raceTime)) return false;
    // `record` is a copy, so the stamp does not reach the caller's record.
    record.date = Today();
    std::string error;
    if (!WriteRecord(*runs, name, record, &error)) {
        engine::log::Warning("Record", "the best run is not kept: " + error);
        return false;
    }
    return true;
}

int ForgetBestRecords(engine::KeptFiles* runs) {
    if (!runs) return 0;
    std::string error;
    std::vector<std::string> kept;
    // Only names with the prefix BestRecordName gives are taken; other files in the store stay.
    // They are gathered before the first removal, so deleting cannot disturb the listing.
    for (std::string& name : runs->Names(&error))
        if (name.starts_with("best_")) kept.push_back(std::move(name));
    if (!error.empty()) engine::log::Warning("Record", "cannot look into " + error);
    int deleted = 0;
    for (const std::string& name : kept) {
        if (runs->Remove(name, &error))
            ++deleted;
        else
            engine::log::Warning("Record", "cannot delete the kept run " + runs->Where(name) + ": " + error);
    }
    return deleted;
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // With no local time the date is empty, and KeepIfBest still writes the run.
    if (!localtime_r(&now, &local)) return "";
    // "YYYY-MM-DD" takes 10 characters and the terminator, so 16 is enough.
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

}  // namespace content
