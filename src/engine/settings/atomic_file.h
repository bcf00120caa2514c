#pragma once
// Small files that are replaced whole: a reader, or a process killed at any moment (SIGKILL, power loss
// after the sync), finds either the old contents or the new ones, never a mix or a truncated file.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Writes `text` to a file beside `path` ("<name>.new"), syncs it, renames it over `path` and syncs the
// folder. The folder must exist. False with `error` set (the old file untouched) when any step fails.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text, std::string* error);

// The whole file, or nothing when it cannot be read; files larger than `maxBytes` are refused too (a
// record file is small: anything far larger is not one of ours).
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, size_t maxBytes = 1 << 20);

}  // namespace engine
