#pragma once
// The level of a track: its stored lane lists, its road parts switched on and off as the car goes
// round, and the data for drawing its lanes while debugging.
//
// The lane lists are loaded once per track and shared, read-only, by the template and every clone of it;
// the race controller and the road-object spawner hold references to the very same lists and records.
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/recycling.h"
#include "engine/scene/world.h"
#include "racing/effects/race_color_changer_controller.h"
#include "racing/track/checkpoint.h"
#include "racing/track/decor_info.h"
#include "racing/track/level_data.h"

namespace Racing {

class LevelInfo : public engine::ComponentOf<LevelInfo> {
  public:
    // Designer settings.
    engine::Ref<engine::GameObject> lanesLeft, lanesCenter, lanesRight;  // authoring input only
    std::vector<engine::Ref<engine::GameObject>> mainRoad;               // visible parts in driving order
    int roadChangeOffsetId = 300;                                        // raw checkpoints
    bool isCycled = true;  // every track is driven as a closed loop, whatever this says
    bool isDebug = false;
    int interpSteps = 4;            // 2..100
    std::vector<DecorInfo> decors;  // decoration rules, checked in list order

    // The parts of a template that only a race needs (its road's meshes, its decorations), made by
    // FinishTemplate when the template is first raced rather than when it is made: a game that races one
    // track never builds the others'. Cleared once run, so clones never run it.
    std::function<void(engine::GameObject& templateRoot)> finishTemplate;
    void FinishTemplate();

    // The stored lane data; an empty level until SetLaneData.
    void SetLaneData(std::shared_ptr<const LevelData> data);

    engine::GameObject* LanesLeft() const { return lanesLeft.get(); }
    engine::GameObject* LanesCenter() const { return lanesCenter.get(); }
    engine::GameObject* LanesRight() const { return lanesRight.get(); }
    const Lane& CheckpointsLeft() const { return data_->checkpointsLeft; }
    const Lane& CheckpointsCenter() const { return data_->checkpointsCenter; }
    const Lane& CheckpointsRight() const { return data_->checkpointsRight; }
    const Lane& CheckpointsLeftSmooth() const { return data_->checkpointsLeftSmooth; }
    const Lane& CheckpointsCenterSmooth() const { return data_->checkpointsCenterSmooth; }
    const Lane& CheckpointsRightSmooth() const { return data_->checkpointsRightSmooth; }
    const std::vector<engine::Ref<engine::GameObject>>& MainRoad() const { return mainRoad; }
    const std::vector<int>& NearestRoadCheckpoints() const { return data_->nearestRoadCheckpoints; }
    const LevelData& Data() const { return *data_; }
    int InterpSteps() const { return interpSteps; }

    // The lane along which decorations are placed (the raw centre lane).
    void SetLane(const Lane& lane) { lane_ = &lane; }
    const Lane* lane() const { return lane_; }

    // The car heads for raw checkpoint `checkpoindIndex` next (n at the end of a lap, before the wrap):
    // the road parts switch, then each decoration rule may place one decoration.
    void CheckDecorSpawn(int checkpoindIndex);

    // Found on creation: the colour cycle on this object or below it, and the main camera's object (whose
    // plane decides which decorations are behind it).
    engine::Ref<Utils::RaceColorChangerController> colorChangerController;
    engine::Ref<engine::GameObject> cam;
    // The live decorations, in the order placed; each leaves when it is destroyed.
    using DecorList = engine::recycling::PooledVector<engine::Ref<engine::GameObject>>;
    const DecorList& DecorObjects() const { return decorObjects_; }
    // How many decorations this level has placed in its life.
    long decorationsPlaced() const { return decorationsPlaced_; }

    int currentRoadPartId() const { return currentRoadPartId_; }
    // How often the current road part has moved on in this level's life.
    int roadPartSwitches() const { return roadPartSwitches_; }

    // What the debug drawing shows, in drawing order; empty unless isDebug is set.
    struct DebugShape {
        enum class Kind { Sphere, Cube, Ray } kind;
        engine::Vec3 from;
        engine::Vec3 to;  // rays: the end point; spheres and cubes: (radius or edge, 0, 0)
        engine::Rgba colour;
    };
    std::vector<DebugShape> DebugDrawing() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(engine::CloneMap& map) override;

  private:
    // Leaves decorObjects when its decoration is destroyed; records are reused.
    struct DecorLeaver {
        LevelInfo* level = nullptr;
        engine::SlotId decor;
        bool joined = false;
        void Run();
    };
    void UpdateRace(int checkpointIndex);
    void ActivateRaceParts();
    void SpawnDecor(DecorInfo& info, int checkpoindIndex);
    void SweepBehindCamera();

    std::shared_ptr<const LevelData> data_ = std::make_shared<const LevelData>();
    int currentRoadPartId_ = 0;
    const Lane* lane_ = nullptr;
    int roadPartSwitches_ = 0;
    // In kept blocks (engine/core/recycling.h): a level is made anew for every race, and its lists grow
    // into the storage the last race's level left.
    DecorList decorObjects_;
    std::deque<DecorLeaver, engine::recycling::BlockAllocator<DecorLeaver>> leavers_;
    engine::recycling::PooledVector<DecorLeaver*> freeLeavers_;
    long decorationsPlaced_ = 0;
};

}  // namespace Racing
