// libFuzzer target for the track source readers, the designers' (with the lane builder) and the game's own
// track look.
//
// Small limits keep one input from running for long: at most 16 KB of JSON, 64 control points, 1500 raw
// and 6000 smooth checkpoints per lane. Whatever builds must pass the checker and load back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/track_look.h"
#include "engine/log/log.h"
#include "racing/track/authoring/lane_builder.h"
#include "racing/track/authoring/track_source.h"
#include "racing/track/level_checks.h"
#include "racing/track/level_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Racing::RoadMeshAnalyzerEditor;
    if (size > 16384) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::log::SetEcho(false);
    content::ParseTrackLook(text, "fuzz.json");
    engine::log::Clear();
    const TrackSourceLimits sourceLimits{.maxControlPoints = 64, .maxRoadParts = 16, .maxCoordinate = 5000};
    const TrackSourceResult src = ParseTrackSource(text, "fuzz.json", sourceLimits);
    if (!src.source) {
        if (src.error.empty()) __builtin_trap();
        return 0;
    }
    const BuildLimits buildLimits{
        .maxRawCount = 1500, .maxSmoothCount = 6000, .maxLength = 30000, .samplesPerSegment = 16};
    const BuildResult built = BuildLevel(*src.source, buildLimits);
    if (!built.data) {
        if (built.error.empty()) __builtin_trap();
        return 0;
    }
    if (!Racing::CheckLevelInvariants(*built.data).empty()) __builtin_trap();
    const auto bytes = Racing::SerializeLevelData(*built.data);
    if (!Racing::ParseLevelData(bytes, "fuzz.lane").data) __builtin_trap();
    return 0;
}
