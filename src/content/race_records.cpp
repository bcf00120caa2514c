#include "content/race_records.h"

#include <ctime>
#include <vector>

#include "engine/log/log.h"
#include "engine/settings/atomic_file.h"
#include "engine/settings/data_folder.h"

namespace content {
namespace fs = std::filesystem;

fs::path BestRecordPath(const fs::path& playerDataDir, int track) {
    return playerDataDir / "records" / ("best_" + std::to_string(track) + ".json");
}

std::optional<Racing::RaceRecord> ReadRecordFile(const fs::path& file, int expectTrack, std::string* error) {
    const std::optional<std::string> text = engine::ReadSmallFile(file);
    if (!text) {
        if (error) *error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::string why;
    std::optional<Racing::RaceRecord> record = Racing::ParseRecord(*text, expectTrack, &why);
    if (!record && error) *error = file.string() + ": " + why;
    return record;
}

bool WriteRecordFile(const fs::path& file, const Racing::RaceRecord& record, std::string* error) {
    if (const std::error_code ec = engine::MakeFolder(file.parent_path())) {
        if (error) *error = "cannot make " + file.parent_path().string() + ": " + ec.message();
        return false;
    }
    return engine::WriteFileAtomically(file, record.ToText(), error);
}

std::optional<Racing::RaceRecord> LoadBestRecord(const fs::path& playerDataDir, int track) {
    if (playerDataDir.empty()) return std::nullopt;
    const fs::path file = BestRecordPath(playerDataDir, track);
    std::error_code ec;
    if (!fs::exists(file, ec)) return std::nullopt;
    std::string error;
    std::optional<Racing::RaceRecord> record = ReadRecordFile(file, track, &error);
    if (!record) engine::log::Warning("Record", "ignoring the best run kept in " + error);
    return record;
}

bool KeepIfBest(const fs::path& playerDataDir, Racing::RaceRecord record) {
    if (playerDataDir.empty() || (record.result != "win" && record.result != "lose")) return false;
    std::error_code ec;
    const fs::path file = BestRecordPath(playerDataDir, record.track);
    if (fs::exists(file, ec)) {
        // A refused file is no best: the new run takes its place (the warning said so when it was read).
        std::string ignored;
        const std::optional<Racing::RaceRecord> kept = ReadRecordFile(file, record.track, &ignored);
        if (kept && !(record.raceTime > kept->raceTime)) return false;
    }
    record.date = Today();
    std::string error;
    if (!WriteRecordFile(file, record, &error)) {
        engine::log::Warning("Record", "the best run is not kept: " + error);
        return false;
    }
    return true;
}

int ForgetBestRecords(const fs::path& playerDataDir) {
    if (playerDataDir.empty()) return 0;
    std::error_code ec;
    const fs::path folder = playerDataDir / "records";
    std::vector<fs::path> kept;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().starts_with("best_")) kept.push_back(it->path());
    if (ec && ec != std::errc::no_such_file_or_directory)
        engine::log::Warning("Record", "cannot look into " + folder.string() + ": " + ec.message());
    int deleted = 0;
    for (const fs::path& file : kept) {
        if (fs::remove(file, ec) && !ec)
            ++deleted;
        else
            engine::log::Warning("Record",
                                 "cannot delete the kept run " + file.string() + ": " + ec.message());
    }
    return deleted;
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return "";
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

}  // namespace content
