// What a frame costs per live object: a world with the game's four road objects (their trigger colliders
// against the car's) and decorations (a model that spins and takes part in the shared colour cycle), N
// live objects in all, half of each, standing still on a line ahead of the car so that none is touched.
// The frame's cost should be a floor (under 1 us with nothing live) plus a small constant per live object:
// nothing walks every object to find the few that changed.
//
//   BM_LiveObjects/N   mean and p99 of a frame (us), and ns_per_object: the mean above the N = 0 floor of the
//                      same run, per live object
// Run: build/bench/live_objects_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "content/road_object_templates.h"
#include "engine/core/random.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"
#include "frame_percentiles.h"
#include "racing/effects/race_color_changer_controller.h"
#include "racing/effects/rotator.h"

namespace {

using engine::Vec3;

struct LiveRig {
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::InMemory();
    std::unique_ptr<engine::World> world;

    explicit LiveRig(int live) {
        engine::log::SetEcho(false);
        engine::settings::Use(store.get());
        engine::random::InitState(2024);
        world = std::make_unique<engine::World>();
        engine::GameObject& cam = world->CreateObject("Main Camera");
        cam.SetTag(engine::Camera::kMainCameraTag);
        cam.AddComponent<engine::Camera>();
        engine::GameObject& car = world->CreateObject("Car");
        car.SetTag("Player");
        car.AddComponent<engine::Collider>().isTrigger = false;

        const content::RoadObjectTemplates templates = content::MakeRoadObjectTemplates(*world);
        const engine::Ref<engine::GameObject> kinds[] = {templates.bonus, templates.obstacle, templates.speed,
                                                         templates.heart};
        auto data = std::make_shared<Racing::Utils::RaceColorChangerData>();
        data->changeTime = 2;
        data->colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
        data->materials = {{"Decor", "_Color"}};
        auto& changer =
            world->CreateObject("ColorChanger").AddComponent<Racing::Utils::RaceColorChangerController>();
        changer.data = data;
        const engine::MeshPtr box = std::make_shared<engine::Mesh>(engine::meshes::Box());
        const engine::MaterialPtr decor = engine::MakeMaterial("Decor", {1, 1, 1, 1});

        for (int i = 0; i < live; ++i) {
            const Vec3 at(0, 0, 20.0f + 3.0f * static_cast<float>(i));  // ahead of the car, apart
            if (i % 2 == 0) {
                world->Instantiate(*kinds[(i / 2) % 4], at, engine::Quat(1, 0, 0, 0));
            } else {
                engine::GameObject& d = world->CreateObject("Decoration");
                d.transform().SetPosition(at + Vec3(8, 0, 0));
                d.AddComponent<engine::MeshRenderer>(box, decor);
                d.AddComponent<Racing::Utils::RotatorUniversal>();
                changer.AddGameObject(d);
            }
        }
        for (int i = 0; i < 120; ++i)
            world->Frame(1.0f / 60.0f);
    }
    ~LiveRig() {
        world.reset();
        engine::settings::Use(nullptr);
    }
};

double floorMeanNs = 0;  // BM_LiveObjects/0 of this run

void BM_LiveObjects(benchmark::State& state) {
    const int live = static_cast<int>(state.range(0));
    LiveRig rig(live);
    std::vector<double> ns;
    ns.reserve(1 << 18);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        rig.world->Frame(1.0f / 60.0f);
        const auto t1 = std::chrono::steady_clock::now();
        if (ns.size() < ns.capacity())
            ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
    }
    bench_support::ReportPercentiles(state, ns);
    double mean = 0;
    for (double v : ns)
        mean += v;
    mean = ns.empty() ? 0 : mean / static_cast<double>(ns.size());
    state.counters["mean_us"] = mean / 1000;
    if (live == 0) floorMeanNs = mean;
    if (live > 0) state.counters["ns_per_object"] = (mean - floorMeanNs) / live;
}
BENCHMARK(BM_LiveObjects)->Arg(0)->Arg(50)->Arg(200)->Arg(1000)->Iterations(100000);

}  // namespace

BENCHMARK_MAIN();
