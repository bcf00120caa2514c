#pragma once
// How a track looks: its display name and its colours, read from the "look" block of its source file.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/math.h"

namespace content {

struct TrackLook {
    std::string displayName = "Track";
    engine::Rgba asphalt{0.22f, 0.22f, 0.24f, 1};
    engine::Rgba ground{0.35f, 0.55f, 0.3f, 1};
    engine::Rgba sky{0.55f, 0.75f, 0.95f, 1};
    engine::Rgba fog{0.7f, 0.8f, 0.9f, 1};
};

// The caps on a track source as the game reads it: its size, and its arrays and objects open at once.
inline constexpr size_t kMaxTrackLookBytes = 1u << 20;
inline constexpr int kMaxTrackLookDepth = 8;

// Reads the look of a track source file; missing or malformed entries keep their defaults (with a warning).
// Only a regular file within kMaxTrackLookBytes is read (a folder or a pipe is refused before it is opened),
// and a document nested deeper than kMaxTrackLookDepth is refused: the look is then the default one.
TrackLook ReadTrackLook(const std::string& sourcePath);
// The same from the file's text; `sourceName` names it in warnings.
TrackLook ParseTrackLook(std::string_view text, const std::string& sourceName);

// A track source read once for every reader of it: its look as ReadTrackLook gives it, and the parsed
// document (none when the file or its text was refused) for the other blocks of the same file.
struct TrackSource {
    TrackLook look;
    std::shared_ptr<const nlohmann::json> document;
};
TrackSource ReadTrackSource(const std::string& sourcePath);

}  // namespace content
