/*
 * Maps a name to a path under one folder, leaves reading and atomic replacement to atomic_file.h,
 * and turns filesystem error codes into reason strings.
 */
#include "engine/settings/kept_files.h"

#include "engine/settings/atomic_file.h"
#include "engine/settings/data_folder.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

class FolderFiles final : public KeptFiles {
  public:
    explicit FolderFiles(fs::path folder) : folder_(std::move(folder)) {}

    std::optional<std::string> Read(std::string_view name, std::string* error, size_t maxBytes) override {
        const fs::path file = folder_ / name;
        std::error_code ec;
        if (!fs::exists(file, ec)) return std::nullopt;
        // ReadSmallFile gives no reason, so a file that cannot be opened and one over maxBytes end
        // in the same message.
        std::optional<std::string> text = ReadSmallFile(file, maxBytes);
        if (!text && error) *error = "cannot read " + file.string();
        return text;
    }

    bool Write(std::string_view name, std::string_view text, std::string* error) override {
        // Runs on every write, because WriteFileAtomically needs the folder to exist; one deleted
        // between writes is made again.
        if (const std::error_code ec = MakeFolder(folder_)) {
            if (error) *error = "cannot make " + folder_.string() + ": " + ec.message();
            return false;
        }
        return WriteFileAtomically(folder_ / name, text, error);
    }

    std::vector<std::string> Names(std::string* error) override {
        std::vector<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec))
            names.push_back(it->path().filename().string());
        // Only Write makes the folder, so a missing one just means that nothing has been written
        // yet.
        if (ec && ec != std::errc::no_such_file_or_directory && error)
            *error = folder_.string() + ": " + ec.message();
        return names;
    }

    bool Remove(std::string_view name, std::string* error) override {
        std::error_code ec;
        // For an absent file fs::remove returns false and leaves ec clear, which tells that case
        // from a failed deletion.
        if (fs::remove(folder_ / name, ec) && !ec) return true;
        if (error) *error = ec ? ec.message() : "it is not there";
        return false;
    }

    std::string Where(std::string_view name) const override { return (folder_ / name).string(); }

  private:
    fs::path folder_;
};

}  // namespace

std::unique_ptr<KeptFiles> KeptFilesIn(fs::path folder) {
    return std::make_unique<FolderFiles>(std::move(folder));
}

}  // namespace engine
