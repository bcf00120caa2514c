// The cost of the road objects in a race-like frame: the spawner's timers and placements, the sweep that
// gives objects back behind the camera, and the pool's takes and give-backs, with about fifty objects on the
// road. Reports the frame's median, p99 and max, its heap allocations after warm-up (goal 0), and how many
// clones the pools still made while it was measured (each growth allocates: the clone, and on its first
// give-back its state listener).
// Run: build/bench/road_objects_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "content/road_object_templates.h"
#include "engine/core/random.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"
#include "frame_percentiles.h"
#include "racing/effects/object_state_listener.h"
#include "racing/road_objects/pool_manager.h"
#include "racing/road_objects/road_objects_manager.h"
#include "racing/track/level_info.h"

namespace {

using engine::Vec3;

// Three lanes round a closed circle, raw checkpoints 22 units apart as on the shipped tracks.
std::shared_ptr<Racing::LevelData> RingLanes(int count) {
    auto data = std::make_shared<Racing::LevelData>();
    const float radius = 22.0f * static_cast<float>(count) / (2 * 3.14159265f);
    Racing::Lane* lanes[] = {&data->checkpointsLeft, &data->checkpointsCenter, &data->checkpointsRight};
    for (int l = 0; l < 3; ++l) {
        const float r = radius + 4.5f * static_cast<float>(l - 1);
        for (int i = 0; i < count; ++i) {
            const float a = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(count);
            lanes[l]->push_back({Vec3(r * std::cos(a), 0, r * std::sin(a)), engine::kUp});
        }
    }
    return data;
}

// The road of a race without the race: the car's raw checkpoint advances at a steady rate, the camera
// rides just behind it looking down the lane, and the spawner is told each new checkpoint.
struct RoadRig {
    static constexpr int kCount = 1200;
    static constexpr int kFramesPerCheckpoint = 20;  // 3 checkpoints a second: about 50 objects stand ahead

    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::InMemory();
    std::unique_ptr<engine::World> world;
    Racing::RoadObjectsManager* spawner = nullptr;
    engine::Transform* camera = nullptr;
    const Racing::Lane* centre = nullptr;
    int checkpoint = 1;
    long frame = 0;

    // With `pregrow`, every pool is grown first to as many clones as the road can hold (51), so that no
    // race, however the draws fall, makes a clone after the warm-up. Without it the pools start as a race
    // starts them and grow while the road asks for more.
    explicit RoadRig(bool pregrow) {
        engine::log::SetEcho(false);
        engine::settings::Use(store.get());
        engine::random::InitState(2024);
        world = std::make_unique<engine::World>();
        engine::GameObject& cam = world->CreateObject("Main Camera");
        cam.SetTag(engine::Camera::kMainCameraTag);
        cam.AddComponent<engine::Camera>();
        camera = &cam.transform();
        const content::RoadObjectTemplates templates = content::MakeRoadObjectTemplates(*world);
        spawner =
            content::AddRoadObjectsManager(*world, templates).GetComponent<Racing::RoadObjectsManager>();
        auto& level = world->CreateObject("Level").AddComponent<Racing::LevelInfo>();
        level.SetLaneData(RingLanes(kCount));
        centre = &level.CheckpointsCenter();
        spawner->Init(level);
        if (pregrow) {
            auto& pool = *Racing::Utils::PoolManager::instance;
            for (const auto& prefab :
                 {templates.bonus, templates.obstacle, templates.speed, templates.heart}) {
                std::vector<engine::GameObject*> taken;
                for (int i = 0; i < 52; ++i)
                    taken.push_back(&pool.GetFromPool(*prefab));
                for (engine::GameObject* obj : taken) {
                    pool.ReturnToPool(obj);
                    Racing::Utils::ObjectStateExtensions::GetStateListener(*obj);  // as a give-back adds it
                }
            }
        }
        // Warm-up: two laps, so that every pool has grown to what the road needs.
        while (frame < 2L * kCount * kFramesPerCheckpoint)
            Step();
    }
    ~RoadRig() {
        world.reset();
        engine::settings::Use(nullptr);
    }
    void Step() {
        if (++frame % kFramesPerCheckpoint == 0) checkpoint = (checkpoint + 1) % kCount;
        const Racing::Checkpoint& next = (*centre)[static_cast<size_t>(checkpoint)];
        const Racing::Checkpoint& last = (*centre)[static_cast<size_t>((checkpoint + kCount - 1) % kCount)];
        camera->SetPosition(last.position + Vec3(0, 3, 0));
        camera->SetRotation(engine::LookRotation(next.position - last.position));
        world->Frame(1.0f / 60.0f);
        spawner->UpdateInfo(checkpoint);  // as the race controller does at the end of its step
    }
};

void BM_RoadObjectsFrame(benchmark::State& state) {
    RoadRig rig(state.range(0) != 0);
    const size_t objectsBefore = rig.world->ObjectCount();
    std::vector<double> ns;
    ns.reserve(1 << 20);
    long allocs = 0, frames = 0;
    size_t onRoad = 0, mostOnRoad = 0;
    for (auto _ : state) {
        const long before = bench_support::allocations.load();
        const auto t0 = std::chrono::steady_clock::now();
        rig.Step();
        const auto t1 = std::chrono::steady_clock::now();
        allocs += bench_support::allocations.load() - before;
        ++frames;
        onRoad += rig.spawner->PointsByObjects().size();
        mostOnRoad = std::max(mostOnRoad, rig.spawner->PointsByObjects().size());
        if (ns.size() < ns.capacity())
            ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
    }
    bench_support::ReportPercentiles(state, ns);
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    state.counters["objects_mean"] = frames ? static_cast<double>(onRoad) / static_cast<double>(frames) : 0;
    state.counters["objects_max"] = static_cast<double>(mostOnRoad);
    state.counters["clones_made"] = static_cast<double>(rig.world->ObjectCount() - objectsBefore);
}
// Arg 0: pools as a race starts them; arg 1: pools grown to the road's capacity beforehand.
BENCHMARK(BM_RoadObjectsFrame)->Arg(0)->Arg(1)->Iterations(200000);

// One take and one give-back of a clone the pool has held before.
void BM_PoolTakeAndGiveBack(benchmark::State& state) {
    auto store = engine::SettingsStore::InMemory();
    engine::settings::Use(store.get());
    {
        engine::World world;
        auto& pool = world.CreateObject("PoolManager").AddComponent<Racing::Utils::PoolManager>();
        engine::GameObject& prefab = *content::MakeRoadObjectTemplates(world).bonus;
        pool.InitPoolingPrefab(prefab, 10);
        pool.ReturnToPool(&pool.GetFromPool(prefab));
        const long before = bench_support::allocations.load();
        for (auto _ : state) {
            engine::GameObject& obj = pool.GetFromPool(prefab, Vec3(1, 2, 3), engine::Identity());
            benchmark::DoNotOptimize(pool.ReturnToPool(&obj));
        }
        state.counters["allocs_per_cycle"] = static_cast<double>(bench_support::allocations.load() - before) /
                                             static_cast<double>(state.iterations());
    }
    engine::settings::Use(nullptr);
}
BENCHMARK(BM_PoolTakeAndGiveBack);

}  // namespace

BENCHMARK_MAIN();
