// readability [--tracks 0,1,2] [--cars 0,1,2] [--seeds N] [--lanes 0,1,2] [--worst N]
//
// Races seeded races headless on every track, car and lane asked for, at 16:9 (1280x720) and at 9:19.5
// portrait (405x877), at normal speed and on the boost, and reports for each track, shape and speed how
// long the road objects were readable on the race view before the car touched or passed them: minimum,
// 10th percentile and median, for the obstacles on the car's lane and for every object. Readable: at
// least 16 pixels tall on a 720-pixel-high view, inside it, not hidden by the road in front
// (src/racing/camera/readability.h). The last line is one JSON object with the same figures. --worst N
// lists, under each row, the N obstacles on the car's lane read the shortest: car, lane, seed and the raw
// checkpoint each stood at.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "content/boot.h"
#include "content/readability_probe.h"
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

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> tracks{0, 1, 2}, cars{0, 1, 2}, lanes{0, 1, 2};
    int seeds = 2, worst = 0;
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
        else {
            std::fprintf(stderr,
                         "usage: readability [--tracks 0,1,2] [--cars 0,1,2] [--seeds N] [--lanes 0,1,2]"
                         " [--worst N]\n");
            return 2;
        }
    }
    const auto store = engine::SettingsStore::InMemory();
    engine::settings::Use(store.get());
    const Shape shapes[] = {{"16:9", 1280, 720}, {"9:19.5", 405, 877}};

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
    json += "]}";
    std::printf("%s\n", json.c_str());
    engine::settings::Use(nullptr);
    return code;
}
