#pragma once
// A small road for the spawner and the autoplay driver: a hand-made level of three straight lanes, the
// pool, four tagged road-object templates and a main camera, in a fresh world. No race controller.
#include <memory>

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "racing/road_objects/pool_manager.h"
#include "racing/road_objects/road_objects_manager.h"
#include "racing/track/level_info.h"
#include "support/world_fixture.h"

namespace Racing {
// Reaches the spawner's single placements, so that a test can set up the road it needs.
struct RoadObjectsManagerTestAccess {
    static void GenerateBonus(RoadObjectsManager& m) { m.GenerateBonus(); }
    static void GenerateObstacle(RoadObjectsManager& m) { m.GenerateObstacle(); }
    // Stands a clone of `prefab` on raw checkpoint `index` of `lane`, as a placement would.
    static engine::GameObject& Put(RoadObjectsManager& m, engine::GameObject& prefab, int lane, int index) {
        const Checkpoint& point = (*m.checkpoints[static_cast<size_t>(lane)])[static_cast<size_t>(index)];
        engine::GameObject& obj = Utils::PoolManager::instance->GetFromPool(
            prefab, point.position + engine::kUp * RoadObjectsManager::upObjectsShift, engine::Identity());
        obj.transform().SetParent(&m.currentLevel->transform(), true);
        m.pointsByObjects.push_back({&point, obj.ref()});
        return obj;
    }
    static void SetCurrCheckpoint(RoadObjectsManager& m, int index) { m.currCheckpoint = index; }
};
}  // namespace Racing

namespace testing_support {

inline constexpr float kLaneSpacing = 3;        // world units between neighbouring lanes
inline constexpr float kCheckpointSpacing = 2;  // world units between consecutive raw checkpoints

// Three straight lanes along +z with `count` raw checkpoints each; lane 0 at x = +3, lane 2 at x = -3
// (lane 0 lies on the driver's right, as on the shipped tracks). Every normal is `normal`.
inline std::shared_ptr<Racing::LevelData> StraightLanes(int count, engine::Vec3 normal = engine::kUp,
                                                        float laneSpacing = kLaneSpacing) {
    auto data = std::make_shared<Racing::LevelData>();
    data->name = "straight";
    data->laneWidth = laneSpacing;
    Racing::Lane* lanes[] = {&data->checkpointsLeft, &data->checkpointsCenter, &data->checkpointsRight};
    for (int l = 0; l < 3; ++l)
        for (int i = 0; i < count; ++i)
            lanes[l]->push_back({engine::Vec3(laneSpacing * static_cast<float>(1 - l), 0,
                                              kCheckpointSpacing * static_cast<float>(i)),
                                 normal});
    return data;
}

class RoadTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        engine::GameObject& camObject = world().CreateObject("Camera");
        camObject.SetTag(engine::Camera::kMainCameraTag);
        camObject.AddComponent<engine::Camera>();
        cam_ = &camObject.transform();
        PlaceCamera(-1000);  // far behind everything: nothing is behind it

        pool_ = &world().CreateObject("Pools").AddComponent<Racing::Utils::PoolManager>();
        bonus_ = &Template("Bonus", "bonus", true);
        obstacle_ = &Template("Obstacle", "obstacle", false);
        speed_ = &Template("Speed", "speed", true);
        heart_ = &Template("Heart", "heart", true);

        spawner_ = &world().CreateObject("RoadObjects").AddComponent<Racing::RoadObjectsManager>();
        spawner_->bonusPrefab = bonus_;
        spawner_->obstaclePrefab = obstacle_;
        spawner_->speedPrefab = speed_;
        spawner_->healthPrefab = heart_;
    }

    // A level on `count`-checkpoint straight lanes, handed to the spawner with Init. The level holds the
    // only reference to its lane data, so the data goes with the level.
    Racing::LevelInfo& StartOn(int count, engine::Vec3 normal = engine::kUp) {
        auto& level = world().CreateObject("Level").AddComponent<Racing::LevelInfo>();
        level.SetLaneData(StraightLanes(count, normal, laneSpacing_));
        spawner().Init(level);
        level_ = &level;
        return level;
    }

    // The camera at z on the centre lane's line, looking along +z.
    void PlaceCamera(float z) {
        cam_->SetPosition(engine::Vec3(0, 2, z));
        cam_->SetRotation(engine::Identity());
    }

    Racing::RoadObjectsManager& spawner() { return *spawner_; }
    Racing::Utils::PoolManager& pool() { return *pool_; }
    Racing::LevelInfo& level() { return *level_; }
    engine::Transform& cameraTransform() { return *cam_; }

    // Lane (0..2) and raw index of a placed entry.
    int LaneOf(const Racing::Checkpoint* p) const {
        for (int l = 0; l < 3; ++l) {
            const Racing::Lane& lane = *spawner_->Checkpoints()[static_cast<size_t>(l)];
            if (p >= lane.data() && p < lane.data() + lane.size()) return l;
        }
        return -1;
    }
    int IndexOf(const Racing::Checkpoint* p) const {
        const int l = LaneOf(p);
        return l < 0 ? -1 : static_cast<int>(p - spawner_->Checkpoints()[static_cast<size_t>(l)]->data());
    }

    engine::GameObject *bonus_ = nullptr, *obstacle_ = nullptr, *speed_ = nullptr, *heart_ = nullptr;
    float laneSpacing_ = kLaneSpacing;  // of the levels StartOn makes

  private:
    engine::GameObject& Template(const char* name, const char* tag, bool renderer) {
        engine::GameObject& t = world().CreateTemplate(name);
        t.SetTag(tag);
        if (renderer) t.AddComponent<engine::MeshRenderer>();
        return t;
    }

    engine::Transform* cam_ = nullptr;
    Racing::Utils::PoolManager* pool_ = nullptr;
    Racing::RoadObjectsManager* spawner_ = nullptr;
    Racing::LevelInfo* level_ = nullptr;
};

}  // namespace testing_support
