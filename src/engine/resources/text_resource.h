#pragma once
// Named text resources: "<root>/<name>.json" in the game's data folder, read whole, and JSON parsing with a
// nesting limit. Data from outside the program comes through here, so nothing in it throws: a refusal is a
// result with an error text that names the file and the fault.
//
// Only regular files are opened (a directory, FIFO or device is refused before it is opened), and only up
// to kMaxTextBytes. Main thread only, like the rest of the game's loading.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::resources {

inline constexpr std::size_t kMaxTextBytes = 1u << 20;  // 1 MB
inline constexpr int kMaxJsonDepth = 8;                 // open arrays and objects at once; the root counts

// The folder that named resources are read from; set once at start-up. Empty until then.
void SetRoot(const std::filesystem::path& root);
const std::filesystem::path& Root();
// Where the resource `name` lives: Root() / (name + ".json").
std::filesystem::path PathOf(std::string_view name);

struct TextResult {
    std::optional<std::string> text;  // none when refused
    std::string error;                // "<file>: <fault>" when refused
};

// Reads the resource `name` (a plain name: no folders, not empty).
TextResult LoadText(std::string_view name);
// Reads a whole regular file of at most `maxBytes`.
TextResult ReadTextFile(const std::filesystem::path& file, std::size_t maxBytes = kMaxTextBytes);

struct JsonResult {
    std::optional<nlohmann::json> value;  // none when refused
    std::string error;                    // the fault, without a file name
};

// Parses `text` as one JSON value, refusing syntax errors and more than `maxDepth` nested arrays and objects.
JsonResult ParseJson(std::string_view text, int maxDepth = kMaxJsonDepth);

}  // namespace engine::resources
