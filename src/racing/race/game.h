#pragma once
// The race controller: starts a race when the interface asks for one, runs its clocks, drives the three
// lane movers along the smooth lanes, decides the win or the loss, and tears the race down again.
//
// The car is never steered. Each lane has a mover that drives along that lane's smooth path; all three
// drive side by side, and the car hangs under the mover of the current lane.
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/scene/world.h"
#include "racing/car/car_view.h"
#include "racing/car/impact_type.h"
#include "racing/road_objects/road_objects_manager.h"
#include "racing/track/car_speed.h"
#include "racing/track/checkpoint.h"
#include "racing/track/level_info.h"

namespace Racing {

class Game : public engine::ComponentOf<Game> {
  public:
    // Settings, set by the level designer.
    std::vector<engine::Ref<engine::GameObject>> carMovers;       // by lane: 0 driver's right, 2 left
    std::vector<engine::Ref<engine::GameObject>> carViewPrefabs;  // car templates, by stored car index
    std::vector<engine::Ref<engine::GameObject>> levelPrefabs;    // level templates, by stored track index
    engine::Ref<RoadObjectsManager> roadObjectsManager;           // lives in the game scene

    // Tuning fixed when the object is made.
    float carSpeed = kCarSpeed;  // world units per second
    float carRotSpeed = 15;      // blend rate of the movers' rotation, per second
    float carShiftTime = 0.25;   // seconds of a lane change

    static constexpr float checkpointThreshold = 0.1f;
    static constexpr float checkpointGlobalThreshold = 0.5f;
    static constexpr float nitroUseTime = 5;
    static constexpr float nitroMultiplier = kNitroMultiplier;
    static constexpr int initLifes = 3;
    static constexpr float gameOverStartTime = 60;
    static constexpr int scoresToNitro = 5;
    static constexpr float secondsPerBonus = 1.5f;
    static constexpr float impactDampfer = 0.4f;
    static constexpr float impactRecoverySpeed = 0.1f;

    // Run-time state.
    engine::Ref<LevelInfo> currentLevel;
    engine::Ref<CarView> carView;
    std::vector<const Lane*> lanes;        // the level's three smooth lanes
    std::vector<const Lane*> checkpoints;  // the level's three raw lanes
    const Lane* currentLane = nullptr;
    int currCheckpoint = 0;
    int currCheckpointGlobal = 0;
    int currLaneIndex = 1;
    bool isTurning = false;
    bool isNitro = false;
    float nitroTime = 0;
    int nitroScores = 0;
    int lifes = initLifes;
    int scores = 0;
    bool isStarted = false;
    float gameCompleteTime = 0;
    float totalTime = 0;
    float gameTime = 0;
    float impactCurrentMultiplier = 1;  // kept for effects; the movers' speed does not depend on it

    // The race's own seed: the shared random source starts again from it as the race starts, so that a race
    // is its seed and its taps, whatever the menus or an earlier race drew before it. A race started from
    // the menus draws it from the shared source; one that must be a given seed's (the command line, a
    // replay) sets `nextRaceSeed`, which that start uses up.
    std::optional<uint64_t> nextRaceSeed;
    uint64_t raceSeed = 0;
    long raceStartFrame = 0;         // the world frame that ran the race's first step
    int raceTrack = 0, raceCar = 0;  // the stored indices the race started with
    float raceDistance = 0;          // world units the movers have covered this race (a ghost's measure)

    // Counters of the current race for the run summary; reset when a race starts.
    struct Stats {
        int checkpointsPassed = 0;  // raw checkpoints the car has reached
        int laps = 0;               // wraps of the raw index
        int laneChanges = 0;
        int bonuses = 0, obstacles = 0, hearts = 0, speedPickups = 0;
        int nitros = 0;             // boosts started, by the button or a speed pick-up
        float musicClipLength = 0;  // 0 without music
        bool ended = false;
        bool won = false;
    };
    const Stats& stats() const { return stats_; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void OnRestart();
    void OnStart();
    void OnStop();
    void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);
    void CompleteStart();
    void ShowGameParams();
    void GameComplete(bool win);
    // TouchController::OnTouch's handler: a tap on the right half of the screen (rightHalf) moves to the next
    // lower lane index, which the lane builder lays on the driver's right; one on the left half to the next
    // higher. Ignored at the outer lane, while a change is under way and outside a race.
    void GoToNextLane(bool rightHalf);
    void GetNearestCheckpoints();
    void OnImpact(ImpactType impactType, engine::GameObject* bonus);
    void OnNitro();

    void RemapReferences(engine::CloneMap& map) override;

    // The length of the race when no music decides it: the countdown alone ends the race.
    static constexpr float kNoMusicLength = std::numeric_limits<float>::infinity();

  private:
    // The boost's one start (a speed pick-up, the boost button) and one end (its time is up, the race stops).
    void StartBoost();
    void EndBoost();
    void MoveMovers(float step);

    // Each mover's last surface tilt, kept while it heads for checkpoints of the same normal (for
    // several frames on end): the tilt depends on the normal alone.
    struct Tilt {
        engine::Vec3 normal{0};  // a zero normal tilts nothing, as FromToRotation says
        engine::Quat rotation{1, 0, 0, 0};
    };
    std::vector<Tilt> moverTilts_;

    bool waitingForScene_ = false;
    Stats stats_;
};

}  // namespace Racing
