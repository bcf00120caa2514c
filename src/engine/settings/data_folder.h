#pragma once
// Where the player's own files live (saved settings and the like), following the XDG base directory rules.
#include <filesystem>
#include <string_view>
#include <system_error>

namespace engine {

// The folder for this application's data: $XDG_DATA_HOME/<appName> when that variable holds an absolute path,
// else $HOME/.local/share/<appName> when HOME is an absolute path. With neither, the game still has to run,
// so it falls back to .<appName>-data in the current folder and logs a warning saying so. An appName that is
// empty or not a single plain folder name is replaced (with a warning) rather than allowed to point outside
// the data home. The folder is not created; see EnsureFolder.
std::filesystem::path DefaultDataFolder(std::string_view appName);

// Creates `folder` and any missing parents, each new one private to the player (0700). Existing folders keep
// their permissions. Returns an empty code when `folder` exists as a directory afterwards. Logs nothing.
std::error_code MakeFolder(const std::filesystem::path& folder);

// MakeFolder, with a one-line warning naming the folder and the reason when it fails.
bool EnsureFolder(const std::filesystem::path& folder);

}  // namespace engine
