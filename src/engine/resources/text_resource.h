#pragma once
// Named text resources: "<root>/<name>.json" in the game's data folder, and other text files, read whole.
// Data from outside the program comes through here, so nothing in it throws: a refusal is a result with an
// error text that names the file and the fault. Parsing the text is the reader's business.
//
// Only regular files are opened (a directory, FIFO or device is refused before it is opened), and only up
// to kMaxTextBytes. Main thread only, like the rest of the game's loading.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::resources {

inline constexpr std::size_t kMaxTextBytes = 1u << 20;  // 1 MB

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

}  // namespace engine::resources
