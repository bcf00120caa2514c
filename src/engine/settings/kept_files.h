#pragma once
// The player's small kept files by name ("best_1.json"): the files of a folder on the desktop, items of the
// page's storage in the browser (platform/web). Each is written whole: a reader, or a process killed at any
// moment, finds the old text or the new one.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class KeptFiles {
  public:
    virtual ~KeptFiles() = default;
    // The text kept under `name`, or nothing: with `error` empty when none is kept, else with the reason.
    // A text larger than `maxBytes` is refused unread.
    virtual std::optional<std::string> Read(std::string_view name, std::string* error,
                                            size_t maxBytes = 1 << 20) = 0;
    // Replaces the text under `name` whole; false with the reason (and the old text kept) when it cannot.
    virtual bool Write(std::string_view name, std::string_view text, std::string* error) = 0;
    // The names kept, in no order; none, with `error` set, when they cannot be listed (nothing kept yet is
    // no error).
    virtual std::vector<std::string> Names(std::string* error) = 0;
    // Deletes `name`; false with the reason when it stays.
    virtual bool Remove(std::string_view name, std::string* error) = 0;
    // Where `name` is kept, for messages: a file's path, or a storage item's name.
    virtual std::string Where(std::string_view name) const = 0;
};

// The files of `folder`, made (private to the player) on the first write; replaced by writing aside,
// syncing and renaming (atomic_file.h).
std::unique_ptr<KeptFiles> KeptFilesIn(std::filesystem::path folder);

}  // namespace engine
