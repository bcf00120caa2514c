#pragma once
// How a track looks: its display name and its colours, read from the "look" block of its source file.
#include <string>

#include "engine/math/math.h"

namespace content {

struct TrackLook {
    std::string displayName = "Track";
    engine::Rgba asphalt{0.22f, 0.22f, 0.24f, 1};
    engine::Rgba ground{0.35f, 0.55f, 0.3f, 1};
    engine::Rgba sky{0.55f, 0.75f, 0.95f, 1};
    engine::Rgba fog{0.7f, 0.8f, 0.9f, 1};
};

// Reads the look of a track source file; missing or malformed entries keep their defaults (with a warning).
TrackLook ReadTrackLook(const std::string& sourcePath);

}  // namespace content
