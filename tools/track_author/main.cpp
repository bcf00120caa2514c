// track_author <source.json> <out.lane>
//
// Reads a track source, builds its lane data, checks every invariant and that no stretch round the lap line
// goes without objects for 5 s or 12 % of the lap and that the smooth steps let the car keep 95 % of its
// speed at normal speed and on the boost, writes the level file. On any failure it prints one line
// "track_author: <track>: <fault> at index <i>" (one per misfit decoration rule) and exits non-zero, leaving
// any existing output untouched (the file is written to a temporary name and renamed into place).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "racing/track/authoring/lane_builder.h"
#include "racing/track/authoring/track_source.h"
#include "racing/track/decor_source.h"
#include "racing/track/level_data.h"

namespace {

int Fail(const std::string& line) {
    std::fprintf(stderr, "track_author: %s\n", line.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace Racing;
    using namespace Racing::RoadMeshAnalyzerEditor;
    if (argc != 3) {
        std::fprintf(stderr, "usage: track_author <source.json> <out.lane>\n");
        return 2;
    }
    const std::string sourcePath = argv[1];
    const std::string outPath = argv[2];

    const TrackSourceResult source = LoadTrackSource(sourcePath);
    if (!source.source) return Fail(source.error);
    const BuildResult built = BuildLevel(*source.source);
    if (!built.data) return Fail(built.error);
    // The decorations must fit the lane just built: each rule's fallback index lies on the raw centre lane.
    const DecorSourceResult decor = LoadDecorSource(sourcePath);
    if (!decor.source) return Fail(decor.error);
    if (const std::string misfit =
            CheckDecorAgainstLane(*decor.source, built.data->checkpointsCenter.size(), built.data->name);
        !misfit.empty())
        return Fail(misfit);
    if (std::string fault = CheckDeadStretch(*built.data, built.stats); !fault.empty()) return Fail(fault);
    if (std::string fault = CheckSpeedKept(*built.data, built.stats); !fault.empty()) return Fail(fault);

    // Write exactly what the game will read, and read it back through the game's own loader.
    const std::vector<unsigned char> bytes = SerializeLevelData(*built.data);
    const LevelLoadResult back = ParseLevelData(bytes, outPath);
    if (!back.data)
        return Fail(built.data->name + ": the written level does not load back (" + back.error + ")");

    const std::string tmp = outPath + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(tmp, ignored);
            return Fail(built.data->name + ": cannot write " + tmp);
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, outPath, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return Fail(built.data->name + ": cannot write " + outPath);
    }
    const BuildStats& s = built.stats;
    std::printf(
        "track_author: %s: %zu raw, %zu smooth, lap %.0f units (%.1f s at %.0f), raw spacing %.2f, "
        "min smooth spacing %.2f, %zu road parts, no objects for %.2f s (%.1f %%) round the lap line, "
        "speed kept %.1f %% (normal) and %.1f %% (boost)\n",
        built.data->name.c_str(), built.data->checkpointsCenter.size(),
        built.data->checkpointsCenterSmooth.size(), s.centreLength, s.lapSeconds, Racing::kCarSpeed,
        s.rawSpacing, s.minSmoothSpacing, built.data->roadParts.size(), s.deadStretchSeconds,
        100 * s.deadStretchFraction, 100 * s.normalSpeedKept, 100 * s.boostSpeedKept);
    return 0;
}
