#include "racing/road_objects/road_objects_manager.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/log/log.h"
#include "engine/render/mesh_renderer.h"
#include "racing/effects/object_state_listener.h"
#include "racing/road_objects/pool_manager.h"

namespace Racing {

using engine::Vec3;
using Utils::PoolManager;

namespace {
// Lanes shorter than this place nothing; it also keeps every candidate (at most 59 ahead) inside the lap.
constexpr int kLapEndMargin = 100;
constexpr size_t kPlacedReserve = 64;  // a burst can take the map one past maxObjectsCount

// Pool sizes made at each race start.
constexpr int kBonusPoolSize = 10;
constexpr int kSpeedPoolSize = 2;
constexpr int kHeartPoolSize = 2;

PoolManager& Pool() {
    PoolManager* pool = PoolManager::instance.get();
    if (!pool) throw Utils::PoolError("No object pool in the scene");
    return *pool;
}
}  // namespace

RoadObjectsManager::RoadObjectsManager() {
    pointsByObjects.reserve(kPlacedReserve);
    noted_.reserve(kPlacedReserve);
    checkpoints.reserve(3);
}

RoadObjectsManager::RoadObjectsManager(const RoadObjectsManager& other)
    : ComponentOf(other),
      bonusPrefab(other.bonusPrefab),
      obstaclePrefab(other.obstaclePrefab),
      speedPrefab(other.speedPrefab),
      healthPrefab(other.healthPrefab),
      addBonusProbability(other.addBonusProbability) {
    pointsByObjects.reserve(kPlacedReserve);
    noted_.reserve(kPlacedReserve);
    checkpoints.reserve(3);
}

void RoadObjectsManager::RemapReferences(engine::CloneMap& map) {
    map.Remap(bonusPrefab);
    map.Remap(obstaclePrefab);
    map.Remap(speedPrefab);
    map.Remap(healthPrefab);
}

void RoadObjectsManager::Awake() {
    cam = engine::Camera::main();
}

void RoadObjectsManager::Init(LevelInfo& level) {
    currentLevel = &level;
    checkpoints.clear();
    checkpoints.push_back(&level.CheckpointsLeft());
    checkpoints.push_back(&level.CheckpointsCenter());
    checkpoints.push_back(&level.CheckpointsRight());
    startTime = 0;

    PoolManager& pool = Pool();
    poolClonesBeforeInit_ = pool.ClonesMade();
    pool.Clear();
    const std::pair<engine::Ref<engine::GameObject>, int> pools[] = {
        {obstaclePrefab, maxObjectsCount},
        {bonusPrefab, kBonusPoolSize},
        {speedPrefab, kSpeedPoolSize},
        {healthPrefab, kHeartPoolSize},
    };
    for (const auto& [prefab, count] : pools)
        if (engine::GameObject* p = prefab.get()) pool.InitPoolingPrefab(*p, count);
    // Warm-up, so that placing and sweeping allocate nothing during the race: the level's root takes every
    // object placed below it, and each clone gets the state listener the sweep asks for.
    level.transform().ReserveChildren(level.transform().childCount() +
                                      2 * static_cast<size_t>(maxObjectsCount) + 16);
    for (const auto& [prefab, count] : pools) {
        if (!prefab) continue;
        if (const auto* idle = pool.IdleClones(prefab->name()))
            for (const auto& clone : *idle)
                if (engine::GameObject* c = clone.get()) Utils::ObjectStateExtensions::GetStateListener(*c);
    }

    isInited = true;
    isStarted = false;
}

void RoadObjectsManager::UnInit() {
    isInited = false;
    isStarted = false;
    pointsByObjects.clear();
}

void RoadObjectsManager::UpdateInfo(int checkpointId) {
    if (checkpointId == currCheckpoint) return;
    currCheckpoint = checkpointId;
    RemoveBackObjects();
}

void RoadObjectsManager::Update() {
    const float dt = engine::Time::deltaTime();
    if (isInited && !isStarted) {
        startTime += dt;
        if (startTime > startDelay) isStarted = true;
    }
    if (!isStarted) return;
    // A level destroyed without UnInit takes its lanes with it: nothing more is placed on them.
    if (!LevelAlive()) return;

    bonusTime += dt;
    obstacleTime += dt;
    if (bonusTime > bonusTimeInterval) {
        bonusTime = engine::random::Range(-bonusTimeJitter, bonusTimeJitter);
        const int count = engine::random::Range(1, maxBonuses);
        for (int i = 0; i < count; ++i)
            GenerateBonus();
    }
    if (obstacleTime > obstacleTimeInterval) {
        obstacleTime = engine::random::Range(-obstacleTimeJitter, obstacleTimeJitter);
        GenerateObstacle();
    }
}

bool RoadObjectsManager::Holds(const Checkpoint* point) const {
    return std::any_of(pointsByObjects.begin(), pointsByObjects.end(),
                       [point](const Placed& p) { return p.point == point; });
}

RoadObjectsManager::Spot RoadObjectsManager::ChooseFreeCheckpoint(int minShift, int maxShift) const {
    if (checkpoints.size() != 3) return {};
    // The stored lanes have one count; the shortest one bounds the draw should a level break that rule.
    const int count =
        static_cast<int>(std::min({checkpoints[0]->size(), checkpoints[1]->size(), checkpoints[2]->size()}));
    // Ends with certainty: at most maxObjectsCount (50) entries stand anywhere when a draw starts, while
    // each kind's window holds 60 checkpoints (20 shifts on 3 lanes).
    for (;;) {
        if (static_cast<int>(pointsByObjects.size()) > maxObjectsCount) return {};
        if (currCheckpoint > count - kLapEndMargin) return {};
        const int shift = engine::random::Range(minShift, maxShift);
        const int lane = engine::random::Range(0, 3);
        const int index = currCheckpoint + shift;
        if (index < 0) return {};  // an index the race never reports
        const Lane& on = *checkpoints[static_cast<size_t>(lane)];
        const Checkpoint* candidate = &on[static_cast<size_t>(index)];
        if (!Holds(candidate)) return {candidate, &on, index};
    }
}

void RoadObjectsManager::GenerateBonus() {
    const Spot spot = ChooseFreeCheckpoint(minBonusIdShift, maxBonusIdShift);
    if (!spot.point) return;

    engine::GameObject* prefab = bonusPrefab.get();
    if (engine::random::Value() < addBonusProbability)
        prefab = engine::random::Value() < 0.5f ? speedPrefab.get() : healthPrefab.get();
    if (!prefab) return;  // a template the designer left out

    engine::GameObject& obj = Pool().GetFromPool(*prefab);
    // An impact hides a touched bonus or heart; the clone may be such a one.
    if (auto* renderer = obj.GetComponent<engine::MeshRenderer>()) renderer->SetEnabled(true);
    engine::Transform& t = obj.transform();
    const Checkpoint& point = *spot.point;
    t.SetPosition(point.position + engine::kUp * upObjectsShift);
    pointsByObjects.push_back({spot.point, obj.ref()});
    ++objectsPlaced_;

    // Face back along the lane, toward the oncoming car, tilted with the road.
    const Checkpoint& previous =
        (*spot.lane)[static_cast<size_t>(spot.index <= 0 ? spot.index + 1 : spot.index - 1)];
    const Vec3 d = engine::Normalized(
        Vec3(previous.position.x - point.position.x, 0, previous.position.z - point.position.z));
    t.SetRotation(engine::FromToRotation(engine::kUp, point.normal) * engine::LookRotation(d, engine::kUp));
    t.SetParent(&currentLevel->transform(), true);
}

void RoadObjectsManager::GenerateObstacle() {
    const Spot spot = ChooseFreeCheckpoint(minObstacleIdShift, maxObstacleIdShift);
    if (!spot.point) return;
    const Checkpoint* point = spot.point;
    engine::GameObject* prefab = obstaclePrefab.get();
    if (!prefab) return;

    engine::GameObject& obj = Pool().GetFromPool(*prefab);
    pointsByObjects.push_back({point, obj.ref()});
    ++objectsPlaced_;
    engine::Transform& t = obj.transform();
    t.SetPosition(point->position + engine::kUp * upObjectsShift);
    // The forward axis stands along the road normal.
    t.LookAt(t.position() + point->normal * 5.0f, engine::kUp);
    t.SetParent(&currentLevel->transform(), true);
}

void RoadObjectsManager::RemoveBackObjects() {
    if (pointsByObjects.empty()) return;
    if (!LevelAlive()) {
        // The objects stood on the level and went with it, and so did the checkpoints they are keyed by.
        pointsByObjects.clear();
        return;
    }
    if (!cam) cam = engine::Camera::main();
    const engine::Camera* camera = cam.get();
    if (!camera) return;
    const Vec3 camPos = camera->transform().position();
    const Vec3 camForward = camera->transform().forward();

    PoolManager& pool = Pool();
    // The test uses the checkpoint's position, not the object's; one exactly on the plane stays. The map
    // keeps every entry until the pass is over, whatever the give-backs' callbacks look at.
    noted_.clear();
    for (size_t i = 0; i < pointsByObjects.size(); ++i) {
        const Placed& p = pointsByObjects[i];
        if (glm::dot(p.point->position - camPos, camForward) >= 0) continue;
        engine::GameObject* obj = p.object.get();
        pool.ReturnToPool(obj);
        if (obj) Utils::ObjectStateExtensions::GetStateListener(*obj).Dispose();
        noted_.push_back(p.point);
    }
    std::erase_if(pointsByObjects, [this](const Placed& p) {
        return std::find(noted_.begin(), noted_.end(), p.point) != noted_.end();
    });
}

}  // namespace Racing
