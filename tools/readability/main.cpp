// readability [--tracks 0,1,2] [--cars 0,1,2] [--seeds N] [--lanes 0,1,2] [--worst N] [--races N]
//               [--shapes 9:19.5,16:9,...]
//
// Two tables, for every track asked for, at screen shapes from 9:19.5 portrait to 21:9 landscape.
//
// Readability: races seeded races headless on every car and lane asked for, at normal speed and on the
// boost, and reports for each track, shape and speed how long the road objects were readable on the race
// view before the car touched or passed them: minimum, 10th percentile and median, for the obstacles on
// the car's lane and for every object. Readable: at least 16 pixels tall on a 720-pixel-high view, inside
// it, not hidden by the road in front (src/racing/camera/readability.h). --worst N lists, under each row,
// the N obstacles on the car's lane read the shortest: car, lane, seed and the raw checkpoint each stood
// at.
//
// Framing: --races seeded autoplay races (30 unless told) per track, car and shape, and in every frame
// of them where the car sat: the least distance of its centre from a side of the screen (in widths), the
// frames in which its lane was not wholly on screen, the lowest the horizon came (as a share of the
// screen's height from its top; negative: above it), and the races won.
//
// The last line is one JSON object with both tables' figures.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "content/boot.h"
#include "content/run/readability_probe.h"
#include "engine/settings/settings_store.h"

namespace {

std::vector<int> ParseList(const char* text) {
    std::vector<int> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty()) out.push_back(std::stoi(item));
    return out;
}

struct Worst {
    float seconds;
    int car, lane, seed, checkpoint;
};

struct Shape {
    const char* name;
    int width, height;
};

constexpr Shape kShapes[] = {{"9:19.5", 390, 845}, {"9:16", 405, 720},  {"3:4", 540, 720},  {"1:1", 720, 720},
                             {"4:3", 960, 720},    {"16:9", 1280, 720}, {"21:9", 1680, 720}};

