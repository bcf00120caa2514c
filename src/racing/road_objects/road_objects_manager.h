#pragma once
// The road-object spawner: puts bonuses, speed pick-ups and hearts (in bursts) and obstacles (one at a
// time) on random lanes ahead of the car, and gives them back to the pool once they are behind the camera.
//
// The race controller calls Init when it has cloned a level, UnInit when the race stops, and UpdateInfo
// with the index of the car's next raw checkpoint at the end of each of its steps. Objects are taken from
// PoolManager::instance and parented below the level's root object, so they go with the level. The
// spawner plays no part in contacts, except that it shows a reused pick-up's renderer again.
//
// After warm-up a frame allocates nothing here: the map of placed objects is a flat list reserved once.
#include <vector>

#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "racing/track/checkpoint.h"
#include "racing/track/level_info.h"

namespace Racing {

class RoadObjectsManager : public engine::ComponentOf<RoadObjectsManager> {
  public:
    // Designer settings.
    engine::Ref<engine::GameObject> bonusPrefab;
    engine::Ref<engine::GameObject> obstaclePrefab;
    engine::Ref<engine::GameObject> speedPrefab;
    engine::Ref<engine::GameObject> healthPrefab;
    float addBonusProbability = 0.2f;  // 0..1: chance that a pick-up is a speed pick-up or a heart

    static constexpr int maxBonuses = 5;                 // exclusive bound of a burst's size (1..4)
    static constexpr float bonusTimeInterval = 1.5f;     // seconds between bursts, before jitter
    static constexpr float bonusTimeJitter = 0.2f;       // seconds
    static constexpr float obstacleTimeInterval = 0.8f;  // seconds between obstacles, before jitter
    static constexpr float obstacleTimeJitter = 0.1f;    // seconds
    static constexpr float upObjectsShift = 0.8f;        // world units above the checkpoint, along world up
    static constexpr float startDelay = 3.0f;            // seconds after Init before anything is placed

    // A placed object under the raw checkpoint it stands on; one object per checkpoint.
    struct Placed {
        const Checkpoint* point;
        engine::Ref<engine::GameObject> object;
    };

    RoadObjectsManager();
    // A copy (a clone of its object) takes the designer settings and starts with no race.
    RoadObjectsManager(const RoadObjectsManager& other);

    // Starts placing on `level` (after the start delay): takes its three raw lanes by reference, clears
    // the pool and creates the four pools. The timers, the checkpoint index and the placed objects carry
    // over from the last race.
    void Init(LevelInfo& level);
    // Stops placing and forgets the placed objects; they are the level's children and go with it.
    void UnInit();
    // The car heads for raw checkpoint `checkpointId`: when that changes, objects behind the camera go back.
    void UpdateInfo(int checkpointId);

    void Awake() override;
    void Update() override;
    void RemapReferences(engine::CloneMap& map) override;

    // Read-only views, for the autoplay driver and tests.
    const std::vector<Placed>& PointsByObjects() const { return pointsByObjects; }
    // Objects placed on the road in this spawner's life.
    long ObjectsPlaced() const { return objectsPlaced_; }
    // The three raw lanes of the race (0 left, 1 centre, 2 right); empty before Init.
    const std::vector<const Lane*>& Checkpoints() const { return checkpoints; }
    int CurrCheckpoint() const { return currCheckpoint; }
    bool IsInited() const { return isInited; }
    bool IsStarted() const { return isStarted; }
    float BonusTime() const { return bonusTime; }
    float ObstacleTime() const { return obstacleTime; }
    // The pool's life count of clones just before the last Init cleared and filled it.
    long PoolClonesBeforeInit() const { return poolClonesBeforeInit_; }
    // The two timers as an earlier race left them, for a replay of a race that started with them.
    void CarryTimers(float bonus, float obstacle) {
        bonusTime = bonus;
        obstacleTime = obstacle;
    }

  private:
    friend struct RoadObjectsManagerTestAccess;  // drives single placements in the spawner's tests

    void GenerateBonus();
    void GenerateObstacle();
    void RemoveBackObjects();
    struct Spot {
        const Checkpoint* point = nullptr;
        const Lane* lane = nullptr;
        int index = 0;
    };
    // A random checkpoint `minShift`..`maxShift` - 1 ahead on a random lane that holds no object yet; no
    // point when nothing may be placed now.
    Spot ChooseFreeCheckpoint(int minShift, int maxShift) const;
    bool Holds(const Checkpoint* point) const;
    // The level's lanes are read only while the level lives: its lane data may go with it.
    bool LevelAlive() const { return static_cast<bool>(currentLevel); }

    // Fixed values, set here and not exposed to the level designer.
    int minBonusIdShift = 30, maxBonusIdShift = 50;        // a pick-up goes 30..49 raw checkpoints ahead
    int minObstacleIdShift = 40, maxObstacleIdShift = 60;  // an obstacle goes 40..59 ahead
    int maxObjectsCount = 50;  // nothing is placed while more are on the road; the obstacle pool's size

    std::vector<Placed> pointsByObjects;
    long objectsPlaced_ = 0;
    long poolClonesBeforeInit_ = 0;
    std::vector<const Lane*> checkpoints;  // the level's raw lanes, shared by reference
    engine::Ref<LevelInfo> currentLevel;
    int currCheckpoint = 0;
    float bonusTime = 0, obstacleTime = 0;
    float startTime = 0;
    bool isInited = false;
    bool isStarted = false;
    engine::Ref<engine::Camera> cam;
    std::vector<const Checkpoint*> noted_;  // scratch of RemoveBackObjects, reserved once
};

}  // namespace Racing
