// road_cover [--tracks 0,1,2] [--seeds N] [--frames N]
//
// Races seeded autoplay races headless on every track asked for, at 16:9 (1280x720) and at 9:19.5 portrait
// (405x877), and reports for each track and shape the frames in which road in view was not drawn (the
// ground or the sky shows in its place), the largest share of the road in view so lost in one frame, and
// the frames with the ground between the camera and the car (src/content/run/road_cover_probe.h).
// Exit status 1 when a race cannot run.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "content/boot.h"
#include "content/run/road_cover_probe.h"
#include "engine/settings/settings_store.h"

int main(int argc, char** argv) {
    std::vector<int> tracks{0, 1, 2};
    int seeds = 1;
    long frames = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--tracks") {
            tracks.clear();
            std::stringstream in(argv[i + 1]);
            for (std::string item; std::getline(in, item, ',');)
                if (!item.empty()) tracks.push_back(std::stoi(item));
        } else if (arg == "--frames") {
            frames = std::stol(argv[i + 1]);
        } else if (arg == "--seeds") {
            seeds = std::stoi(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: road_cover [--tracks 0,1,2] [--seeds N] [--frames N]\n");
            return 2;
        }
    }
    const auto store = engine::SettingsStore::InMemory();
    engine::settings::Use(store.get());
    const struct {
        const char* name;
        int width, height;
    } shapes[] = {{"16:9", 1280, 720}, {"9:19.5", 405, 877}};
    std::printf("%-6s %-7s %8s %14s %11s %13s\n", "track", "shape", "frames", "road lost in", "worst share",
                "car lost in");
    int code = 0;
    for (int track : tracks)
        for (const auto& shape : shapes) {
            content::visuals::RoadCoverFigures sum;
            for (int seed = 1; seed <= seeds; ++seed) {
                engine::World world;
                const auto content = content::Boot(world, content::DefaultGameDataDir());
                content::visuals::RoadCoverOptions o;
                o.track = track;
                o.seed = static_cast<uint64_t>(seed);
                o.width = shape.width;
                o.height = shape.height;
                o.frames = frames;
                const auto f = content::visuals::MeasureRoadCover(world, *content, o);
                if (!f.error.empty()) {
                    std::fprintf(stderr, "road_cover: track %d: %s\n", track, f.error.c_str());
                    code = 1;
                }
                sum.frames += f.frames;
                sum.roadLostFrames += f.roadLostFrames;
                sum.carLostFrames += f.carLostFrames;
                sum.worstShare = std::max(sum.worstShare, f.worstShare);
            }
            std::printf("%-6d %-7s %8ld %14ld %10.1f%% %13ld\n", track, shape.name, sum.frames,
                        sum.roadLostFrames, 100 * sum.worstShare, sum.carLostFrames);
            std::fflush(stdout);
        }
    engine::settings::Use(nullptr);
    return code;
}