std::vector<Shape> ParseShapes(const char* text) {
    std::vector<Shape> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        for (const Shape& s : kShapes)
            if (item == s.name) out.push_back(s);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> tracks{0, 1, 2}, cars{0, 1, 2}, lanes{0, 1, 2};
    int seeds = 2, worst = 0, races = 30;
    std::vector<Shape> shapes(std::begin(kShapes), std::end(kShapes));
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--tracks")
            tracks = ParseList(argv[i + 1]);
        else if (arg == "--cars")
            cars = ParseList(argv[i + 1]);
        else if (arg == "--lanes")
            lanes = ParseList(argv[i + 1]);
        else if (arg == "--seeds")
            seeds = std::stoi(argv[i + 1]);
        else if (arg == "--worst")
            worst = std::stoi(argv[i + 1]);
        else if (arg == "--races")
            races = std::stoi(argv[i + 1]);
        else if (arg == "--shapes")
            shapes = ParseShapes(argv[i + 1]);
        else {
            std::fprintf(stderr,
                         "usage: readability [--tracks 0,1,2] [--cars 0,1,2] [--seeds N] [--lanes 0,1,2]"
                         " [--worst N] [--races N] [--shapes 9:19.5,9:16,3:4,1:1,4:3,16:9,21:9]\n");
            return 2;
        }
    }
    const auto store = engine::SettingsStore::InMemory();
    engine::settings::Use(store.get());
    std::printf("%-6s %-7s %-6s | %-32s | %-32s\n", "track", "shape", "speed", "obstacles in the car's lane",
                "every object");
    std::printf("%-6s %-7s %-6s | %5s %8s %8s %8s | %5s %8s %8s %8s\n", "", "", "", "n", "min", "p10",
                "median", "n", "min", "p10", "median");
    std::string json = "{\"readability\":[";
    bool first = true;
    int code = 0;
    for (int track : tracks) {
        for (const Shape& shape : shapes) {
            for (bool boost : {false, true}) {
                std::vector<float> inLane, all;
                std::vector<Worst> shortest;
                for (int car : cars) {
                    for (int lane : lanes) {
                        for (int seed = 1; seed <= seeds; ++seed) {
                            engine::World world;
                            const auto content = content::Boot(world, content::DefaultGameDataDir());
                            content::ReadabilityOptions o;
                            o.track = track;
                            o.car = car;
                            o.seed = static_cast<uint64_t>(seed);
                            o.width = shape.width;
                            o.height = shape.height;
                            o.boost = boost;
                            o.lane = lane;
                            const content::ReadabilityRace race =
                                content::MeasureReadability(world, *content, o);
                            if (!race.error.empty()) {
                                std::fprintf(stderr, "readability: track %d car %d: %s\n", track, car,
                                             race.error.c_str());
                                code = 1;
                            }
                            for (const content::ReadableSample& s : race.samples) {
                                all.push_back(s.seconds);
                                if (!s.obstacle || !s.inCarLane) continue;
                                inLane.push_back(s.seconds);
                                shortest.push_back({s.seconds, car, lane, seed, s.checkpoint});
                            }
                        }
                    }
                }
                const content::ReadableFigures a = content::Summarise(inLane), b = content::Summarise(all);
                const char* speed = boost ? "boost" : "normal";
                std::printf("%-6d %-7s %-6s | %5d %7.2fs %7.2fs %7.2fs | %5d %7.2fs %7.2fs %7.2fs\n", track,
                            shape.name, speed, a.count, a.min, a.p10, a.median, b.count, b.min, b.p10,
                            b.median);
                std::sort(shortest.begin(), shortest.end(),
                          [](const Worst& x, const Worst& y) { return x.seconds < y.seconds; });
                for (size_t k = 0; k < shortest.size() && k < static_cast<size_t>(worst); ++k)
                    std::printf("    %.2fs  car %d lane %d seed %d checkpoint %d\n", shortest[k].seconds,
                                shortest[k].car, shortest[k].lane, shortest[k].seed, shortest[k].checkpoint);
                char line[400];
                std::snprintf(line, sizeof line,
                              "%s{\"track\":%d,\"shape\":\"%s\",\"speed\":\"%s\",\"obstacles\":{\"count\":%d,"
                              "\"min\":%.3f,\"p10\":%.3f,\"median\":%.3f},\"all\":{\"count\":%d,\"min\":%.3f,"
                              "\"p10\":%.3f,\"median\":%.3f}}",
                              first ? "" : ",", track, shape.name, speed, a.count, a.min, a.p10, a.median,
                              b.count, b.min, b.p10, b.median);
                json += line;
                first = false;
                std::fflush(stdout);
            }
        }
    }
    json += "],\"framing\":[";
    first = true;
    std::printf("\n%-6s %-7s | %5s %5s | %9s %9s | %9s\n", "track", "shape", "races", "won", "car edge",
                "lane off", "horizon");
    std::printf("%-6s %-7s | %5s %5s | %9s %9s | %9s\n", "", "", "", "", "min", "frames", "lowest");
    for (int track : tracks) {
        for (const Shape& shape : shapes) {
            content::FramingRace all;
            int count = 0, won = 0;
            for (int car : cars) {
                for (int seed = 1; seed <= races; ++seed) {
                    engine::World world;
                    const auto content = content::Boot(world, content::DefaultGameDataDir());
                    content::FramingOptions o;
                    o.track = track;
                    o.car = car;
                    o.seed = static_cast<uint64_t>(seed);
                    o.width = shape.width;
                    o.height = shape.height;
                    const content::FramingRace race = content::MeasureFraming(world, *content, o);
                    if (!race.error.empty()) {
                        std::fprintf(stderr, "readability: track %d car %d: %s\n", track, car,
                                     race.error.c_str());
                        code = 1;
                    }
                    ++count;
                    won += race.won ? 1 : 0;
                    all.frames += race.frames;
                    all.carEdge = std::min(all.carEdge, race.carEdge);
                    all.laneOffFrames += race.laneOffFrames;
                    all.lowestHorizon = std::min(all.lowestHorizon, race.lowestHorizon);
                }
            }
            // From the top, as a share of the height: the horizon at height h (1 the top edge) is (1 - h)
            // / 2.
            const float horizon = (1 - all.lowestHorizon) * 0.5f;
            if (all.frames > 0)
                std::printf("%-6d %-7s | %5d %5d | %8.1f%% %9ld | %8.1f%%\n", track, shape.name, count, won,
                            all.carEdge * 100, all.laneOffFrames, horizon * 100);
            char line[300];
            std::snprintf(line, sizeof line,
                          "%s{\"track\":%d,\"shape\":\"%s\",\"races\":%d,\"won\":%d,\"frames\":%ld,"
                          "\"car_edge_min\":%.4f,\"lane_off_frames\":%ld,\"horizon_lowest_from_top\":%.4f}",
                          first ? "" : ",", track, shape.name, count, won, all.frames, all.carEdge,
                          all.laneOffFrames, horizon);
            json += line;
            first = false;
            std::fflush(stdout);
        }
    }
    json += "]}";
    std::printf("%s\n", json.c_str());
    engine::settings::Use(nullptr);
    return code;
}
